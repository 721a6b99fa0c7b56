/*
 * Copies grabbed frames into a pool of one buffer, from which a worker thread takes them to
 * convert, resize and encode, and then passes the packets to the sinks. Open picks the frame
 * layout, allocates the buffers, opens the encoder and last starts the worker; Close ends the
 * worker before it frees what the worker uses. The encoder and its settings are shared by the
 * worker and the callers of SetEncParams and GetEncParams, so encoderLock_ guards them.
 */
#include "grabber/video_source.h"

#include <algorithm>

#include "frame/host_logger.h"
#include "platform/com_apartment.h"

namespace ZaMedia {
namespace {

using FRAMEWORKSDK::Log;
using YBASELIB::YAutoLock;
using YBASELIB::YFlexBuffer;

// One buffer: a frame that had to queue would only be late.
constexpr int kPoolBuffers = 1;
constexpr uint32_t kPoolBufferBytes = 0xC0000;
constexpr uint32_t kPoolBufferSlack = 1024;
constexpr uint32_t kOutputBytes = 0x400000;

CapEncParams DefaultSettings() {
  CapEncParams settings = {};
  settings.capture.FrameRate = 15;
  settings.encoder = {.CodecID = kVideoCodecWmv9,
                      .Mode = kModeConstantBitrate,
                      .FrameRate = 15,
                      .VBRQuality = 80,
                      .Crispness = 100,
                      .Bitrate = 256000,
                      .KeyFrameInterval = 30};
  return settings;
}

// Paints a planar frame with one chroma sample pair to four pixels: luma 0, chroma 128. A 320x240
// frame gets 76800 luma bytes and then 38400 chroma bytes. The height must be positive, since a
// negative product would turn into a huge size_t.
void FillBlack(uint8_t* frame, const BITMAPINFOHEADER& format) {
  const size_t lumaBytes = format.biWidth * format.biHeight;
  std::fill_n(frame, lumaBytes, 0);
  std::fill_n(frame + lumaBytes, lumaBytes / 2, 128);
}

}  // namespace

CVideoSource::CVideoSource(IUnknown* outer, IUnknown* host, HRESULT* result)
    : FrameComponent(L"VideoSource", outer, host),
      frameRate_(YVideo::FrameRateControl_Create()),
      pool_(kPoolBuffers, kPoolBufferBytes),
      settings_(DefaultSettings()) {
  YVideo::FrameRateControl_SetFrameRate(frameRate_.get(), settings_.encoder.FrameRate);
  *result = host ? S_OK : E_FAIL;
}

HRESULT CVideoSource::NonDelegatingQueryInterface(REFIID iid, void** object) {
  if (iid != IID_IVideoEncSource) return CFrameUnknown::NonDelegatingQueryInterface(iid, object);
  return FRAMEWORKSDK::GetInterface(this, object);
}

HRESULT CVideoSource::AddSink(IVideoEncSink* sink, uint32_t sinkParam) {
  return sinks_.Add(sink, sinkParam);
}

HRESULT CVideoSource::RemoveSink(IVideoEncSink* sink) { return sinks_.Remove(sink); }

// S_OK means that the encoder took changed settings. E_FAIL does not mean that they were lost:
// they are stored either way, and OpenEncoder applies them when the next file is opened.
HRESULT CVideoSource::SetEncParams(const CapEncParams* params) {
  if (!params) return E_POINTER;
  YAutoLock guard(&encoderLock_);
  bool applied = false;
  if (params->encoder != settings_.encoder) {
    applied =
        YVideo::VideoEncProcessor_SetParam(encoder_.get(), &layout_.encoding, &params->encoder);
    YVideo::FrameRateControl_SetFrameRate(frameRate_.get(), params->encoder.FrameRate);
  }
  settings_ = *params;
  return applied ? S_OK : E_FAIL;
}

HRESULT CVideoSource::GetEncParams(CapEncParams* params) {
  if (!params) return E_POINTER;
  YAutoLock guard(&encoderLock_);
  *params = settings_;
  return S_OK;
}

HRESULT CVideoSource::Enable(uint32_t enable) {
  enabled_ = enable != 0;
  return S_OK;
}

HRESULT CVideoSource::GetReserved(uint32_t* value) {
  if (!value) return E_POINTER;
  *value = 0;
  return S_OK;
}

HRESULT CVideoSource::SetReserved(uint32_t /*first*/, uint32_t /*second*/) { return E_NOTIMPL; }

bool CVideoSource::Open(const BITMAPINFOHEADER* grabbed, uint32_t fileFrameRate, uint32_t resize) {
  Log(L"Open Video source,video input compression = %u,bitcount = %d,width = %d,height = %d,"
      L"framerate = %d.\n",
      grabbed->biCompression, grabbed->biBitCount, grabbed->biWidth, grabbed->biHeight,
      fileFrameRate);
  // Even a refused format records its sample size, which VideoCallback compares with each frame's
  // length.
  const auto layout = ChooseFrameLayout(*grabbed, resize != 0);
  layout_ = layout.value_or(FrameLayout{.sampleBytes = grabbed->biSizeImage});
  if (!layout || !OpenConversion()) return false;

  if (layout_.NeedsResize()) {
    Log(L"Resize Image:raw width = %d,height = %d,resize width = %d,height = %d.\n",
        layout_.input.biWidth, layout_.input.biHeight, layout_.encoding.biWidth,
        layout_.encoding.biHeight);
    resizer_.SetFormat(&layout_.converted, &layout_.encoding);
  }
  output_ = YImageFilter::AllocateAligned(kOutputBytes);
  if (!output_) return false;
  // The result is held back, not returned at once, because the worker has to start even when the
  // encoder refuses its settings. For the same reason Start comes first in the final condition.
  const bool encoding = OpenEncoder(fileFrameRate);

  // Close leaves the stop signal set. Unless it is cleared before Start, the new worker's first
  // GetBusy would end its loop.
  pool_.ResetStop();
  // A frame left from the last file would be read with this file's size.
  pool_.ReleaseBusy(pool_.GetBusyCount(), YBASELIB::kPoolFront);
  // SetEncParams reports success for any encoder that it opens, so there must be a worker for it.
  return Start(TRUE) && encoding;
}

// A converter that refuses the format is dropped without failing the call. Prepare then finds no
// converter and returns an empty frame, which ProcessData discards.
bool CVideoSource::OpenConversion() {
  if (layout_.NeedsConversion()) {
    converter_.reset(YImageFilter::ImgConverter_Create());
    if (!converter_) return false;
    if (!YImageFilter::ImgConverter_Init(converter_.get(), &layout_.input, &layout_.converted,
                                         layout_.topDown)) {
      Log(L"Failed to set converter format,capture compression = %u.\n",
          layout_.input.biCompression);
      converter_.reset();
    }
  }
  // A quarter more than the converted frame: 460800 bytes become 576000. The product is taken in
  // 64 bits so that it cannot wrap. The buffer is needed without a conversion too, as Prepare may
  // resize into it.
  conversion_ = YImageFilter::AllocateAligned(uint64_t{layout_.converted.biSizeImage} * 5 / 4);
  return conversion_ != nullptr;
}

bool CVideoSource::OpenEncoder(uint32_t fileFrameRate) {
  YAutoLock guard(&encoderLock_);
  encoder_.reset(YVideo::VideoEncProcessor_Create());
  if (!encoder_) return false;
  settings_.capture.Width = layout_.encoding.biWidth;
  settings_.capture.Height = layout_.encoding.biHeight;
  // This is the rate of the file. The rate that frames are thinned to is encoder.FrameRate, which
  // stays as the caller set it.
  settings_.capture.FrameRate = static_cast<int32_t>(fileFrameRate);
  YVideo::FrameRateControl_SetFrameRate(frameRate_.get(), settings_.encoder.FrameRate);
  return YVideo::VideoEncProcessor_SetParam(encoder_.get(), &layout_.encoding, &settings_.encoder);
}

void CVideoSource::Close() {
  // The worker waits in GetBusy without a time limit, so the signal must come before WaitForEnd.
  // The buffers go last, because ProcessData uses them without a lock.
  pool_.SetStop();
  WaitForEnd();
  YAutoLock guard(&encoderLock_);
  encoder_.reset();
  output_.reset();
  conversion_.reset();
  converter_.reset();
}

void CVideoSource::VideoCallback(void* /*owner*/, double /*seconds*/, const uint8_t* data,
                                 uint32_t length) {
  if (!enabled_) return;
  if (length != layout_.sampleBytes) {
    Log(L"Invalid video sample size %d,correct size = %d.\n", length, layout_.sampleBytes);
    return;
  }
  // Counted before the frame rate control, so the log shows what arrives, not what gets encoded.
  inputRate_.AddAndLog(
      length, L"<CVideoSource::VideoCallback>,Input Bitrate = %d kbps,Framerate = %d fps.\n");
  if (!YVideo::FrameRateControl_Admit(frameRate_.get())) return;
  // A zero timeout gives null at once while the worker holds the buffer, so the grabbing thread is
  // not held up.
  YFlexBuffer* const buffer = pool_.GetFree(0);
  if (!buffer) return;
  if (buffer->Reserve(length + kPoolBufferSlack) && buffer->SetData(data, length)) {
    pool_.AddBusy(buffer);
  } else {
    // The buffer must go back even when the copy fails: it is the pool's sole buffer, and without
    // it no later frame would get through.
    pool_.AddFree(buffer);
  }
}

DWORD CVideoSource::ThreadProcEx() {
  const ComApartment apartment;
  while (YFlexBuffer* const buffer = pool_.GetBusy(INFINITE)) {
    ProcessData(buffer->GetPtr(), buffer->GetDataLen());
    // Returned after the whole step, because the frame being encoded may lie in this very buffer.
    pool_.AddFree(buffer);
  }
  return 0;
}

// The frame as the encoder takes it, or nothing. Each step writes into whichever of the two
// buffers, the grabbed frame's and conversion_, it does not read.
std::span<uint8_t> CVideoSource::Prepare(std::span<uint8_t> grabbed) {
  // With both steps, the conversion goes from the grabbed buffer to conversion_ and the resize
  // goes back into the grabbed buffer. With a resize alone, the result is in conversion_. With
  // neither, the grabbed frame is returned as it is.
  std::span<uint8_t> frame = grabbed;
  uint8_t* spare = conversion_.get();
  if (!spare) return {};

  if (layout_.NeedsConversion()) {
    if (!converter_) return {};
    YImageFilter::ImgConverter_Convert(converter_.get(), grabbed.data(), grabbed.size(),
                                       layout_.sourceStride, spare, layout_.input.biWidth);
    frame = {spare, layout_.converted.biSizeImage};
    spare = grabbed.data();
  }
  if (layout_.NeedsResize()) {
    // The spare buffer still holds old pixels, so whatever part the resizer leaves unwritten would
    // show them.
    FillBlack(spare, layout_.encoding);
    resizer_.Resize(frame.data(), frame.size(), spare, layout_.encoding.biSizeImage);
    frame = {spare, layout_.encoding.biSizeImage};
  }
  return frame;
}

void CVideoSource::ProcessData(uint8_t* data, uint32_t length) {
  if (sinks_.IsEmpty()) return;
  const std::span<uint8_t> frame = Prepare({data, length});
  if (frame.empty()) return;

  // outputLength goes in as the room in output_ and is read back below as the length of the
  // packet.
  VideoCodecFrame call = {.input = frame.data(),
                          .inputLength = static_cast<uint32_t>(frame.size()),
                          .output = output_.get(),
                          .outputLength = kOutputBytes,
                          .keyFrame = 0};
  {
    // Held for the encoder call alone, so that a slow sink does not block SetEncParams or
    // GetEncParams.
    YAutoLock guard(&encoderLock_);
    if (!YVideo::VideoEncProcessor_Process(encoder_.get(), &call)) return;
  }
  sinks_.ForEach([&](IVideoEncSink* sink, uint32_t sinkParam) {
    sink->OnEncodedVideo(sinkParam, call.output, call.outputLength, call.keyFrame);
  });
  outputRate_.AddAndLog(
      call.outputLength,
      L"<CVideoSource::ProcessData>,Output Bitrate = %d kbps,Framerate = %d fps.\n");
}

}  // namespace ZaMedia
