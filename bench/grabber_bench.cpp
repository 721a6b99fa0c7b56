// What the grabber adds to the time of its codec.

#include <algorithm>
#include <numeric>
#include <vector>

#include "bench/support/measurement.h"
#include "grabber/video_source.h"
#include "platform/bitmap_format.h"
#include "platform/proc_address.h"
#include "tests/support/stream_recorder.h"
#include "tests/support/test_picture.h"
#include "tests/support/video_library.h"

namespace {

using Frames = std::vector<std::vector<uint8_t>>;

constexpr BITMAPINFOHEADER kRgb24 = MakeBitmapFormat(BI_RGB, 24, 640, 480);
constexpr BITMAPINFOHEADER kI420 = I420Format(kRgb24.biWidth, kRgb24.biHeight);
constexpr EncoderParams kSettings = TestEncoderParams(kVideoCodecH264);

// So that both sides encode the very same pictures.
Frames AsI420(const Frames& grabbed) {
  const YImageFilter::OwnedConverter converter(YImageFilter::ImgConverter_Create());
  Require(YImageFilter::ImgConverter_Init(converter.get(), &kRgb24, &kI420, FALSE), "converting");
  Frames converted;
  for (const std::vector<uint8_t>& frame : grabbed) {
    YImageFilter::ImgConverter_Convert(
        converter.get(), frame.data(), frame.size(), RowBytes(kRgb24),
        converted.emplace_back(kI420.biSizeImage).data(), RowBytes(kI420));
  }
  return converted;
}

// The worker's time for 640 x 480 RGB24 frames over that of the H.264 plug-in alone. Each frame
// counts with its best time of all rounds. Both sides start from a frame that has just been copied,
// as the worker does.
MEASUREMENT(video_path_vs_bare_encoder) {
  constexpr int kFrames = 30;
  constexpr int kRounds = 15;
  Frames rgb(kFrames);
  for (int i = 0; i < kFrames; ++i) rgb[i] = MovingPictureRgb(kRgb24.biWidth, kRgb24.biHeight, i);
  const Frames i420 = AsI420(rgb);

  const VideoLibrary library;
  VideoCodecTable plugin = {};
  ProcAs<KzVCodecFunction>(GetProcAddress(GetModuleHandleW(L"H264EncKit.dll"), "KzVCodec"))(
      &plugin);
  StreamRecorder sink(StreamRecorder::Keep::kTotals);
  HRESULT created = S_OK;
  const auto host = MakeCom<RecordingHost>();
  ZaMedia::CVideoSource source(nullptr, host.Get(), &created);
  const CapEncParams settings = {{}, kSettings};
  source.SetEncParams(&settings);
  source.AddSink(&sink, 0);

  std::vector<double> ours(kFrames, 1e9);
  std::vector<double> bare(kFrames, 1e9);
  std::vector<uint8_t> frame;
  std::vector<uint8_t> packet(kI420.biSizeImage);
  for (int round = 0; round < kRounds; ++round) {
    void* const encoder = plugin.OpenEncoder(&kSettings, &kI420);
    Require(encoder && source.Open(&kRgb24, kSettings.FrameRate, FALSE), "opening");
    for (int i = 0; i < kFrames; ++i) {
      frame = rgb[i];
      const auto process = [&] { source.ProcessData(frame.data(), frame.size()); };
      ours[i] = std::min(ours[i], SecondsFor(process));

      frame = i420[i];
      VideoCodecFrame call = {frame.data(), kI420.biSizeImage, packet.data(), kI420.biSizeImage, 0};
      bare[i] = std::min(bare[i], SecondsFor([&] { plugin.EncodeFrame(encoder, &call); }));
    }
    source.Close();
    plugin.CloseEncoder(encoder);
  }
  Require(sink.Count() == kFrames * kRounds, "encoding every frame");
  const auto sum = [](const auto& times) {
    return std::accumulate(times.begin(), times.end(), 0.0);
  };
  Report("video_path_vs_bare_encoder", sum(ours) / sum(bare));
  Report("video_path_ms", sum(ours) / kFrames * 1000);
}

}  // namespace
