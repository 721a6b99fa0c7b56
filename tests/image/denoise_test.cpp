/*
 * Checks the temporal and spatial denoiser against a slow reference that computes the same
 * arithmetic in floating point. Test frames come from seeded noise, go through the C entry points
 * in guarded memory, and must match the reference byte for byte. Both sides remember the previous
 * result, so a filter and its reference have to be fed the same frames in the same order. The
 * remaining tests cover gain in quality, saturation at black and white, what resets the memory,
 * and the calls that must leave a frame untouched.
 */
#include <gmock/gmock.h>

#include <climits>
#include <cmath>
#include <memory>

#include "image/denoise3d.h"
#include "image/frame_420.h"
#include "image/image_library.h"
#include "platform/bitmap_format.h"
#include "platform/owned.h"
#include "tests/image/filter_frames.h"
#include "tests/support/allocation_watch.h"
#include "tests/support/test_picture.h"

namespace YImageFilter {
namespace {

using testing::Each;
using testing::Le;
using Bytes = std::vector<uint8_t>;
using Filter = Owned<CImgDenoiseFilter*, ImgDenoise_Destroy>;

// Luma spatial, luma temporal, chroma spatial, chroma temporal.
using Distances = std::array<double, 4>;

// The filter's arithmetic, one sample at a time and without tables.
class Model {
 public:
  // In high quality a sample carries 16 fractional bits, so 100 is held as 100 << 16; otherwise
  // samples stay plain bytes.
  Model(FrameLayout layout, bool highQuality) : layout_(layout), shift_(highQuality ? 16 : 0) {}

  // The frame is taken by value, so the caller's copy stays noisy and can still be given to the
  // real filter.
  Bytes Process(Bytes frame, const Distances& distances) {
    // The first frame serves as its own predecessor: memory starts as the raw input, before any
    // spatial smoothing.
    if (memory_.empty()) {
      for (const uint8_t sample : frame) memory_.push_back(sample << shift_);
    }
    for (int plane = 0; plane < 3; ++plane) {
      // Both chroma planes share the second pair of distances.
      const double* const pair = &distances[plane == 0 ? 0 : 2];
      ProcessPlane(frame, plane, pair[0], pair[1]);
    }
    return frame;
  }

 private:
  // Moves a sample towards its neighbour by a share that shrinks as the two differ more. The
  // exponent makes that share a quarter where the difference equals the distance: with distance 6
  // and plain bytes, a neighbour 6 higher pulls the sample up by about 1.5.
  int Step(int neighbour, int sample, double distance) const {
    if (distance == 0) return sample;
    const bool fine = shift_ != 0;
    // High quality measures the difference in steps of 4096, a sixteenth of a sample level, which
    // is why the range below is 4080, or 255 * 16, and the result is scaled back by 4096.
    const double k = fine ? std::floor((neighbour - sample + 2047) / 4096.0) : neighbour - sample;
    const double gamma = std::log(0.25) / std::log(1 - distance / 255 - (fine ? 0.00001 : 0));
    // The clamp keeps the base from going below zero, where a fractional power would give NaN.
    const double share = std::pow(std::max(0.0, 1 - std::abs(k) / (fine ? 4080 : 255)), gamma);
    return sample + std::lround(share * (fine ? 4096 : 1) * k);
  }

  // Filters in raster order and in place. Each sample is smoothed from the left, then from the row
  // above, then against the previous frame, and each stage takes the result of the one before.
  void ProcessPlane(Bytes& frame, int plane, double spatial, double temporal) {
    std::vector<int> line(layout_.Width(plane));
    for (int y = 0; y < layout_.Height(plane); ++y) {
      int along = 0;
      for (int x = 0; x < layout_.Width(plane); ++x) {
        const int i = layout_.Index(plane, x, y);
        // The running value holds only the horizontal result; the vertical one must not feed back
        // into it, so it goes to the line buffer instead.
        along = x == 0 ? frame[i] << shift_ : Step(along, frame[i] << shift_, spatial);
        line[x] = y == 0 ? along : Step(line[x], along, spatial);
        const int result = std::max(0, Step(memory_[i], line[x], temporal));
        // Memory keeps 8 of the 16 fractional bits, while the output rounds the full result to a
        // byte. An exact half goes down: 32768 + 32767 is 65535, which shifts to 0.
        memory_[i] = shift_ ? (result + 127) >> 8 << 8 : result;
        frame[i] = shift_ ? (result + 32767) >> 16 : result;
      }
    }
  }

