// The DirectShow capture driver: opens a video input device, builds a graph that ends in a sample
// grabber, and hands every grabbed frame to the sink on DirectShow's streaming thread.
//
// It has no lock. One thread drives it; BufferCB, on the streaming thread, reads only the sink.
// StopCapture stops the graph before it releases anything, so no frame arrives after it returns.
#pragma once

#include <windows.h>

#include <memory>

#include "platform/com_ptr.h"
#include "platform/directshow/interfaces.h"
#include "video/capture/video_crossbar.h"
#include "video/capture/video_driver.h"

namespace YVideo {

class CVideoRenderCapture;

// The pins, in the order in which the driver looks at them for a connection or an interface.
struct CapturePin {
  const GUID* category;
  const GUID* majorType;
  wchar_t name[32];
};
extern const CapturePin CapturePinTable[];
extern const int CapturePinCount;

// The display size of the DV decoder (a DVRESOLUTION_ value) for a requested size.
int GetDVDisplaySize(int width, int height);

class CDSCapture : public CVideoDriver, public ISampleGrabberCB {
 public:
  CDSCapture();
  CDSCapture(const CDSCapture&) = delete;
  CDSCapture& operator=(const CDSCapture&) = delete;
  ~CDSCapture() override;

  // ---- CVideoDriver

  int SetParam(const CaptureParams* params) override;
  int StartCapture(const CaptureParams* params, CVideoDataCallback* sink) override;
  void StopCapture() override;
  void GetFormat(BITMAPINFOHEADER* format) override;

  int CanDeinterlace() override { return 0; }
  void EnableDeinterlace(int) override {}
  int CanDenoise() override { return 0; }
  void EnableDenoise(int) override {}

  void ShowCrossBar(HWND owner) override;
  // The driver has no dialog of its own.
  int ShowDriverDialog(HWND) override { return 0; }
  // 1 whenever there is a device, whether or not it has pages to show.
  int ShowPropertyPage(HWND owner) override;

  int GetInputName(int index, wchar_t* buffer, int length, int* type) override;
  int SetInputType(int type) override;
  // Also stores the index as the input of the settings, before it routes.
  int SetInputIndex(int index) override;
  int GetInputCount() override;
  int GetInputIndex() override;
  int GetInputType() override;

  int SetVideoColor(int kind, int percent) override;
  int GetVideoColor(int kind, int* percent) override;
  // Stores the standard as the setting whatever the device says.
  int SetVideoStandard(int standard) override;
  int GetVideoStandard(int* standard) override;

  // The device makes its own frames.
  void PushVideoData(double, BYTE*, long) override {}

  // ---- The devices, counted among those whose friendly name can be read

  static int GetDevicesCount();
  // Returns the name's length, or 0 when it does not fit with its terminator into `length`
  // characters.
  static int GetDevicesName(int index, wchar_t* buffer, unsigned length);
  // How many devices before `index` have the very same name.
  static int GetSameDevicesIndex(int index, const wchar_t* name);

  // ---- ISampleGrabberCB. The driver's owner governs its life, so nothing is counted.

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override;
  ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
  ULONG STDMETHODCALLTYPE Release() override { return 1; }
  HRESULT STDMETHODCALLTYPE SampleCB(double time, IMediaSample* sample) override;
  HRESULT STDMETHODCALLTYPE BufferCB(double time, BYTE* buffer, long length) override;

  // ---- Graph building and format negotiation

  // Asks the capture graph builder for an interface of the device, along the pins of the table.
  // `name` is only for the log.
  HRESULT FindInterface(REFIID iid, void** object, const wchar_t* name);
  // The n-th pin (from 1) of that direction, with a reference; null when there are fewer.
  static IPin* GetFilterPin(IBaseFilter* filter, PIN_DIRECTION direction, int n);

  // Sets the device's output format nearest to the request, or DV through a decoder, and writes
  // the outcome to `out`. The frame rates are those of the device.
  int SetVideoFormat(int width, int height, int frameRate, VIDEOINFOHEADER* out, int allowDV);
  static int SetValidFormatCapa(int width, int height, int frameRate, IAMStreamConfig* config);
  int SetDVFormat(int width, int height, int frameRate);
  static int IsDVCapture(IBaseFilter* filter);

  // Offered beside the road that StartCapture takes.
  static int SetValidFormatForce(int width, int height, int frameRate, IAMStreamConfig* config);
  static int SetValidFormatMjpgCapa(int width, int height, int frameRate, IAMStreamConfig* config);
  // Asked once for the life of the process.
  static int IsMJPEGDecompressorAvailable();
  // Puts the preview pin through an overlay mixer into a null renderer, and the capture pin into
  // the AVI decompressor, as some older drivers need to stream at all.
  int SetNewWDMDriverForamt(int enable);
  // Ends the graph in the module's own renderer filter instead of the system's sample grabber.
  int BuildCaptureGraph2(const CaptureParams* params);
  static HRESULT AddGraphToRot(IUnknown* graph, DWORD* cookie);
  static void RemoveGraphFromRot(DWORD cookie);

  // Brightness, contrast, saturation, gamma and hue back to the device's own control.
  int ResetProperty();

 protected:
  // The graph build that StartCapture and SetParam use. A driver that ends its graph in the
  // module's own renderer filter has this call BuildCaptureGraph2.
  virtual int BuildGraph(const CaptureParams* params) { return BuildCaptureGraph(params); }

 private:
  int InitDevice(int deviceIndex);
  int GetDefaultCapDevice(int deviceIndex, IBaseFilter** capture);
  int BuildCaptureGraph(const CaptureParams* params);
  // The output of the DV decoder that negotiation put in, or of an MJPEG decompressor for an
  // "MJPG" device; null when there is none.
  ComPtr<IPin> DecoderOutput(const VIDEOINFOHEADER& negotiated);
  // `source` first, then the device's pins of the table.
  bool ConnectToGrabber(ComPtr<IPin> source, IPin* grabberInput);
  bool ReadConnectedFormat(const CaptureParams* params);
  // Has the grabber call BufferCB, and takes the media control.
  void StartGrabbing();
  // Puts a new renderer filter into grabberFilter_ and grabber_.
  bool CreateRenderCapture();
  // Has the renderer take that size (0 for any) and the device render into it.
  bool RenderToRenderCapture(int width, int height);
  // Finds the crossbar in front of the device's analog video input.
  void BuildVideoInput();
  int StartView();
  void StopView();
  // A graph whose start failed may hold filters that did start, and a graph that thinks itself
  // stopped does not stop them; their pins could then never be disconnected.
  void StopFilters();
  void TearDownGraph();
  // Removes every filter downstream of `filter`.
  void NukeDownstrea(IBaseFilter* filter);
  void StoreParams(const CaptureParams& params);
  void ShowPropertyFrame(HWND owner, IUnknown* object);

  CVideoDataCallback* sink_ = nullptr;
  int crossbarInputs_ = 0;
  CaptureParams params_ = {};
  BITMAPINFOHEADER format_ = {};
  ComPtr<IGraphBuilder> graph_;
  ComPtr<ICaptureGraphBuilder2> builder_;
  ComPtr<IBaseFilter> capture_;
  ComPtr<ISampleGrabber> grabber_;
  ComPtr<IMediaControl> control_;
  ComPtr<IBaseFilter> grabberFilter_;
  std::unique_ptr<CVideoCrossbar> crossbar_;
  // Set by BuildCaptureGraph2; the filter's reference is that of grabberFilter_.
  CVideoRenderCapture* renderCapture_ = nullptr;
};

}  // namespace YVideo
