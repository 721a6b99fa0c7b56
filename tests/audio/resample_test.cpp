#include <gmock/gmock.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>

#include "audio/resample/audio_resample.h"
#include "audio/resample/filter_design.h"
#include "audio/resample/resample_stream.h"
#include "tests/support/allocation_watch.h"
#include "tests/support/guarded_buffer.h"
#include "tests/support/test_sound.h"

namespace YRESAMPLE {
namespace {

constexpr int kHalfLength = 32;

Samples Resample(const Samples& in, uint32_t from, uint32_t to) {
  CAudioResample resampler;
  EXPECT_TRUE(resampler.Init(from, to));
  const GuardedBuffer out(resampler.OutputBytesFor(in.size() * 2));
  EXPECT_EQ(resampler.Stream(BytesOf(in), out.data()), out.size());
  return SamplesFrom(out.Bytes());
}

TEST(ApproximateRatio, FindsTheLowestTermsOrTheClosestWithinBounds) {
  constexpr int32_t kLarge = 0xFFFFFFF;
  constexpr double kPi = std::numbers::pi;
  EXPECT_EQ(ApproximateRatio(16000.0 / 44100, kLarge, kLarge, 0), (Fraction{160, 441}));
  EXPECT_EQ(ApproximateRatio(191999.0 / 16000, kLarge, kLarge, 0), (Fraction{191999, 16000}));
  EXPECT_EQ(ApproximateRatio(-0.75, kLarge, kLarge, 0), (Fraction{-3, 4}));
  EXPECT_EQ(ApproximateRatio(0, kLarge, kLarge, 0), (Fraction{0, 1}));
  EXPECT_EQ(ApproximateRatio(kPi, kLarge, kLarge, 1e-6), (Fraction{355, 113}));
  EXPECT_EQ(ApproximateRatio(kPi, kLarge, 100, 0), (Fraction{311, 99}));
  EXPECT_EQ(ApproximateRatio(kPi, 160, kLarge, 0), (Fraction{22, 7}));
}

TEST(CPolyphaseResampler, TheQualityAndTheRatioChooseTheFilter) {
  EXPECT_EQ(CPolyphaseResampler(2, -1).GetHalfLength(), 41);
  EXPECT_EQ(CPolyphaseResampler(0.25, 0).GetHalfLength(), 64);
  EXPECT_EQ(CPolyphaseResampler(2, 1).GetHalfLength(), 32);
  EXPECT_EQ(CPolyphaseResampler(2, 9).GetHalfLength(), 24);
  for (const double ratio : {0.0, -3.0, std::nan("")}) {
    Fraction factors = {};
    CPolyphaseResampler(ratio, 1).GetUpDown(&factors.numerator, &factors.denominator);
    EXPECT_EQ(factors, (Fraction{1, 1}));
  }
}

TEST(CAudioResample, WholeMultiplesPassTheInputThroughDelayed) {
  const Samples in = SyntheticSpeech(8000, 100);
  for (const uint32_t factor : {1, 2, 6}) {
    const Samples out = Resample(in, 8000, 8000 * factor);
    ASSERT_EQ(out.size(), in.size() * factor);
    for (size_t n = kHalfLength; n < in.size(); ++n) {
      ASSERT_EQ(out[n * factor], in[n - kHalfLength]) << factor << " " << n;
    }
  }
}

TEST(CAudioResample, AToneComesOutAsIfSampledAtTheNewRate) {
  for (const auto& [from, to] : {std::pair{44100, 16000},
                                 {48000, 16000},
                                 {11025, 16000},
                                 {16000, 44100},
                                 {16000, 48000},
                                 {16000, 8000}}) {
    const Samples out = Resample(Tone(1000, from, 100), from, to);
    ASSERT_NEAR(out.size(), to / 10, 1);
    for (size_t n = out.size() / 2; n < out.size(); ++n) {
      const double seconds = static_cast<double>(n) / to - static_cast<double>(kHalfLength) / from;
      ASSERT_NEAR(out[n], 10000 * std::sin(2 * std::numbers::pi * 1000 * seconds), 3)
          << from << " " << to;
    }
  }
}

TEST(CAudioResample, RemovesWhatWouldAliasAndSaturatesOvershoot) {
  const Samples alias = Resample(Tone(12000, 44100, 100, 32000), 44100, 16000);
  EXPECT_LT(Rms(std::span(alias).subspan(100)), 5);

  Samples step(100, INT16_MIN);
  step.resize(200, INT16_MAX);
  const Samples out = Resample(step, 8000, 16000);
  const size_t edge = 2 * (100 + kHalfLength) - 1;
  EXPECT_EQ(out[edge - 2], INT16_MIN);
  EXPECT_EQ(out[edge + 2], INT16_MAX);
}

TEST(CAudioResample, ProcessRefusesAllButWholeGroupsAndConsumesNothingThen) {
  CAudioResample resampler;
  const Samples in = SyntheticSpeech(44100, 100);
  Samples out(2000);
  EXPECT_FALSE(resampler.Init(0, 16000));
  EXPECT_FALSE(resampler.Init(44100, 0));
  EXPECT_EQ(resampler.Process(in.data(), 1764, out.data(), 640), 0u);

  ASSERT_TRUE(resampler.Init(44100, 16000));
  EXPECT_DOUBLE_EQ(resampler.GetRatio(), 160.0 / 441);
  EXPECT_EQ(resampler.Process(in.data(), 1762, out.data(), 4000), 0u);
  EXPECT_EQ(resampler.Process(in.data(), 1764, out.data(), 638), 0u);
  EXPECT_EQ(resampler.Process(in.data(), 8820, out.data(), 4000), 0u);
  EXPECT_EQ(resampler.Process(nullptr, 1764, out.data(), 640), 0u);
  EXPECT_EQ(resampler.Process(in.data(), 1764, out.data(), 640), 640u);
  EXPECT_EQ(resampler.Process(&in[882], 7056, &out[320], 2560), 2560u);
  out.resize(1600);
  EXPECT_EQ(out, Resample(in, 44100, 16000));

  const AllocationWatch watch(/*refuseFrom=*/1000000);
  EXPECT_FALSE(resampler.Init(44101, 16000));
  EXPECT_EQ(resampler.Process(in.data(), 1764, out.data(), 640), 0u);
}

TEST(CAudioResample, AStreamIsTheSameHoweverItIsCut) {
  std::mt19937 random;
  for (const uint32_t from : {11025, 44100, 48000}) {
    const Samples in = SyntheticSpeech(from, 200);
    CAudioResample resampler;
    ASSERT_TRUE(resampler.Init(from, 16000));
    std::vector<uint8_t> out;
    for (std::span<const uint8_t> rest = BytesOf(in); !rest.empty();) {
      const size_t bytes = std::min<size_t>(random() % 40, rest.size());
      const size_t foretold = resampler.OutputBytesFor(bytes);
      uint8_t piece[100];
      ASSERT_EQ(resampler.Stream(rest.first(bytes), piece), foretold);
      out.insert(out.end(), piece, piece + foretold);
      rest = rest.subspan(bytes);
    }
    EXPECT_EQ(SamplesFrom(out), Resample(in, from, 16000)) << from;
  }
}

TEST(ResampleStream, IsTheSameHoweverItIsCutAndFeedsWholeGroupsOfABlockAtMost) {
  std::mt19937 random;
  for (const auto& [from, to] : {std::pair{11025, 16000},
                                 {44100, 16000},
                                 {176400, 16000},
                                 {24010, 16000},
                                 {16000, 11025},
                                 {16000, 192000}}) {
    SCOPED_TRACE(from + to);
    const Samples in = SyntheticSpeech(from, 300);
    ResampleStream stream;
    ASSERT_TRUE(stream.Init(from, to));
    std::vector<uint8_t> out;
    for (std::span<const uint8_t> rest = BytesOf(in); !rest.empty();) {
      const size_t bytes = std::min<size_t>(random() % 9000, rest.size());
      const size_t foretold = stream.OutputBytesFor(bytes);
      const GuardedBuffer piece(foretold);
      ASSERT_EQ(stream.Convert(rest.first(bytes), piece.data()), foretold);
      out.insert(out.end(), piece.data(), piece.end());
      rest = rest.subspan(bytes);
    }

    // All at once through the core, which knows no block limit.
    int32_t up = 0;
    int32_t down = 0;
    CPolyphaseResampler core(static_cast<double>(to) / from, 1);
    core.GetUpDown(&up, &down);
    const size_t groups = in.size() / down;
    Samples whole(groups * up);
    ASSERT_EQ(core.Process(in.data(), groups * down, whole.data(), whole.size()), whole.size());
    EXPECT_EQ(SamplesFrom(out), whole);
  }
}

TEST(ResampleStream, ServesOnlyRatiosWhoseGroupFitsABlock) {
  const struct {
    uint32_t from, to;
    bool served;
  } kCases[] = {{44100, 16000, true},  {16000, 16000, true},  {16000, 22254, false},
                {44101, 16000, false}, {16000, 44101, false}, {0, 16000, false}};
  for (const auto& c : kCases) {
    EXPECT_EQ(ResampleStream::Serves(c.from, c.to), c.served) << c.from << " " << c.to;
    ResampleStream stream;
    EXPECT_EQ(stream.Init(c.from, c.to), c.served) << c.from << " " << c.to;
    uint8_t out[16];
    EXPECT_EQ(stream.Convert(std::span(out).first(4), out), c.served && c.from == c.to ? 4u : 0u);
  }
}

}  // namespace
}  // namespace YRESAMPLE