  const FrameLayout layout_;
  const int shift_;
  std::vector<int> memory_;
};

Filter MakeFilter(const FrameLayout& layout) {
  Filter filter(ImgDenoise_Create());
  const BITMAPINFOHEADER format = FormatOf(layout);
  EXPECT_EQ(ImgDenoise_Init(filter.get(), &format), 1);
  return filter;
}

Bytes Denoised(const Filter& filter, const FrameLayout& layout, const Bytes& frame,
               GuardedBuffer::Guard guard = GuardedBuffer::Guard::kAfter) {
  const int size = layout.Size();
  return Filtered(
      frame, [&](uint8_t* data) { ImgDenoise_Process(filter.get(), data, size, layout.stride); },
      guard);
}

// Light noise, which is smoothed, with a few strong samples, which are not.
Bytes NoisyFrame(const FrameLayout& layout, unsigned seed) {
  Bytes frame = Noise(layout.Size(), seed, 100, 112);
  // The step is odd, so the strong samples alternate: with seed 1, index 1 gets 255, index 12 gets
  // 0 and index 23 gets 255.
  for (size_t i = seed; i < frame.size(); i += 11) frame[i] = i % 2 ? 255 : 0;
  return frame;
}

constexpr FrameLayout kSmall = {24, 8};
constexpr Distances kDefaultDistances = {6, 8, 4.5, 6};

TEST(Denoise, FollowsItsDefinitionAtAnySizeAndKeepsItsMemoryWhenTheStrengthChanges) {
  for (const FrameLayout& layout : kAwkwardLayouts) {
    SCOPED_TRACE(layout.width);
    const Filter filter = MakeFilter(layout);
    Model model(layout, /*highQuality=*/true);
    Distances distances = kDefaultDistances;
    for (int n = 0; n < 3; ++n) {
      // The model keeps its memory across the change, so the third frame matches only if the
      // filter does not start afresh when its strength is set.
      if (n == 2) {
        ImgDenoise_SetStrength(filter.get(), 30);
        distances = {4.5, 6, 3.6, 4.8};
      }
      const Bytes frame = NoisyFrame(layout, n);
      ASSERT_EQ(Denoised(filter, layout, frame, kBothGuards[n % 2]),
                model.Process(frame, distances));
    }
  }
}

TEST(Denoise, BothVariantsFollowTheirDefinitionWithAnyOfTheirStepsSwitchedOff) {
  // The parameters are distances in hundredths: luma spatial, chroma spatial, luma temporal. The
  // chroma temporal distance follows from the others, 8 * 4.5 / 6 = 6, and is therefore 0 once
  // either factor is 0.
  const std::pair<DenoiseParams, Distances> cases[] = {{{600, 450, 800}, kDefaultDistances},
                                                       {{600, 450, 0}, {6, 0, 4.5, 0}},
                                                       {{0, 0, 800}, {0, 8, 0, 0}}};
  TplaneSet copy;
  ASSERT_TRUE(copy.Setup(I420Format(kSmall.width, kSmall.height)));
  for (const bool highQuality : {false, true}) {
    for (const auto& [params, distances] : cases) {
      SCOPED_TRACE(testing::PrintToString(std::pair(highQuality, distances)));
      std::unique_ptr<TimgFilterDenoise3d> denoiser = std::make_unique<TimgFilterDenoise3dNormal>();
      if (highQuality) denoiser = std::make_unique<TimgFilterDenoise3dHQ>();

      // Releasing the buffers has to forget the previous frame, since the second sequence is
      // compared with a new model.
      for (int sequence = 0; sequence < 2; ++sequence, denoiser->ReleaseBuffers()) {
        Model model(kSmall, highQuality);
        for (int n = 0; n < 3; ++n) {
          Bytes frame = NoisyFrame(kSmall, n);
          const Bytes expected = model.Process(frame, distances);
          const Frame420 planes(frame.data(), kSmall.height, kSmall.stride);
          copy.CopyIn(planes.planes, planes.strides);
          denoiser->Process(copy, planes.planes, planes.strides, params);
          ASSERT_EQ(frame, expected);
        }
      }
    }
  }
}

TEST(Denoise, BringsANoisyPictureCloserToTheCleanOne) {
  constexpr FrameLayout kLayout = {64, 48};
  const Bytes clean = FlatFrame(kLayout, 90, 100, 150);
  const Filter filter = MakeFilter(kLayout);
  double gain = 0;
  for (int n = 0; n < 10; ++n) {
    Bytes noisy = Noise(clean.size(), n, 0, 6);
    // The noise runs from -3 to 3 around the flat values, far enough from 0 and 255 that the byte
    // addition cannot wrap.
    for (size_t i = 0; i < clean.size(); ++i) noisy[i] += clean[i] - 3;
    // Overwritten on each pass, so only the tenth frame counts, when the temporal memory has had
    // time to settle.
    gain = Psnr(Denoised(filter, kLayout, noisy), clean) - Psnr(noisy, clean);
  }
  EXPECT_GT(gain, 6);
}

TEST(Denoise, BlackAndWhiteNeverWrapAtAnyStrength) {
  for (const int strength : {-5, 1, 40, 400, 1274, 1275, 5000, INT_MAX}) {
    for (const int extreme : {0, 255}) {
      SCOPED_TRACE(testing::PrintToString(std::pair(strength, extreme)));
      const Filter filter = MakeFilter(kSmall);
      ImgDenoise_SetStrength(filter.get(), strength);
      // Faint noise on the extreme makes results round past it; the third frame shows what is
      // remembered of them.
      for (const auto& [lowest, highest] : {std::pair(0, 0), std::pair(0, 3), std::pair(20, 20)}) {
        Bytes frame = Noise(kSmall.Size(), 1, lowest, highest);
        frame[0] = 0;
        // XOR with 255 turns v into 255 - v, so one set of offsets serves both black and white.
        // Undoing it gives the distance from the extreme, and a wrapped result would show up as an
        // offset near 255.
        for (uint8_t& sample : frame) sample ^= extreme;
        Bytes offsets = Denoised(filter, kSmall, frame);
        for (uint8_t& sample : offsets) sample ^= extreme;
        ASSERT_THAT(offsets, Each(Le(highest)));
      }
    }
  }
}

TEST(Denoise, OnlyANewFormatStartsAfresh) {
  const Filter filter = MakeFilter(kSmall);
  const Bytes frame = NoisyFrame(kSmall, 1);
  const Bytes first = Denoised(filter, kSmall, frame);

  BITMAPINFOHEADER format = I420Format(kSmall.width, kSmall.height);
  // The same format again, and then a refused one, must both keep the remembered frame; that
  // memory is why the second result differs from the first.
  EXPECT_EQ(ImgDenoise_Init(filter.get(), &format), 1);
  format.biCompression = FourCc("YUY2");
  EXPECT_EQ(ImgDenoise_Init(filter.get(), &format), 0);
  const Bytes second = Denoised(filter, kSmall, frame);
  EXPECT_NE(second, first);
  EXPECT_NE(second, frame);

  format.biCompression = FourCc("YV12");
  EXPECT_EQ(ImgDenoise_Init(filter.get(), &format), 1);
  EXPECT_EQ(Denoised(filter, kSmall, frame), first);
}

TEST(Denoise, LeavesAloneWhatItCannotOrNeedNotFilter) {
  const Bytes frame = NoisyFrame(kSmall, 1);
  const Filter filter = MakeFilter(kSmall);
  const auto changes = [&](CImgDenoiseFilter* handle, int size, int stride) {
    Bytes copy = frame;
    ImgDenoise_Process(handle, copy.data(), size, stride);
    return copy != frame;
  };
  EXPECT_FALSE(changes(nullptr, kSmall.Size(), kSmall.stride));
  EXPECT_FALSE(changes(filter.get(), kSmall.Size() + 1, kSmall.stride));
  EXPECT_FALSE(changes(filter.get(), kSmall.Size(), kSmall.stride - 2));
  {
    // No frame has been filtered yet, so the denoiser still has to be allocated and the refusal
    // hits it. The expectation after this block shows that the filter recovers once memory is
    // available.
    const AllocationWatch watch(/*refuseFrom=*/sizeof(TimgFilterDenoise3dHQ));
    EXPECT_FALSE(changes(filter.get(), kSmall.Size(), kSmall.stride));
  }
  EXPECT_TRUE(changes(filter.get(), kSmall.Size(), kSmall.stride));

  // The header claims twice the height but the image size of the small frame, so the size check
  // passes although the picture would not fit in the buffer.
  BITMAPINFOHEADER understated = I420Format(kSmall.width, 2 * kSmall.height);
  understated.biSizeImage = kSmall.Size();
  ASSERT_EQ(ImgDenoise_Init(filter.get(), &understated), 1);
  EXPECT_FALSE(changes(filter.get(), kSmall.Size(), kSmall.stride));

  const Filter off = MakeFilter(kSmall);
  ImgDenoise_SetStrength(off.get(), 0);
  EXPECT_FALSE(changes(off.get(), kSmall.Size(), kSmall.stride));
  EXPECT_EQ(ImgDenoise_Init(nullptr, &understated), 0);
}

}  // namespace
}  // namespace YImageFilter
