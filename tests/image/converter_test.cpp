// The converter, through the flat interface.
#include <gmock/gmock.h>

#include <algorithm>
#include <array>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "image/image_library.h"
#include "platform/bitmap_format.h"
#include "tests/support/allocation_watch.h"
#include "tests/support/guarded_buffer.h"
#include "tests/support/test_picture.h"

namespace YImageFilter {
namespace {

using Bytes = std::vector<uint8_t>;
using Guard = GuardedBuffer::Guard;
using testing::Each;

// Gives each test its own converter. Init answers 1 or 0. Convert answers the number of rows, or,
// when NV12 or NV21 is on either side, libyuv's status, where 0 is success and -1 a refusal. A
// plain copy between equal formats answers rows even for NV12 and NV21.
class Converter : public testing::Test {
 protected:
  ~Converter() override { ImgConverter_Destroy(&converter_); }

  int Init(const BITMAPINFOHEADER& in, const BITMAPINFOHEADER& out, int flip = 0) {
    return ImgConverter_Init(converter_, &in, &out, flip);
  }

  int Convert(std::span<const uint8_t> src, int srcStride, std::span<uint8_t> dst, int dstStride) {
    return ImgConverter_Convert(converter_, src.data(), static_cast<int>(src.size()), srcStride,
                                dst.data(), dstStride);
  }

  Bytes Converted(const BITMAPINFOHEADER& in, const Bytes& frame, const BITMAPINFOHEADER& out,
                  int flip = 0) {
    Bytes result(FrameBytes(out));
    EXPECT_EQ(Init(in, out, flip), 1);
    Convert(frame, RowBytes(in), result, RowBytes(out));
    return result;
  }

  CImgConverter* converter_ = ImgConverter_Create();
};

// Every pair of formats

struct Format {
  std::string_view name;
  DWORD compression;
  int bitCount;
  // The samples of packed pixels in the order of memory, the fields of 16-bit RGB, or the order of
  // the chroma in 4:2:0.
  std::string_view layout;

  bool IsPlanar() const { return IsPlanar420(compression); }
  bool IsSemiPlanar() const { return IsSemiPlanar420(compression); }
  // Counts bytes without padding: 15 bits become 2 bytes, and the 12-bit formats give the luma
  // row. RowBytes differs for RGB, whose rows it pads to 4 bytes.
  int Stride(int width) const { return bitCount == 12 ? width : (bitCount + 7) / 8 * width; }
  int Size(int width, int height) const {
    return bitCount == 12 ? width * height * 3 / 2 : Stride(width) * height;
  }
};

constexpr Format kFormats[] = {
    {"I420", FourCc("I420"), 12, "UV"},   {"IYUV", FourCc("IYUV"), 12, "UV"},
    {"YV12", FourCc("YV12"), 12, "VU"},   {"NV12", FourCc("NV12"), 12, "UV"},
    {"NV21", FourCc("NV21"), 12, "VU"},   {"YUY2", FourCc("YUY2"), 16, "YUYV"},
    {"YUYV", FourCc("YUYV"), 16, "YUYV"}, {"V422", FourCc("V422"), 16, "YUYV"},
    {"UYVY", FourCc("UYVY"), 16, "UYVY"}, {"HDYC", FourCc("HDYC"), 16, "UYVY"},
    {"YVYU", FourCc("YVYU"), 16, "YVYU"}, {"RGB5", FourCc("RGB5"), 16, "555"},
    {"RGB6", FourCc("RGB6"), 16, "565"},  {"RGB15", BI_RGB, 15, "555"},
    {"RGB16", BI_BITFIELDS, 16, "565"},   {"RGB24", BI_RGB, 24, "BGR"},
    {"RGB32", BI_RGB, 32, "BGRx"},
};

// States what the converter is expected to do with two formats. HasRoute predicts the answer of
// Init, and Converts whether Convert writes anything. The two can disagree: YUY2 to UYVY is
// accepted by Init but converts nothing, while NV12 to NV12 is refused by Init and still copied.
struct Pair {
  const Format& in;
  const Format& out;
  int flip;

