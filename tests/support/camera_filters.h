// The filters behind VirtualCameras, for its own files.
#pragma once

#include "platform/com_ptr.h"
#include "tests/support/virtual_camera.h"

// The device of `settings`, recording into `state`.
ComPtr<IBaseFilter> MakeCameraFilter(const CameraSettings& settings, CameraState& state);

// Crossbar `index` of `settings`.
ComPtr<IBaseFilter> MakeCameraCrossbar(const CameraSettings& settings, int index,
                                       CameraState& state);

// Every category but the video input devices goes to `system`, which may be null.
ComPtr<IUnknown> MakeDeviceEnumerator(const std::vector<CameraSettings>& cameras,
                                      const std::vector<std::unique_ptr<CameraState>>& states,
                                      ComPtr<ICreateDevEnum> system);

ComPtr<IUnknown> MakeMjpegDecompressor(DecoderStandInState& state);
ComPtr<IUnknown> MakeDvDecoder(DecoderStandInState& state);
ComPtr<IUnknown> MakeOverlayMixer(DecoderStandInState& state);

// The subtype of a camera format.
GUID CameraSubtype(const BITMAPINFOHEADER& header);
