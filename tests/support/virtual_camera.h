// Virtual video input devices: real DirectShow source filters that push the moving test picture
// from a thread of their own, with stream capabilities, a process amplifier, an analog video
// decoder and chains of crossbars in front of their analog input. While a VirtualCameras lives,
// the system device enumerator lists them, and the MJPEG Decompressor, the DV Video Decoder and the
// Overlay Mixer have stand-ins (see camera_pictures.h for what the compressed frames carry).
//
// It serves the apartment of the thread that made it; see RegisteredClass.
#pragma once

#include <windows.h>

#include <dshow.h>

#include <atomic>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "frame/base/lock.h"
#include "platform/owned.h"
#include "tests/support/camera_pictures.h"
#include "tests/support/registered_class.h"

struct CameraFormat {
  DWORD compression;  // A FourCC, or BI_RGB.
  int width;
  int height;  // Negative for a top-down picture.
  int bitCount;
  REFERENCE_TIME frameTime = 333'333;  // 30 frames per second.
  bool videoInfo = true;               // Else the capability has a format type of another kind.
  bool refused = false;                // SetFormat fails for it.
  bool faults = false;                 // SetFormat ends in a processor fault for it.
  // The header's image size, and the length of every frame: above the picture's size it pads the
  // frame, unless `padsFrames` is off. 0 for the picture's size.
  DWORD imageSize = 0;
  bool padsFrames = true;  // Else every frame holds just the picture, as some devices send it.
};

// One picture control of the process amplifier.
struct CameraControl {
  long minimum = 0;
  long maximum = 255;
  long step = 1;
  long defaultValue = 128;
  long value = 128;
  HRESULT rangeResult = S_OK;  // What GetRange answers.
};

struct CrossbarInput {
  long type;  // PhysicalConnectorType.
  bool routable = true;
  long related = -1;  // The index of the input that goes with it, audio with video.
};

// A crossbar has its inputs, then one video output and, when it has audio inputs, an audio output.
// Its video output feeds the camera's analog input, or input `feedsInput` of crossbar `feeds`.
struct CrossbarSettings {
  std::vector<CrossbarInput> inputs;
  int feeds = -1;
  int feedsInput = 0;
};

struct CameraSettings {
  std::wstring name = L"Virtual Camera";
  // The stream capabilities, in the device's order; the first is the current format at first.
  std::vector<CameraFormat> formats;
  // A capability record of another size is refused by the driver.
  int capabilitySize = sizeof(VIDEO_STREAM_CONFIG_CAPS);
  PictureFlaws flaws;       // Of its YUV pictures.
  bool previewPin = false;  // A second output, of the preview category.
  // Delivers a frame only when CameraState::Step allows one, and makes each anew for its number:
  // no two frames are alike. Else 30 a second of the frame time, from a cycle of six pictures.
  bool stepped = false;
  bool streamConfig = true;
  bool procAmp = true;
  std::map<long, CameraControl> controls;  // By VideoProcAmpProperty; none means unsupported.
  bool analogDecoder = false;
  long acceptedStandards = 0;    // AnalogVideoStandard bits that put_TVFormat takes.
  long tvFormat = 0;             // What get_TVFormat reports until one is taken.
  bool faultOnTvFormat = false;  // put_TVFormat ends in a processor fault.
  // An analog video input pin, connected to the first crossbar of the list whose `feeds` is -1.
  bool analogInput = false;
  std::vector<CrossbarSettings> crossbars;

  // Failures of the device.
  bool failRun = false;  // Run fails.
  // Run fails once the camera has run this often; -1 for never.
  int runsAllowed = -1;
  bool noPropertyBag = false;  // Its moniker has no property bag.
  bool noFriendlyName = false;
  bool bindFails = false;  // Its moniker binds to no filter.
};

// What happened to one camera. Thread-safe.
class CameraState {
 public:
  struct Route {
    int crossbar;
    long output;
    long input;
  };
  struct ControlSet {
    long property;
    long value;
    long flags;
  };

  std::atomic<int> framesDelivered = 0;
  std::atomic<int> filtersAlive = 0;      // Camera filters, crossbars included.
  std::atomic<int> threadsRunning = 0;    // Streaming threads.
  std::atomic<int> runs = 0;              // Successful runs of its filters.
  std::atomic<bool> refusesRuns = false;  // Set by a test: the device fails to start until cleared.

  // Lets a stepped camera deliver one more frame. One allowed while the camera is not running is
  // dropped, as a paused camera drops its frames.
  void Step() { ReleaseSemaphore(steps_.get(), 1, nullptr); }
  HANDLE Steps() const { return steps_.get(); }

  // The format that SetFormat took last; empty before.
  BITMAPINFOHEADER CurrentFormat();
  std::vector<BITMAPINFOHEADER> FormatsSet();
  std::vector<long> TvFormatsOffered();
  std::vector<ControlSet> ControlsSet();
  std::vector<Route> Routes();
  // The input that a crossbar's output is routed to; -1 when none is.
  long RoutedInput(int crossbar, long output);
  long ControlValue(long property);
  // The class of the filter that the output pin of that name feeds; GUID_NULL while unconnected.
  CLSID PeerOf(const std::wstring& pin);

  // ---- Written by the camera's filters, under the lock.
  YBASELIB::YLock lock_;
  std::map<long, CameraControl> controls_;
  bool haveFormat_ = false;
  BITMAPINFOHEADER current_ = {};
  std::vector<BITMAPINFOHEADER> formatsSet_;
  std::vector<long> tvFormats_;
  long tvFormat_ = 0;
  std::vector<ControlSet> controlsSet_;
  std::vector<Route> routes_;
  std::map<std::pair<int, long>, long> routed_;
  std::map<std::wstring, CLSID> peers_;

 private:
  OwnedHandle steps_{CreateSemaphoreW(nullptr, 0, LONG_MAX, nullptr)};
};

// What the stand-in decoders were asked to do.
struct DecoderStandInState {
  std::atomic<int> created = 0;
  std::atomic<int> alive = 0;
  std::atomic<int> framesDecoded = 0;
  std::atomic<int> dvDisplay = 0;  // The last DVRESOLUTION_ value put.
};

class VirtualCameras {
 public:
  explicit VirtualCameras(std::vector<CameraSettings> cameras);
  VirtualCameras(const VirtualCameras&) = delete;
  VirtualCameras& operator=(const VirtualCameras&) = delete;
  ~VirtualCameras();

  CameraState& State(int camera) { return *states_.at(camera); }
  const CameraSettings& Settings(int camera) const { return cameras_.at(camera); }

  DecoderStandInState mjpegDecoder;
  DecoderStandInState dvDecoder;
  DecoderStandInState overlayMixer;

  // Whether any filter of the cameras or the stand-ins is alive, or any streaming thread runs.
  bool AnythingAlive() const;

 private:
  std::vector<CameraSettings> cameras_;
  std::vector<std::unique_ptr<CameraState>> states_;
  std::list<RegisteredClass> classes_;
};

// "Virtual Camera" with the capabilities given, a process amplifier of brightness, contrast, hue,
// saturation and gamma, and nothing analog.
CameraSettings UsbCamera(std::vector<CameraFormat> formats);

constexpr DWORD CameraFourCc(const char (&code)[5]) {
  return static_cast<DWORD>(code[0]) | static_cast<DWORD>(code[1]) << 8 |
         static_cast<DWORD>(code[2]) << 16 | static_cast<DWORD>(code[3]) << 24;
}