  bool UsesLibyuv() const { return in.IsSemiPlanar() || out.IsSemiPlanar(); }
  // Compares addresses, so in and out must refer to elements of kFormats. I420 to IYUV therefore
  // counts as a conversion, which drops an odd last row, and not as a copy.
  bool IsCopy() const { return &in == &out && !flip; }
  bool HasRoute() const { return !UsesLibyuv() || in.IsPlanar() || out.IsPlanar(); }
  bool Converts() const {
    const auto deepRgb = [](const Format& format) { return format.bitCount >= 24; };
    return IsCopy() || in.IsPlanar() || out.IsPlanar() || (deepRgb(in) && out.layout == "YUYV") ||
           (deepRgb(out) && (in.layout == "YUYV" || in.layout == "UYVY"));
  }
};

class EveryPair : public Converter {
 protected:
  // Runs the check on 17 x 17 formats, with and without flip, which makes 578 pairs. An ASSERT in
  // the check leaves just the lambda, so HasFailure is what ends the loops at the first bad pair.
  template <typename Check>
  static void ForEachPair(Check check) {
    for (const Format& in : kFormats) {
      for (const Format& out : kFormats) {
        for (const int flip : {0, 1}) {
          SCOPED_TRACE(testing::Message() << in.name << " to " << out.name << ", flip " << flip);
          check(Pair{in, out, flip});
          if (HasFailure()) return;
        }
      }
    }
  }

  void Prepare(const Pair& pair, int width, int height) {
    EXPECT_EQ(
        Init(MakeBitmapFormat(pair.in.compression, pair.in.bitCount, width, height),
             MakeBitmapFormat(pair.out.compression, pair.out.bitCount, width, height), pair.flip),
        pair.HasRoute());
  }
};

// Frames without any padding, so that a byte too far leaves the buffer.
TEST_F(EveryPair, StaysInsideFramesOfAwkwardSizes) {
  constexpr size_t kLargest = 2040 * 7 * 4;
  // The first pass puts the end of each frame against the guard and the second its start, so
  // overruns in either direction fault. The source is write-protected as well.
  for (const Guard guard : {Guard::kAfter, Guard::kBefore}) {
    GuardedBuffer source(kLargest, guard);
    source.MakeReadOnly();
    const GuardedBuffer target(kLargest, guard);
    const auto atTheGuard = [&](const GuardedBuffer& buffer, size_t size) {
      return std::span(guard == Guard::kAfter ? buffer.end() - size : buffer.begin(), size);
    };
    ForEachPair([&](const Pair& pair) {
      // Odd widths split a chroma pair, 638 leaves 2 pixels after blocks of 4, and 2040 leaves 8
      // after blocks of 16.
      for (const int width : {1, 2, 10, 17, 33, 638, 2040}) {
        for (const int height : {1, 2, 7}) {
          Prepare(pair, width, height);
          const int result =
              Convert(atTheGuard(source, pair.in.Size(width, height)), pair.in.Stride(width),
                      atTheGuard(target, pair.out.Size(width, height)), pair.out.Stride(width));
          // Conversions drop an odd last row, so 7 gives 6 and 1 gives 0; a copy keeps it.
          const int rows = pair.IsCopy() ? height : height & ~1;
          const bool countsRows = pair.Converts() && (pair.IsCopy() || !pair.UsesLibyuv());
          // libyuv's status, where no route is a refusal and not a success.
          const int status = pair.HasRoute() ? 0 : -1;
          // Three kinds of answer are possible: rows for copies and engine conversions, libyuv's
          // status for other pairs with NV12 or NV21, and 0 for pairs that Init accepts but the
          // engine does not convert.
          ASSERT_EQ(result, countsRows          ? rows
                            : pair.UsesLibyuv() ? status
                                                : 0)
              << width << " x " << height;
        }
      }
    });
  }
}

// Callers size their buffers by these two functions, from headers that come from outside.
TEST_F(Converter, RowBytesAndFrameBytesHoldAFrameWhoseBitCountIsTooLow) {
  constexpr int kWidth = 64;
  const Bytes source(kWidth * 2 * 3 / 2);
  for (const Format& format : kFormats) {
    SCOPED_TRACE(format.name);
    // FourCC codes are far larger numbers than BI_BITFIELDS. Their headers get a bit count of 0
    // here, so the sizes have to follow from the code itself; a size computed from that bit count
    // would be 0 and the caller's buffer too small.
    const bool isFourCc = format.compression > BI_BITFIELDS;
    const BITMAPINFOHEADER out =
        MakeBitmapFormat(format.compression, isFourCc ? 0 : format.bitCount, kWidth, 2);
    ASSERT_EQ(RowBytes(out), format.Stride(kWidth));
    ASSERT_EQ(FrameBytes(out), format.Size(kWidth, 2));
    ASSERT_EQ(Init(I420Format(kWidth, 2), out), 1);
    const GuardedBuffer result(FrameBytes(out));
    EXPECT_EQ(Convert(source, kWidth, result, RowBytes(out)), format.IsSemiPlanar() ? 0 : 2);
  }
}

struct Colour {
  uint8_t y, u, v, red, green, blue;
};

// The red, green and blue values are multiples of 8, so fields of 5 and 6 bits hold them exactly:
// 224 / 8 = 28, and 28 * 8 = 224.
constexpr Colour kOrange = {148, 79, 172, 224, 136, 56};
constexpr Colour kTeal = {110, 150, 83, 40, 136, 152};

// Four rows, two of one colour above two of another. The width is even.
class TwoColourFrame {
 public:
  TwoColourFrame(const Format& format, int width, Colour top, Colour bottom) : format_(format) {
    // Top and bottom mean halves of the picture. RGB is stored from the bottom row up, so the
    // colours change places there. Two rows of each colour keep a 4:2:0 chroma row within one
    // colour.
    if (IsRgb(format.compression)) std::swap(top, bottom);
    for (const Colour& colour : {top, top, bottom, bottom}) {
      Append(format.bitCount == 12 ? "Y" : format.layout, format.Stride(width), colour);
    }
    const auto appendChroma = [&](std::string_view layout, int rowBytes) {
      Append(layout, rowBytes, top);
      Append(layout, rowBytes, bottom);
    };
    if (format.IsSemiPlanar()) appendChroma(format.layout, width);
    if (format.IsPlanar()) {
      appendChroma(format.layout.substr(0, 1), width / 2);
      appendChroma(format.layout.substr(1, 1), width / 2);
    }
  }

