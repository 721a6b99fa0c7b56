#include <vector>

#include "bench/support/measurement.h"
#include "frame/base/flex_buffer.h"
#include "image/image_library.h"
#include "platform/bitmap_format.h"
#include "tests/support/test_picture.h"
#include "tests/support/video_library.h"
#include "video/capture/video_processor.h"
#include "video/display/video_display.h"

using namespace YVideo;

// What the processor does with each frame of a 720p camera before the encoder: the copy out of
// the capture thread's buffer, the conversion from YUY2, the overlay text and the denoising.
MEASUREMENT(capture_720p) {
  constexpr int kWidth = 1280;
  constexpr int kHeight = 720;
  constexpr int kFrames = 4;
  const VideoLibrary library;
  const BITMAPINFOHEADER yuy2 = MakeBitmapFormat(FourCc("YUY2"), 16, kWidth, kHeight);
  const BITMAPINFOHEADER i420 = I420Format(kWidth, kHeight);

  std::vector<std::vector<uint8_t>> frames;
  const YImageFilter::OwnedConverter converter(YImageFilter::ImgConverter_Create());
  Require(YImageFilter::ImgConverter_Init(converter.get(), &i420, &yuy2, 0), "YUY2 is written");
  for (int n = 0; n < kFrames; ++n) {
    const std::vector<uint8_t> picture = MovingPictureI420(kWidth, kHeight, n);
    std::vector<uint8_t>& frame = frames.emplace_back(yuy2.biSizeImage);
    YImageFilter::ImgConverter_Convert(converter.get(), picture.data(),
                                       static_cast<int>(picture.size()), kWidth, frame.data(),
                                       kWidth * 2);
  }

  // Started, so that the encoder can be opened; it is left off, and nothing is pushed.
  CVideoProcessor processor(nullptr, nullptr);
  Require(processor.Start(), "the processor starts");
  const EncoderParams settings = TestEncoderParams(kVideoCodecH264);
  Require(processor.SetParam(&yuy2, 30, 1, 0, 0, &settings), "the processor takes 720p YUY2");
  processor.SetTextEx(L"Camera 1  12:34:56", RGB(255, 255, 255), 1, 16, 16, 16);

  YBASELIB::YFlexBuffer buffer(yuy2.biSizeImage + 1024);
  const auto processAll = [&] {
    for (const std::vector<uint8_t>& frame : frames) {
      buffer.SetData(frame.data(), static_cast<uint32_t>(frame.size()));
      processor.ProcessFrame(buffer);
    }
  };
  const double seconds = BestSecondsFor(processAll, 30);

  // The frames were processed: one more reaches a preview, converted.
  CLocalVideoRenderManager* const preview = LocalVideoRenderManager_Create();
  const int renderer = LocalVideoRenderManager_CreateRender(preview, nullptr, nullptr);
  uint32_t previewed = 0;
  LocalVideoRenderManager_SetRawDataCallback(
      preview, renderer, &previewed,
      [](void* user, const BITMAPINFOHEADER*, const uint8_t*, uint32_t length) {
        *static_cast<uint32_t*>(user) = length;
      });
  processor.SetLocalRenderManager(preview);
  processAll();
  processor.SetLocalRenderManager(nullptr);
  LocalVideoRenderManager_Destroy(preview);
  Require(previewed == i420.biSizeImage, "the frames reach the preview as 720p I420");
  processor.Stop();
  Report("capture_720p_fps", kFrames / seconds);
}
