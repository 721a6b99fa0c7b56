/*
 * Tests the converter between planar and semi-planar 4:2:0 and from I420 to RGB. Most tests write
 * a frame as a string, with one letter per sample, so the expected output shows where each sample
 * went and which bytes were left alone. Init decides whether a pair of formats can be served, and
 * Convert then checks the buffers of each call; the helper reports the two kinds of failure with
 * different words.
 */
#include "image/libyuv_converter.h"

#include <gmock/gmock.h>

#include <string>
#include <string_view>

#include "platform/bitmap_format.h"
#include "tests/support/guarded_buffer.h"
#include "tests/support/test_picture.h"

namespace YImageFilter {
namespace {

struct Side {
  BITMAPINFOHEADER format;
  int stride;
};

// The padding widens the stride only, not the picture described by the header.
Side Frame420(const char (&name)[5], int width, int height, int padding = 0) {
  return {MakeBitmapFormat(FourCc(name), 12, width, height), width + padding};
}

// Samples are letters, and a dot is a byte that was not written.
std::string Converted(const Side& in, std::string_view frame, const Side& out, int flip = 0) {
  TlibyuvConverter converter;
  if (!converter.Init(in.format, out.format, flip)) return "no route";
  const GuardedBuffer src({reinterpret_cast<const uint8_t*>(frame.data()), frame.size()});
  // The guard lies before the output, which catches a flipped write that runs past the first row,
  // while the input is guarded at its end.
  const GuardedBuffer dst(out.stride * out.format.biHeight * 3 / 2, GuardedBuffer::Guard::kBefore);
  std::ranges::fill(dst, '.');
  const int status = converter.Convert(src.data(), src.size(), in.stride, dst.data(), out.stride);
  return status == 0 ? std::string(dst.begin(), dst.end()) : "refused";
}

// A 4 x 4 frame: sixteen luma samples, then A to D of the first chroma plane and W to Z of the
// second. The semi-planar string holds the same samples with the chroma in pairs.
constexpr std::string_view kI420 = "abcdefghijklmnopABCDWXYZ";
constexpr std::string_view kNv12 = "abcdefghijklmnopAWBXCYDZ";

TEST(LibyuvConverter, TheChromaOrderOfBothSidesIsHonoured) {
  const auto size = [](const char(&name)[5]) { return Frame420(name, 4, 4); };
  EXPECT_EQ(Converted(size("NV12"), kNv12, size("I420")), kI420);
  EXPECT_EQ(Converted(size("NV21"), kNv12, size("YV12")), kI420);
  // NV21 stores V first, so A to D are V here and land in the second plane of an IYUV frame.
  EXPECT_EQ(Converted(size("NV21"), kNv12, size("IYUV")), "abcdefghijklmnopWXYZABCD");
  EXPECT_EQ(Converted(size("I420"), kI420, size("NV12")), kNv12);
  EXPECT_EQ(Converted(size("YV12"), kI420, size("NV12")), "abcdefghijklmnopWAXBYCZD");
}

// The flag means different things by direction. Towards a planar format the picture is turned by
// 180 degrees, so the luma reads backwards; towards a semi-planar one only the order of the rows
// is reversed.
TEST(LibyuvConverter, AFlipTurnsOnTheWayInAndFlipsOnTheWayOut) {
  EXPECT_EQ(Converted(Frame420("NV12", 4, 4), kNv12, Frame420("I420", 4, 4), 1),
            "ponmlkjihgfedcbaDCBAZYXW");
  EXPECT_EQ(Converted(Frame420("I420", 4, 4), kI420, Frame420("NV12", 4, 4), 1),
            "mnopijklefghabcdCYDZAWBX");
}

TEST(LibyuvConverter, PaddedRowsAndSmallerOutputsAreServed) {
  EXPECT_EQ(Converted(Frame420("NV12", 2, 4, 2), kNv12, Frame420("I420", 2, 4)), "abefijmnACWY");
  // A smaller output takes the top left corner without scaling, and the padding of its rows is not
  // written.
  EXPECT_EQ(Converted(Frame420("I420", 4, 4), kI420, Frame420("NV12", 2, 2, 2)), "ab..ef..AW..");
  EXPECT_EQ(Converted(Frame420("NV12", 4, 4), kNv12, Frame420("I420", 2, 2)), "abefAW");
}

TEST(LibyuvConverter, OddSidesKeepAllTheirLuma) {
  // A 3 x 3 frame has 9 luma bytes and a single chroma pair. The planes of the output start at 9
  // and at 9 * 5 / 4 = 11, which leaves a byte unwritten after each chroma sample.
  EXPECT_EQ(Converted(Frame420("NV21", 3, 3), "abcdefghiWA--", Frame420("I420", 3, 3)),
            "abcdefghiA.W.");
  EXPECT_EQ(Converted(Frame420("NV12", 3, 3), "abcdefghiAW--", Frame420("I420", 3, 3), 1),
            "ihgfedcbaA.W.");
  EXPECT_EQ(Converted(Frame420("I420", 3, 3), "abcdefghiA-W-", Frame420("NV21", 3, 3), 1),
            "ghidefabcWA..");
}

TEST(LibyuvConverter, WhatCannotBeConvertedIsRefused) {
  const Side nv12 = Frame420("NV12", 4, 4);
  const Side i420 = Frame420("I420", 4, 4);
  EXPECT_EQ(Converted(nv12, kNv12, Frame420("NV21", 4, 4)), "no route");
  EXPECT_EQ(Converted(Frame420("YVYU", 4, 4), kNv12, i420), "no route");
  // The output may be smaller than the input but not larger in either direction.
  EXPECT_EQ(Converted(nv12, kNv12, Frame420("I420", 6, 4)), "no route");
  EXPECT_EQ(Converted(i420, kI420, Frame420("NV12", 4, 6)), "no route");
  EXPECT_EQ(Converted(nv12, kNv12.substr(1), i420), "refused");
  EXPECT_EQ(Converted(i420, kI420.substr(1), nv12), "refused");

  TlibyuvConverter converter;
  uint8_t frame[24] = {};
  // Converting before a successful Init must fail, even with valid buffers.
  EXPECT_EQ(converter.Convert(frame, 24, 4, frame, 4), -1);
  ASSERT_EQ(converter.Init(nv12.format, i420.format, 0), 1);
  EXPECT_EQ(converter.Convert(nullptr, 24, 4, frame, 4), -1);
  EXPECT_EQ(converter.Convert(frame, 24, 4, nullptr, 4), -1);
}

TEST(LibyuvConverter, RgbIsWrittenBottomUp) {
  const std::vector<uint8_t> picture = MovingPictureI420(80, 60, 0);
  for (const int bitCount : {24, 32}) {
    const BITMAPINFOHEADER rgb = MakeBitmapFormat(BI_RGB, bitCount, 80, 60);
    std::vector<uint8_t> result(rgb.biSizeImage);
    TlibyuvConverter converter;
    ASSERT_EQ(converter.Init(I420Format(80, 60), rgb, 0), 1);
    EXPECT_EQ(converter.Convert(picture.data(), picture.size(), 80, result.data(), RowBytes(rgb)),
              0);
    // The input is stored top down, so the corners match only if the rows were turned over on the
    // way to RGB.
    EXPECT_EQ(WrongCornersRgb(result, 80, 60, bitCount), "");
  }
}

TEST(LibyuvConverter, FormatsTakeLibyuvsNames) {
  const struct {
    DWORD compression;
    int bitCount;
    DWORD fourcc;  // 0 for none.
    bool bottomUp;
  } cases[] = {
      {FourCc("V422"), 16, FourCc("YUY2"), false}, {FourCc("HDYC"), 16, FourCc("HDYC"), false},
      {FourCc("RGB5"), 16, FourCc("RGBO"), true},  {FourCc("RGB6"), 16, FourCc("RGBP"), true},
      {FourCc("RGBA"), 32, FourCc("RGBA"), true},  {BI_BITFIELDS, 15, FourCc("RGBO"), true},
      {BI_RGB, 16, FourCc("RGBP"), true},          {BI_RGB, 8, 0, false},
  };
  for (const auto& c : cases) {
    BITMAPINFOHEADER header = MakeBitmapFormat(c.compression, c.bitCount, 2, 2);
    bool bottomUp = false;
    // The header is changed in place to the name that libyuv uses. In the last case BI_RGB is
    // itself 0, so the compression reads 0 and the return value is what tells that there is no
    // name.
    EXPECT_EQ(TlibyuvConverter::LibyuvFourCC(header, bottomUp), c.fourcc != 0);
    EXPECT_EQ(header.biCompression, c.fourcc);
    EXPECT_EQ(bottomUp, c.bottomUp);
  }
}

}  // namespace
}  // namespace YImageFilter