  const Bytes& bytes() const { return bytes_; }

  // In levels of 8 bits.
  int LargestDifference(const Bytes& other) const {
    // Green spans both bytes of a 16-bit pixel, so comparing those bytes singly would not measure
    // a difference in colour.
    const size_t step = IsWord(format_.layout) ? 2 : 1;
    int largest = 0;
    for (size_t i = 0; i < bytes_.size(); i += step) {
      if (format_.layout == "BGRx" && i % 4 == 3) continue;
      const auto ours = Levels(&bytes_[i]), theirs = Levels(&other[i]);
      for (const int c : {0, 1, 2}) largest = std::max(largest, std::abs(ours[c] - theirs[c]));
    }
    return largest;
  }

 private:
  static bool IsWord(std::string_view layout) { return layout[0] == '5'; }

  void Append(std::string_view layout, size_t count, const Colour& c) {
    const int word = layout == "555" ? c.red / 8 << 10 | c.green / 8 << 5 | c.blue / 8
                                     : c.red / 8 << 11 | c.green / 4 << 5 | c.blue / 8;
    const int values[] = {c.y, c.u, c.v, c.red, c.green, c.blue, 0, word & 0xFF, word >> 8};
    if (IsWord(layout)) layout = "lh";
    for (size_t i = 0; i < count; ++i) {
      // A letter's position in the string is the index of its value above, so the two lists must
      // keep the same order; l and h pick the low and high byte of the word.
      bytes_.push_back(values[std::string_view("YUVRGBxlh").find(layout[i % layout.size()])]);
    }
  }

