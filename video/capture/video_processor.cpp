/*
 * Turns captured samples into pictures of the size and format the encoder was opened with.
 * PushFrame filters samples by length and frame rate and offers them to a pool; the processor
 * thread takes them out and runs ProcessFrame, which ends by pushing to the encoder thread.
 * SetParam derives three formats in turn, input, processing and encoding, and SetEncoderParam
 * applies the last; a change of window size enters at that second step. One lock is held through a
 * whole frame and a whole reconfiguration, so a frame never meets half-changed settings.
 */
#include "video/capture/video_processor.h"

#include <libyuv/scale.h>

#include <cstdlib>
#include <new>

#include "platform/bitmap_format.h"
#include "platform/com_apartment.h"
#include "video/capture/encoding_size.h"
#include "video/capture/sample_length.h"
#include "video/capture/video_capture.h"
#include "video/coding/video_coding.h"

namespace YVideo {
namespace {

using YBASELIB::YAutoLock;
using YBASELIB::YFlexBuffer;

constexpr int kDenoiseStrength = 30;
// Exclusive: input 1919 wide is still denoised, input 1920 wide is not.
constexpr int kWidestDenoised = 1920;

// The scratch buffer holds a planar frame and a quarter more: room for a converter that works in
// blocks of rows.
constexpr uint64_t ScratchFor(uint64_t imageSize) { return imageSize * 5 / 4; }

// Sizes and strides are computed from these sides, so they must not be negative. The row order
// that the sign carried is not lost: SetParam reads it from the caller's header.
BITMAPINFOHEADER Positive(const BITMAPINFOHEADER& format) {
  BITMAPINFOHEADER positive = format;
  positive.biWidth = std::abs(format.biWidth);
  positive.biHeight = std::abs(format.biHeight);
  return positive;
}

// The image size comes from the picture, as a planar header's bit count is the caller's.
BITMAPINFOHEADER WithSize(BITMAPINFOHEADER format, SIZE size) {
  format.biWidth = size.cx;
  format.biHeight = size.cy;
  format.biSizeImage = static_cast<DWORD>(FrameBytes(format));
  return format;
}

// The converter counts the rows converted, but answers for NV12 and NV21 with libyuv's status.
bool Converted(const BITMAPINFOHEADER& input, int result) {
  return IsSemiPlanar420(input.biCompression) ? result == 0 : result > 0;
}

// Both pictures are packed: the stride equals the width and the planes follow one another. At 640
// x 360 the luma takes 230400 bytes, U starts there with 320 x 180 = 57600 bytes, and V starts at
// 288000.
void Scale420(const uint8_t* from, const BITMAPINFOHEADER& fromFormat, uint8_t* to,
              const BITMAPINFOHEADER& toFormat) {
  const int fw = fromFormat.biWidth;
  const int fh = fromFormat.biHeight;
  const int tw = toFormat.biWidth;
  const int th = toFormat.biHeight;
  const uint8_t* const fromU = from + fw * fh;
  const uint8_t* const fromV = fromU + fw / 2 * (fh / 2);
  uint8_t* const toU = to + tw * th;
  uint8_t* const toV = toU + tw / 2 * (th / 2);
  libyuv::I420Scale(from, fw, fromU, fw / 2, fromV, fw / 2, fw, fh, to, tw, toU, tw / 2, toV,
                    tw / 2, tw, th, libyuv::kFilterBox);
}

}  // namespace

CVideoProcessor::CVideoProcessor(void* user, VideoEncodedCallback callback)
    : encoder_(user, callback),
      pool_(kFramePoolBuffers, kFramePoolBufferBytes),
      frameRate_(FrameRateControl_Create()) {}

int CVideoProcessor::Start() {
  // The encoder thread comes first because the processor thread feeds it.
  if (!encoder_.Start()) {
    VideoLog(L"Start encode thread failed.\n");
    return 0;
  }
  stop_ = false;
  pool_.ResetStop();
  return YThread::Start(TRUE) ? 1 : 0;
}

// Ends the threads in the order in which frames flow, so nothing is pushed to an encoder already
// stopped, and releases the resources when neither thread can use them. The lock is not held
// during the wait, because ProcessFrame needs it to finish its frame.
void CVideoProcessor::Stop() {
  stop_ = true;
  pool_.SetStop();
  WaitForEnd();
  encoder_.Stop();
  ReleaseResources();
}

// The zeroed formats carry meaning: the next SetParam sees its input as changed, and a zero
// encoding width tells AdjustVideoParamByWndSize that nothing is configured. The window size and
// the render manager are kept.
void CVideoProcessor::ReleaseResources() {
  YAutoLock guard(&lock_);
  colorEnhancer_.reset();
  sharpener_.reset();
  denoiser_.reset();
  texts_.DestroyAll();
  scratch_.reset();
  scratchSize_ = 0;
  converter_.reset();
  deinterlace_ = denoise_ = convert_ = conversionRefused_ = encoderOpen_ = false;
  settings_ = {};
  input_ = processing_ = encoding_ = {};
  inputLengths_ = SampleLengths{};
  inputStride_ = 0;
}

void CVideoProcessor::SetLocalRenderManager(CLocalVideoRenderManager* manager) {
  YAutoLock guard(&lock_);
  renderManager_ = manager;
  // Before the first SetParam this format is all zeros. SetParam sends the real one once the input
  // has changed.
  if (manager) LocalVideoRenderManager_SetFormat(manager, &processing_);
}

void CVideoProcessor::PushFrame(double /*time*/, const uint8_t* data, uint32_t length) {
  // One atomic read, so the capture thread needs no lock and the test and the log message use the
  // same lengths.
  const SampleLengths taken = inputLengths_;
  if (!taken.Takes(length)) {
    VideoLog(L"Invalid video sample size %d,correct size = %d.\n", length, taken.Nearest(length));
    return;
  }
  if (!data || !FrameRateControl_Admit(frameRate_.get())) return;
  OfferFrame(pool_, data, length);
}

// The processor hands a frame to the encoder thread before it frees its own buffer, so it is asked
// first: a frame is never between the two unseen.
bool CVideoProcessor::HoldsFrame() {
  return pool_.GetFreeCount() < kFramePoolBuffers || encoder_.HoldsFrame();
}

// Grows the buffer but never shrinks it: with 576000 bytes reserved for 640 x 480, a request of
// 144000 for 320 x 240 changes nothing. Growing loses the contents and frees the old buffer first,
// so the two never exist together. After a failure the pointer is null and the size 0. The caller
// holds the lock, as ProcessFrame uses the buffer.
bool CVideoProcessor::ReserveScratch(uint64_t size) {
  if (scratch_ && scratchSize_ >= size) return true;
  scratch_.reset();
  scratchSize_ = 0;
  scratch_ = YImageFilter::AllocateAligned(size);
  if (scratch_) scratchSize_ = size;
  return scratch_ != nullptr;
}

SIZE CVideoProcessor::EncodingSize() const {
  return EncodingSizeForWindow({processing_.biWidth, processing_.biHeight},
                               {windowWidth_, windowHeight_});
}

int CVideoProcessor::SetParam(const BITMAPINFOHEADER* input, int frameRate, int denoise,
                              int deinterlace, int verticalFlip, const EncoderParams* settings) {
  if (!input || !settings || input->biWidth == 0 || input->biHeight == 0 || frameRate < 1) {
    return 0;
  }
  YAutoLock guard(&lock_);
  FrameRateControl_SetFrameRate(frameRate_.get(), frameRate);

  const BITMAPINFOHEADER positive = Positive(*input);
  // Has to be compared before input_ is overwritten.
  const bool inputChanged = !SameHeader(positive, input_);
  input_ = positive;
  inputStride_ = CapturedStride(input_);
  inputLengths_ = CapturedSampleLengths(input_);
  // Two reversals cancel out: height -720 with verticalFlip set needs no flip, while -720 without
  // it, or 720 with it, does.
  const bool flip = (input->biHeight < 0) != (verticalFlip != 0);

  // The call also fills in processing_, from which everything below is derived.
  const bool planar = YImageFilter::ImgFormat_IsPlanar420(&input_, &processing_);
  // A planar frame is worked on in place and the scratch buffer holds one: the caller's image size,
  // which may be 0 or short, would leave either too small.
  if (planar) processing_.biSizeImage = static_cast<DWORD>(FrameBytes(processing_));
  convert_ = !planar || flip;
  if (convert_) {
    if (!converter_) converter_.reset(YImageFilter::ImgConverter_Create());
    if (!converter_) return 0;
    // A refusal is logged and the setup goes on; ProcessFrame judges each frame by the converter's
    // own result.
    if (!YImageFilter::ImgConverter_Init(converter_.get(), &input_, &processing_, flip)) {
      VideoLog(L"Failed to set converter format,input compression = %u.\n", input_.biCompression);
    }
    // For 1280 x 720 the picture takes 1382400 bytes and the buffer 1728000.
    if (!ReserveScratch(ScratchFor(processing_.biSizeImage))) return 0;
  } else {
    // Scaling may still need a scratch buffer. SetEncoderParam reserves one whenever the encoding
    // size differs from the processing size, even if neither has changed since the last call.
    scratch_.reset();
    scratchSize_ = 0;
    converter_.reset();
  }

  // A new format may log one refused conversion again, and whatever draws on or shows the picture
  // must learn its new layout.
  if (inputChanged) {
    conversionRefused_ = false;
    texts_.SetFormat(&processing_);
    if (renderManager_) LocalVideoRenderManager_SetFormat(renderManager_, &processing_);
  }

  const BITMAPINFOHEADER encoding = WithSize(processing_, EncodingSize());
  const int result = SetEncoderParam(encoding, denoise, deinterlace, *settings);
  if (result) {
    VideoLog(
        L"<CVideoProcessor::SetParam > success,input video width = %d,height = %d,"
        L"framerate = %d,denoise = %d,deinterface = %d,vflip = %d.\n",
        input_.biWidth, input_.biHeight, settings->FrameRate, denoise, deinterlace, verticalFlip);
  }
  return result;
}

int CVideoProcessor::SetEncoderParam(const BITMAPINFOHEADER& encoding, int denoise, int deinterlace,
                                     const EncoderParams& settings) {
  // Both callers already hold this lock, so the same thread takes it twice and the lock has to
  // allow that.
  YAutoLock guard(&lock_);
  // Both comparisons come before the members are overwritten. AdjustVideoParamByWndSize passes
  // settings_ itself, so on that path the settings never count as changed.
  const bool encodingChanged = !SameHeader(encoding, encoding_);
  const bool settingsChanged = settings != settings_;
  encoding_ = encoding;
  settings_ = settings;
  deinterlace_ = deinterlace != 0;

  if (encoding_.biWidth != processing_.biWidth || encoding_.biHeight != processing_.biHeight) {
    VideoLog(
        L"<CVideoProcessor::SetEncoderParam >,Video Resize,Input Width = %d,Height = %d,"
        L"Resize Width = %d,Height = %d.\n",
        processing_.biWidth, processing_.biHeight, encoding_.biWidth, encoding_.biHeight);
    if (!ReserveScratch(ScratchFor(encoding_.biSizeImage))) return 0;
  }

  // The denoiser is set up for the encoding format, so a new format initialises it again even when
  // denoising was already on.
  if ((denoise != 0) != denoise_ || encodingChanged) {
    if (denoise) {
      if (!denoiser_) denoiser_.reset(YImageFilter::ImgDenoise_Create());
      YImageFilter::ImgDenoise_Init(denoiser_.get(), &encoding_);
      YImageFilter::ImgDenoise_SetStrength(denoiser_.get(), kDenoiseStrength);
    } else {
      colorEnhancer_.reset();
      sharpener_.reset();
      denoiser_.reset();
    }
  }
  denoise_ = denoise != 0;

  // An encoder that could not be opened is tried again with the same settings.
  if (encodingChanged || settingsChanged || !encoderOpen_) {
    // A copy, so that settings_ keeps the caller's bit rate. Each resize then scales from that
    // value and not from the result of the last resize. Going from 1280 x 720 to 640 x 360, the
    // pixel counts passed are 230400 and 921600.
    EncoderParams scaled = settings_;
    if (encoding_.biWidth != input_.biWidth) {
      scaled.Bitrate = ScaledBitrate(settings_.Bitrate, settings_.FrameRate,
                                     int64_t{encoding_.biWidth} * encoding_.biHeight,
                                     int64_t{input_.biWidth} * input_.biHeight);
    }
    encoderOpen_ = encoder_.SetParam(&encoding_, &scaled) != 0;
    if (!encoderOpen_) return 0;
  }

  VideoLog(
      L"<CVideoProcessor::SetEncoderParam > success,width = %d,height = %d,denoise = %d,"
      L"deinterlace = %d,codec = %d,mode = %d,framerate = %d,bitrate = %d.\n",
      encoding_.biWidth, encoding_.biHeight, static_cast<int>(denoise_),
      static_cast<int>(deinterlace_), settings_.CodecID, settings_.Mode, settings_.FrameRate,
      settings_.Bitrate);
  return 1;
}

int CVideoProcessor::AdjustVideoParamByWndSize(int windowWidth, int windowHeight) {
  YAutoLock guard(&lock_);
  const auto width = static_cast<uint16_t>(windowWidth);
  const auto height = static_cast<uint16_t>(windowHeight);
  if (width == windowWidth_ && height == windowHeight_) return 1;
  windowWidth_ = width;
  windowHeight_ = height;
  VideoLog(L"<CVideoProcessor::AdjustVideoParamByWndSize>,Window Width = %d,Height = %d..\n",
           windowWidth, windowHeight);
  // Nothing is configured yet. The stored window size takes effect when SetParam asks for
  // EncodingSize.
  if (encoding_.biWidth == 0) return 1;

  const SIZE size = EncodingSize();
  // Different windows can lead to the same encoding size, and then the encoder is not opened
  // again.
  if (size.cx == encoding_.biWidth && size.cy == encoding_.biHeight) return 1;
  // The result is dropped. If the encoder could not be opened, encoderOpen_ stays false and the
  // next SetEncoderParam tries again.
  SetEncoderParam(WithSize(encoding_, size), denoise_, deinterlace_, settings_);
  return 1;
}

DWORD CVideoProcessor::ThreadProcEx() {
  const ComApartment apartment;
  VideoLog(L"Enter Video Process Thread,ThreadID = %d.\n", GetCurrentThreadId());
  while (!stop_) {
    // Waits without limit. A null frame, as after Stop has stopped the pool, ends the loop.
    YFlexBuffer* const frame = pool_.GetBusy(INFINITE);
    if (!frame) break;
    ProcessFrame(*frame);
    pool_.AddFree(frame);
  }
  VideoLog(L"Leave Video Process Thread,ThreadID = %d.\n", GetCurrentThreadId());
  return 0;
}

// `frame` follows the picture from buffer to buffer: it starts in the pool's buffer, moves to the
// scratch buffer if converted, and moves to the other of the two if scaled. The steps between work
// in place.
void CVideoProcessor::ProcessFrame(YFlexBuffer& buffer) {
  YAutoLock guard(&lock_);
  uint8_t* frame = buffer.GetPtr();
  uint32_t length = buffer.GetDataLen();
  // PushFrame made the same test, but SetParam may have changed the format while the frame waited
  // in the pool.
  const SampleLengths taken = inputLengths_;
  if (!taken.Takes(length) || !frame) {
    VideoLog(L"Fuck,invalid video sample size %d,correct size = %d.\n", length,
             taken.Nearest(length));
    return;
  }

  if (convert_) {
    if (!converter_ || !scratch_) return;
    const int result =
        YImageFilter::ImgConverter_Convert(converter_.get(), frame, static_cast<int>(length),
                                           inputStride_, scratch_.get(), input_.biWidth);
    if (!Converted(input_, result)) {
      // The scratch buffer holds an older picture, or none: nothing is sent.
      if (!conversionRefused_) {
        VideoLog(L"Failed to convert video frame,input compression = %u,size = %u.\n",
                 input_.biCompression, length);
      }
      // Stays set until the input format changes, so a stream of refused frames logs one line and
      // not one per frame.
      conversionRefused_ = true;
      return;
    }
    frame = scratch_.get();
  }
  // The picture, without the padding that a frame may carry.
  length = processing_.biSizeImage;
  const int width = processing_.biWidth;
  if (deinterlace_) YImageFilter::ImgDeinterlace420(frame, width, processing_.biHeight);
  // Drawn before the preview call, so the texts appear in the preview as well as in the encoded
  // picture. Denoising and scaling follow that call, as they serve the encoder.
  texts_.DrawOnFrame(frame, width);
  if (renderManager_) LocalVideoRenderManager_RenderFrame(renderManager_, frame, length);

  if (encoding_.biWidth == width && encoding_.biHeight == processing_.biHeight) {
    // Runs only when the picture keeps its size; a scaled picture is not denoised.
    if (denoise_ && input_.biWidth < kWidestDenoised) {
      const int size = static_cast<int>(encoding_.biSizeImage);
      YImageFilter::ImgDenoise_Process(denoiser_.get(), frame, size, encoding_.biWidth);
      YImageFilter::ImgSharpen_Process(sharpener_.get(), frame, size, encoding_.biWidth);
      YImageFilter::ImgColorEnhance_Process(colorEnhancer_.get(), frame, size, encoding_.biWidth);
    }
  } else {
    // Into whichever buffer the frame is not in; the pool's may have to grow for it.
    uint8_t* const target =
        frame == scratch_.get() ? buffer.GetBuffer(encoding_.biSizeImage) : scratch_.get();
    // SetEncoderParam stores the new encoding size before it reserves memory, so after a failed
    // reservation there may be no scratch buffer to scale into. The frame is then dropped.
    if (!target || (target == scratch_.get() && scratchSize_ < encoding_.biSizeImage)) return;
    Scale420(frame, processing_, target, encoding_);
    frame = target;
    length = encoding_.biSizeImage;
  }
  encoder_.PushFrame(frame, length);
}

CVideoProcessor* VideoProcessor_Create(void* user, VideoEncodedCallback callback) {
  auto* processor = new (std::nothrow) CVideoProcessor(user, callback);
  // Start can fail with the encoder thread already running. Destroy stops it, deletes the object
  // and sets the pointer to null, so the caller gets null.
  if (processor && !processor->Start()) VideoProcessor_Destroy(&processor);
  return processor;
}

void VideoProcessor_EnableEncode(CVideoProcessor* processor, int flag) {
  if (processor) processor->EnableEncode(flag);
}

int VideoProcessor_SetParam(CVideoProcessor* processor, const BITMAPINFOHEADER* input,
                            int frameRate, int denoise, int deinterlace, int verticalFlip,
                            const EncoderParams* settings) {
  if (!processor) return 0;
  return processor->SetParam(input, frameRate, denoise, deinterlace, verticalFlip, settings);
}

int VideoProcessor_SetLocalRenderManager(CVideoProcessor* processor,
                                         CLocalVideoRenderManager* manager) {
  if (!processor) return 0;
  processor->SetLocalRenderManager(manager);
  return 1;
}

void VideoProcessor_SetText(CVideoProcessor* processor, const wchar_t* text) {
  if (processor) processor->SetText(text);
}

void VideoProcessor_SetTextEx(CVideoProcessor* processor, const wchar_t* text, COLORREF colour,
                              int sizeNum, int sizeDen, int x, int y) {
  if (processor) processor->SetTextEx(text, colour, sizeNum, sizeDen, x, y);
}

void VideoProcessor_SetTextById(CVideoProcessor* processor, int id, const wchar_t* text,
                                COLORREF colour, int sizeNum, int sizeDen, int x, int y) {
  if (processor) processor->SetTextById(id, text, colour, sizeNum, sizeDen, x, y);
}

void VideoProcessor_PushFrame(CVideoProcessor* processor, double time, const uint8_t* data,
                              uint32_t length) {
  if (processor) processor->PushFrame(time, data, length);
}

int VideoProcessor_AdjustVideoParamByWndSize(CVideoProcessor* processor, int windowWidth,
                                             int windowHeight) {
  // 0 means only that there is no processor. The method itself answers 1 even when the encoder
  // could not be opened at the new size.
  return processor ? processor->AdjustVideoParamByWndSize(windowWidth, windowHeight) : 0;
}

void VideoProcessor_Destroy(CVideoProcessor** processor) {
  if (!processor || !*processor) return;
  (*processor)->Stop();
  // The destructor calls Stop a second time, so Stop has to bear being repeated.
  delete *processor;
  *processor = nullptr;
}

}  // namespace YVideo