  // Unpacks a word into levels of 8 bits: in 555, 0x7227 gives 224, 136, 56. In other layouts one
  // byte is one sample, and the two spare entries are 0 on both sides of the comparison.
  std::array<int, 3> Levels(const uint8_t* at) const {
    if (!IsWord(format_.layout)) return {*at};
    const int word = at[0] | at[1] << 8;
    if (format_.layout == "555") return {word >> 7 & 0xF8, word >> 2 & 0xF8, word << 3 & 0xF8};
    return {word >> 8 & 0xF8, word >> 3 & 0xFC, word << 3 & 0xF8};
  }

  const Format& format_;
  Bytes bytes_;
};

TEST_F(EveryPair, KeepsTheColoursInPlaceOrWritesNothingAndNeverAllocates) {
  constexpr int kWidth = 74;
  ForEachPair([&](const Pair& pair) {
    const TwoColourFrame source(pair.in, kWidth, kOrange, kTeal);
    const TwoColourFrame expected(pair.out, kWidth, pair.flip ? kTeal : kOrange,
                                  pair.flip ? kOrange : kTeal);
    // 0xFF marks untouched output: a pair that does not convert must leave all of it.
    Bytes result(expected.bytes().size(), 0xFF);
    Prepare(pair, kWidth, 4);
    {
      const AllocationWatch watch;
      Convert(source.bytes(), pair.in.Stride(kWidth), result, pair.out.Stride(kWidth));
      EXPECT_EQ(watch.Count(), 0u);
    }
    if (pair.Converts()) {
      // One step of a 5-bit field is 8 levels, so 16-bit RGB gets a tolerance of 8.
      EXPECT_LE(expected.LargestDifference(result), pair.out.layout[0] == '5' ? 8 : 4);
    } else {
      EXPECT_THAT(result, Each(0xFF));
    }
  });
}

// Routes

constexpr int kWidth = 82;
constexpr int kHeight = 60;
// An RGB24 row of 82 pixels takes 246 bytes and is padded to 248, and a chroma row has 41 samples,
// so the tests below meet both row padding and an odd chroma width.
constexpr BITMAPINFOHEADER kRgb24 = MakeBitmapFormat(BI_RGB, 24, kWidth, kHeight);
constexpr BITMAPINFOHEADER kI420 = I420Format(kWidth, kHeight);
constexpr BITMAPINFOHEADER kNv12 = MakeBitmapFormat(FourCc("NV12"), 12, kWidth, kHeight);

TEST_F(Converter, AGrabbedFrameComesOutUprightAndTrue) {
  const Bytes i420 = Converted(kRgb24, MovingPictureRgb(kWidth, kHeight, 3), kI420);
  EXPECT_EQ(WrongCornersI420(i420, kWidth, kHeight), "");
  EXPECT_GT(Psnr(i420, MovingPictureI420(kWidth, kHeight, 3)), 35);
}

TEST_F(Converter, RgbIsWrittenBottomUpWhateverTheSignOfItsHeight) {
  const Bytes rgb = Converted(kI420, MovingPictureI420(kWidth, kHeight, 0),
                              MakeBitmapFormat(BI_RGB, 24, kWidth, -kHeight));
  EXPECT_EQ(WrongCornersRgb(rgb, kWidth, kHeight), "");
}

TEST_F(Converter, ANewInitReplacesTheRouteAndARepeatedOneKeepsIt) {
  const Bytes picture = MovingPictureI420(kWidth, kHeight, 0);
  // The route goes from libyuv to the engine, then changes by flip alone, then returns to libyuv.
  // NV12 merely rearranges the I420 samples, so the round trip must give back the picture byte for
  // byte.
  const Bytes nv12 = Converted(kI420, picture, kNv12);
  const Bytes rgb = Converted(kI420, picture, kRgb24);
  EXPECT_EQ(WrongCornersRgb(rgb, kWidth, kHeight), "");
  EXPECT_NE(Converted(kI420, picture, kRgb24, 1), rgb);
  EXPECT_EQ(Converted(kNv12, nv12, kI420), picture);

  const AllocationWatch watch;
  EXPECT_EQ(Init(kNv12, kI420), 1);
  EXPECT_EQ(watch.Count(), 0u);
}

TEST_F(Converter, ARefusedInitStaysRefusedAndConvertsNothing) {
  // Refused are empty headers, NV12 without a planar partner, a code without a converter, 8-bit
  // RGB, a planar output of negative height, a zero width or height, and sizes that differ. In the
  // last case YUY2 needs 2 * 2^29 * 2 = 2^31 bytes, one more than a 32-bit int can hold.
  const std::pair<BITMAPINFOHEADER, BITMAPINFOHEADER> cases[] = {
      {{}, {}},
      {kNv12, kRgb24},
      {MakeBitmapFormat(FourCc("MJPG"), 24, kWidth, kHeight), kI420},
      {kI420, MakeBitmapFormat(BI_RGB, 8, kWidth, kHeight)},
      {MakeBitmapFormat(BI_RGB, 24, kWidth, -kHeight), I420Format(kWidth, -kHeight)},
      {I420Format(0, kHeight), kRgb24},
      {I420Format(kWidth, 0), I420Format(kWidth, 0)},
      {kNv12, I420Format(kWidth, -kHeight)},
      {kRgb24, I420Format(kWidth - 2, kHeight)},
      {kI420, I420Format(kWidth, kHeight - 2)},
      {MakeBitmapFormat(FourCc("YUY2"), 16, 1 << 29, 2), I420Format(1 << 29, 2)},
  };
  const Bytes source(kRgb24.biSizeImage, 1);
  Bytes result(kRgb24.biSizeImage);
  for (const auto& pair : cases) {
    SCOPED_TRACE(&pair - cases);
    const auto& [in, out] = pair;
    EXPECT_EQ(Init(in, out), 0);
    // The second call catches refused formats that were remembered and are then taken for an
    // unchanged route.
    EXPECT_EQ(Init(in, out), 0);
    // Where libyuv would answer, 0 is a success, and the refusal is its own.
    const bool libyuvPair = IsSemiPlanar420(in.biCompression) || IsSemiPlanar420(out.biCompression);
    EXPECT_EQ(Convert(source, RowBytes(in), result, RowBytes(out)), libyuvPair ? -1 : 0);
    EXPECT_EQ(std::ranges::count(result, 0), std::ssize(result));
    // Leaves a working route behind, so the next refusal has to remove it and not merely fail to
    // add one.
    ASSERT_EQ(Init(kRgb24, kI420), 1);
  }
}

TEST_F(Converter, InitWithoutMemoryFailsAndCanBeTriedAgain) {
  const Bytes frame(kNv12.biSizeImage, 0x80);
  Bytes result(kI420.biSizeImage);
  for (const BITMAPINFOHEADER& in : {kRgb24, kNv12}) {
    SCOPED_TRACE(in.biCompression);
    int init = 1;
    {
      // The answer is checked after this scope, because a failing expectation needs memory for its
      // own message, and the last Init needs it for the route.
      const AllocationWatch noMemory(1);
      init = Init(in, kI420);
    }
    EXPECT_EQ(init, 0);
    // Without a route nothing is converted, and the answer is a refusal in either route's terms.
    const int refusal = Convert(frame, RowBytes(in), result, kWidth);
    EXPECT_TRUE(in.biCompression == kNv12.biCompression ? refusal == -1 : refusal == 0) << refusal;
    EXPECT_EQ(std::ranges::count(result, 0), std::ssize(result));
    // The failed attempt must not count as the current route, or this call would keep a route that
    // was never built.
    EXPECT_EQ(Init(in, kI420), 1);
  }
}

TEST_F(Converter, AFrameThatIsTooShortIsNotRead) {
  Bytes result(kRgb24.biSizeImage);
  const int lastRowPadding = RowBytes(kRgb24) - 3 * kWidth;
  // The last row may lack its 2 bytes of padding: 248 * 60 - 2 bytes are accepted, and with one
  // byte less the whole frame is refused.
  const GuardedBuffer rgb(kRgb24.biSizeImage - lastRowPadding);
  ASSERT_EQ(Init(kRgb24, kI420), 1);
  EXPECT_EQ(Convert(rgb, RowBytes(kRgb24), result, kWidth), kHeight);
  EXPECT_EQ(Convert(std::span(rgb).subspan(1), RowBytes(kRgb24), result, kWidth), 0);

  const GuardedBuffer i420(kI420.biSizeImage - 1);
  for (const BITMAPINFOHEADER& out : {kRgb24, kI420}) {
    ASSERT_EQ(Init(kI420, out), 1);
    EXPECT_EQ(Convert(i420, kWidth, result, 3 * kWidth), 0);
  }
}

// A stride too narrow for the luma ends the luma after the chroma planes, which still lie inside
// the buffer. The buffer ends at the guard, so a read too far faults.
TEST_F(Converter, APlanarFrameIsRefusedWhenAnyOfItsPlanesLeavesTheBuffer) {
  constexpr int kWide = 640;
  constexpr int kTall = 480;
  // With stride 1 the last luma row starts at 479 and ends at 1119, beyond the 800 bytes, while
  // chroma that starts at 480 with a halved stride of 0 ends at exactly 800. Checking just the end
  // of the last plane would let this frame through.
  const std::pair<int, int> stridesAndSizes[] = {{0, kWide / 2}, {1, 800}};
  for (const DWORD compression : {FourCc("I420"), FourCc("YV12"), FourCc("IYUV")}) {
    const BITMAPINFOHEADER in = MakeBitmapFormat(compression, 12, kWide, kTall);
    // Through the engine and through the copy between strides.
    for (const BITMAPINFOHEADER& out : {MakeBitmapFormat(BI_RGB, 24, kWide, kTall), in}) {
      ASSERT_EQ(Init(in, out), 1);
      for (const auto& [stride, size] : stridesAndSizes) {
        SCOPED_TRACE(testing::Message() << std::hex << compression << std::dec << " to "
                                        << out.biBitCount << " bits, stride " << stride);
        const GuardedBuffer frame(size);
        Bytes result(FrameBytes(out), '.');
        EXPECT_EQ(Convert(frame, stride, result, RowBytes(out)), 0);
        EXPECT_THAT(result, Each('.'));
      }
    }
  }
}

// What the grabber and the video processor hand over: rows padded to 4 bytes, the padding of the
// last row cut off, a camera's image size beyond the picture, and a planar luma padded by the
// camera. Each buffer ends at the guard.
TEST_F(Converter, ACallersFrameConvertsWhetherItsRowsOrItsSizeArePadded) {
  const BITMAPINFOHEADER yuy2 = MakeBitmapFormat(FourCc("YUY2"), 16, kWidth, kHeight);
  const int rgbStride = RowBytes(kRgb24);
  // Each case must convert all 60 rows. Where the size is cut by 48 - 41 = 7 bytes, the padding
  // after the last chroma row is absent, which no sample needs.
  const struct {
    BITMAPINFOHEADER in, out;
    int stride;
    int size;
  } cases[] = {
      {kRgb24, kI420, rgbStride, rgbStride * kHeight},
      {kRgb24, kI420, rgbStride, rgbStride * kHeight - (rgbStride - 3 * kWidth)},
      {kRgb24, kI420, rgbStride, rgbStride * kHeight + 4096},
      {yuy2, kI420, 2 * kWidth, 2 * kWidth * kHeight + 512},
      {kI420, kRgb24, kWidth, kWidth * kHeight * 3 / 2},
      {kI420, kRgb24, kWidth, kWidth * kHeight * 3 / 2 + 1000},
      {kI420, kRgb24, 96, 96 * kHeight * 3 / 2},
      {kI420, kRgb24, 96, 96 * kHeight * 3 / 2 - (48 - kWidth / 2)},
      {kI420, kI420, 96, 96 * kHeight * 3 / 2},
  };
  for (const auto& [in, out, stride, size] : cases) {
    SCOPED_TRACE(testing::Message() << "stride " << stride << ", size " << size);
    ASSERT_EQ(Init(in, out), 1);
    const GuardedBuffer frame(size);
    Bytes result(FrameBytes(out));
    EXPECT_EQ(Convert(frame, stride, result, RowBytes(out)), kHeight);
  }
}

// On the way from planar 4:2:0 to NV12 or NV21 the rows are read by the caller's stride. The frame
// holds as many bytes as the stride claims, and a read too far would cross the guard.
TEST_F(Converter, AStrideShorterThanTheRowsIsRefused) {
  // The first frame holds 80 * 60 * 3 / 2 = 7200 bytes, just what its stride asks for, so the size
  // alone reveals nothing; the stride has to be compared with the 82 bytes of a row. The stride of
  // 0 comes with an empty buffer.
  const struct {
    int stride;
    Guard guard;
  } cases[] = {{kWidth - 2, Guard::kAfter}, {0, Guard::kAfter}, {-kWidth, Guard::kBefore}};
  for (const DWORD compression : {FourCc("NV12"), FourCc("NV21")}) {
    ASSERT_EQ(Init(kI420, MakeBitmapFormat(compression, 12, kWidth, kHeight)), 1);
    for (const auto& [stride, guard] : cases) {
      SCOPED_TRACE(stride);
      const GuardedBuffer i420(std::abs(stride) * kHeight * 3 / 2, guard);
      Bytes result(kNv12.biSizeImage, '.');
      EXPECT_EQ(Convert(i420, stride, result, kWidth), -1);
      EXPECT_THAT(result, Each('.'));
    }
  }
}

// A frame starts at the pointer, so rows that walked upwards from it would leave it at once.
TEST_F(Converter, ANegativeSourceStrideIsRefusedByTheEngineAndTheCopy) {
  const struct {
    BITMAPINFOHEADER in, out;
    int dstStride;
  } cases[] = {{kRgb24, kI420, kWidth},
               {kI420, kRgb24, RowBytes(kRgb24)},
               {kRgb24, kRgb24, RowBytes(kRgb24) + 4}};
  for (const auto& [in, out, dstStride] : cases) {
    SCOPED_TRACE(&dstStride - &cases[0].dstStride);
    ASSERT_EQ(Init(in, out), 1);
    const GuardedBuffer frame(FrameBytes(in), Guard::kBefore);
    Bytes result(FrameBytes(out) * 2, '.');
    EXPECT_EQ(Convert(frame, -RowBytes(in), result, dstStride), 0);
    EXPECT_THAT(result, Each('.'));
  }
}

TEST_F(Converter, APictureUnderAPaddedHeaderIsReadWithinItself) {
  // Devices that state a padded image size may send the picture alone; the size given is the
  // frame's, and the header's is not read.
  const BITMAPINFOHEADER formats[] = {kRgb24, MakeBitmapFormat(FourCc("YUY2"), 16, kWidth, kHeight),
                                      kNv12, kI420};
  for (BITMAPINFOHEADER in : formats) {
    SCOPED_TRACE(in.biCompression);
    // Made before the header's size grows, so the guard sits at the end of the real picture.
    const GuardedBuffer frame(in.biSizeImage);
    in.biSizeImage += 4096;
    Bytes result(kI420.biSizeImage);
    // A planar frame is converted only with a flip.
    ASSERT_EQ(Init(in, kI420, IsPlanar420(in.biCompression) ? 1 : 0), 1);
    const int answer = Convert(frame, RowBytes(in), result, kWidth);
    EXPECT_TRUE(IsSemiPlanar420(in.biCompression) ? answer == 0 : answer > 0) << answer;
  }
}

TEST_F(Converter, ACopyBetweenStridesGoesPlaneByPlane) {
  // Takes a frame of two rows, one character per byte. The answer of Init is not checked, because
  // NV21 to itself has no route and is copied all the same.
  const auto copy = [&](DWORD compression, int bitCount, int width, std::string_view frame,
                        int srcStride, int dstStride) {
    const BITMAPINFOHEADER format = MakeBitmapFormat(compression, bitCount, width, 2);
    Init(format, format);
    Bytes result(frame.size() * dstStride / srcStride, '.');
    EXPECT_EQ(Convert(Bytes(frame.begin(), frame.end()), srcStride, result, dstStride), 2);
    return std::string(result.begin(), result.end());
  };
  // Planar chroma uses half the stride, here 2 to 3, while NV21 below keeps the full stride for
  // its pairs.
  EXPECT_EQ(copy(FourCc("I420"), 12, 4, "abcdefghUUVV", 4, 6), "abcd..efgh..UU.VV.");
  EXPECT_EQ(copy(FourCc("YV12"), 12, 4, "abcd--efgh--VV-UU-", 6, 4), "abcdefghVVUU");
  EXPECT_EQ(copy(FourCc("NV21"), 12, 4, "abcdefghVUVU", 4, 6), "abcd..efgh..VUVU..");
  EXPECT_EQ(copy(BI_RGB, 24, 1, "abc-def-", 4, 3), "abcdef");
  EXPECT_EQ(copy(BI_RGB, 15, 2, "abcdefgh", 4, 5), "abcd.efgh.");
  // With equal strides the padding is copied too; the earlier case with a destination stride of 3
  // drops it.
  EXPECT_EQ(copy(BI_RGB, 24, 1, "abc-def-", 4, 4), "abc-def-");
}

TEST_F(Converter, InPlaceGivesUnpaddedRowsAndAllocatesOnce) {
  const Bytes picture = MovingPictureI420(kWidth, kHeight, 0);
  // The order matters: the first in-place call allocates once, and the second has to manage with
  // the memory the converter kept, although its output is larger.
  for (const int bitCount : {15, 24}) {
    const int stride = (bitCount + 7) / 8 * kWidth;
    ASSERT_EQ(Init(kI420, MakeBitmapFormat(BI_RGB, bitCount, kWidth, kHeight)), 1);
    Bytes expected(stride * kHeight);
    Convert(picture, kWidth, expected, stride);

    // Sized for the RGB output, which exceeds the I420 frame placed at its start: for 15 bits, 164
    // * 60 = 9840 bytes against 7380.
    const GuardedBuffer buffer(expected.size());
    std::ranges::copy(picture, buffer.begin());
    {
      const AllocationWatch watch;
      EXPECT_EQ(ImgConverter_ConvertInPlace(converter_, buffer.data(), picture.size(), kWidth),
                kHeight);
      EXPECT_EQ(watch.Count(), bitCount == 15 ? 1u : 0u);
    }
    EXPECT_EQ(buffer.Bytes(), expected);
  }
}

TEST_F(Converter, InPlaceLeavesTheBufferAloneForEqualFormatsOrWithoutMemory) {
  GuardedBuffer buffer(kRgb24.biSizeImage);
  buffer.MakeReadOnly();
  // Init still succeeds under this limit, which is the size of the frame, but the in-place
  // conversion cannot get its memory and answers 0 without writing. Equal formats need none and
  // answer the full height.
  const AllocationWatch noMemory(buffer.size());
  ASSERT_EQ(Init(kRgb24, kRgb24), 1);
  EXPECT_EQ(ImgConverter_ConvertInPlace(converter_, buffer.data(), buffer.size(), RowBytes(kRgb24)),
            kHeight);
  ASSERT_EQ(Init(kRgb24, kI420), 1);
  EXPECT_EQ(ImgConverter_ConvertInPlace(converter_, buffer.data(), buffer.size(), RowBytes(kRgb24)),
            0);
}

TEST(ConverterHandle, NullIsToleratedAndDestroyLeavesTheHandle) {
  uint8_t frame[6] = {};
  CImgConverter* handle = nullptr;
  EXPECT_EQ(ImgConverter_Init(handle, &kRgb24, &kI420, 0), 0);
  EXPECT_EQ(ImgConverter_Convert(handle, frame, 6, 2, frame, 2), 0);
  EXPECT_EQ(ImgConverter_ConvertInPlace(handle, frame, 6, 2), 0);
  ImgConverter_Destroy(&handle);

  handle = ImgConverter_Create();
  // Destroy does not clear the caller's pointer, which afterwards refers to a converter that is
  // gone and must not be used again.
  ImgConverter_Destroy(&handle);
  EXPECT_NE(handle, nullptr);
}

}  // namespace
}  // namespace YImageFilter
