/*
 * Checks the table of colour spaces, the flags and strides derived from bitmap headers, and the
 * plane buffers built from such headers. A set of flags holds kind bits, covered by kKindMask, and
 * modifiers such as CS_FLIPPED and CS_VU above them. Lookups by flags and by FourCC must lead to
 * the same descriptors, so several tests compare pointers. Refused input must leave the caller's
 * values and an earlier plane set as they were.
 */
#include "image/color_space.h"

#include <gmock/gmock.h>

#include <numeric>
#include <string>
#include <vector>

#include "image/plane_set.h"
#include "platform/bitmap_format.h"
#include "tests/support/allocation_watch.h"

namespace YImageFilter {
namespace {

using testing::ElementsAre;

// The buffer has one '#' more than the size passed on, so a name that was not ended within that
// size would show it.
std::string NameOf(ColorSpaceId flags, size_t size = 64) {
  std::string buffer(size + 1, '#');
  return ColorSpaceName(flags, buffer.data(), size);
}

TEST(ColorSpace, DescriptorsAreFoundByFlagsAndByFourCC) {
  // Tries one bit after another and stops at the first outside the mask, so the kinds have to fill
  // the low bits without a gap.
  for (ColorSpaceId kind = 1; kind & kKindMask; kind <<= 1) {
    const TcolorSpaceInfo* info = ColorSpaceInfoByFlags(kind | CS_FLIPPED | CS_ADJ);
    EXPECT_EQ(info->id, kind);
    // The kinds in bits 8 to 17, RGB24 among them, have no fourcc, though their fourcc2 may be
    // set. For the others the two codes agree.
    EXPECT_EQ(info->fourcc, kind & 0x3FF00 ? 0 : info->fourcc2);
    EXPECT_TRUE(info->fourcc2 == 0 || ColorSpaceInfoByFourCC(info->fourcc2) == info) << info->name;
  }
  const TcolorSpaceInfo* iyuv = ColorSpaceInfoByFlags(CS_YV12 | CS_VU);
  EXPECT_EQ(iyuv->fourcc, FourCc("IYUV"));
  EXPECT_EQ(ColorSpaceInfoByFlags(CS_YV12 | CS_VU | CS_ADJ), iyuv);
  EXPECT_EQ(ColorSpaceInfoByFourCC(FourCc("I420")), iyuv);
  // YV12 with VU has a descriptor of its own, but not when a second kind is set as well: here UYVY
  // is found.
  EXPECT_EQ(ColorSpaceInfoByFlags(CS_YV12 | CS_UYVY | CS_VU)->id, CS_UYVY);
  EXPECT_EQ(ColorSpaceInfoByFlags(CS_VU), nullptr);
  EXPECT_EQ(ColorSpaceInfoByFourCC(FourCc("NV21")), nullptr);
}

TEST(ColorSpace, NamesListTheModifiersAndAlwaysEnd) {
  EXPECT_EQ(NameOf(0x30000001), "YV12,adj,VU");
  EXPECT_EQ(NameOf(0xC0008000), "RGB24,flipped,interlaced");
  EXPECT_EQ(NameOf(0), "unknown");
  // Six bytes hold five characters and the terminator, so the name is cut in the middle of the
  // list.
  EXPECT_EQ(NameOf(0x30000001, 6), "YV12,");
}

// Every other kind, in the order in which ColorSpaceBestMatch falls back on them.
std::string Preferences(ColorSpaceId kind) {
  std::string names;
  // The kind itself is left out, since it would be its own best match. Each answer is then struck
  // from the wanted set until 0 comes back, which leaves the names in order of preference.
  ColorSpaceId wanted = kKindMask & ~kind;
  while (const ColorSpaceId match = ColorSpaceBestMatch(kind, wanted)) {
    names += (names.empty() ? "" : " ") + NameOf(match);
    wanted &= ~match;
  }
  return names;
}

TEST(ColorSpace, TheBestMatchStaysInTheFamilyAndKeepsTheModifiers) {
  const std::string rgb = " ABGR RGBA BGR32 RGB32 BGR24 RGB24 BGR16 RGB16 BGR15 RGB15";
  const std::string yuv = " YV12 422P 444P 411P 410P YUY2 UYVY YVYU";
  EXPECT_EQ(Preferences(CS_444P), "YV12 422P 411P 410P YUY2 UYVY YVYU" + rgb);
  EXPECT_EQ(Preferences(CS_UYVY), "YUY2 YVYU YV12 422P 444P 411P 410P" + rgb);
  EXPECT_EQ(Preferences(CS_BGR32), "ABGR RGBA RGB32 BGR24 RGB24 BGR16 RGB16 BGR15 RGB15" + yuv);
  EXPECT_EQ(Preferences(CS_RGB24), "BGR24 ABGR RGBA BGR32 RGB32 BGR15 BGR16 RGB15 RGB16" + yuv);
  EXPECT_EQ(Preferences(CS_PAL8), "RGB32 BGR32 RGB24 BGR24 RGB15 BGR15 RGB16 BGR16" + yuv);
  EXPECT_EQ(Preferences(CS_CLJR), "YV12");
  EXPECT_EQ(Preferences(CS_NV12), "");
  // Two kinds at once have no order of preference, so nothing matches.
  EXPECT_EQ(Preferences(CS_YV12 | CS_YUY2), "");

  EXPECT_EQ(ColorSpaceBestMatch(CS_YUY2 | CS_FLIPPED, CS_RGB24 | CS_YV12), CS_YV12 | CS_FLIPPED);
  EXPECT_EQ(ColorSpaceBestMatch(CS_NV12 | CS_VU, kKindMask), CS_NV12 | CS_VU);
  // Without a match the result is plain 0; the modifiers of the source are not passed on.
  EXPECT_EQ(ColorSpaceBestMatch(CS_YUY2 | CS_FLIPPED, CS_NV12), 0u);
}

TEST(ColorSpace, HeadersGiveFlagsAndTheFirstStride) {
  // The width of 101 shows the rounding: 16-bit YUV keeps its 202 bytes, while RGB rows are padded
  // to a multiple of 4, from 202 to 204 and from 303 to 304. RGB5 and 15-bit BI_RGB give equal
  // flags, yet only the latter is common, so the checked call cannot decide by the flags alone.
  const struct {
    DWORD compression;
    int bitCount;
    ColorSpaceId flags;
    int stride;
    bool common;
  } cases[] = {
      {FourCc("I420"), 12, 0x30000001, 101, true},  {FourCc("YV12"), 0, 0x20000001, 101, true},
      {FourCc("V422"), 16, 0x20, 202, true},        {FourCc("YVYU"), 16, 0x80, 202, true},
      {FourCc("HDYC"), 16, 0x40, 202, false},       {FourCc("NV12"), 12, 0x100000, 101, false},
      {FourCc("RGB5"), 16, 0x80010000, 204, false}, {BI_RGB, 15, 0x80010000, 204, true},
      {BI_RGB, 16, 0x80020000, 204, true},          {BI_RGB, 24, 0x80008000, 304, true},
      {BI_BITFIELDS, 32, 0x80004000, 404, false},
  };
  for (const auto& c : cases) {
    const BITMAPINFOHEADER header = MakeBitmapFormat(c.compression, c.bitCount, 101, -4);
    ColorSpaceId flags = 0;
    int strides[] = {9, 9, 9, 9};
    EXPECT_EQ(ColorSpaceFromHeader(flags, strides, header), ColorSpaceInfoByFlags(c.flags));
    EXPECT_EQ(flags, c.flags);
    EXPECT_THAT(strides, ElementsAre(c.stride, 0, 0, 0)) << NameOf(c.flags);
    // An empty list stands for the common formats, not for none.
    EXPECT_EQ(ColorSpaceFromHeaderChecked(header, {}), c.common ? c.flags : 0);
  }
}

TEST(ColorSpace, UnknownAndUnlistedHeadersAreRefused) {
  for (const DWORD compression : {FourCc("NV21"), DWORD{BI_RGB}}) {
    ColorSpaceId flags = 9;
    int strides[] = {9, 9, 9, 9};
    EXPECT_FALSE(ColorSpaceFromHeader(flags, strides, MakeBitmapFormat(compression, 8, 4, 4)));
    EXPECT_EQ(flags, 9u);
    EXPECT_THAT(strides, ElementsAre(9, 9, 9, 9));
  }
  // The list is matched by descriptor, so I420 does not let YV12 in, although both are of the kind
  // CS_YV12.
  const TcolorSpaceInfo* const allowed[] = {ColorSpaceInfoByFourCC(FourCc("I420"))};
  EXPECT_EQ(ColorSpaceFromHeaderChecked(I420Format(4, 4), allowed), 0x30000001u);
  EXPECT_EQ(ColorSpaceFromHeaderChecked(MakeBitmapFormat(FourCc("YV12"), 12, 4, 4), allowed), 0u);
}

TEST(PlaneSet, PlanesFollowOneAnotherWhateverTheImageSizeSays) {
  BITMAPINFOHEADER header = I420Format(176, 144);
  header.biSizeImage = 1;
  TplaneSet set;
  {
    // Setup has to report a failed allocation by returning false. The scope ends the watch before
    // the next attempt.
    const AllocationWatch noMemoryForTheWholeFrame(176 * 144 * 3 / 2);
    EXPECT_FALSE(set.Setup(header));
  }
  ASSERT_TRUE(set.Setup(header));
  uint8_t* const start = set.buffer.get();
  // The luma takes 176 * 144 = 25344 bytes and each chroma plane a quarter of that, 6336, so the
  // third plane starts at 31680.
  EXPECT_THAT(set.planes, ElementsAre(start, start + 25344, start + 31680, nullptr));
  EXPECT_THAT(set.strides, ElementsAre(176, 88, 88, 0));

  for (const BITMAPINFOHEADER& bad :
       {I420Format(0, 2), I420Format(2, -2), MakeBitmapFormat(FourCc("MJPG"), 24, 2, 2)}) {
    EXPECT_FALSE(set.Setup(bad));
    EXPECT_EQ(set.planes[0], start);
    EXPECT_EQ(set.width, 176);
  }
}

TEST(PlaneSet, CopyingInDropsThePadding) {
  std::vector<uint8_t> source(40);
  // Each byte holds its own index, so the expected values name the source offsets: 4 and 5 are the
  // padding after the first row of four.
  std::iota(source.begin(), source.end(), 0);
  const uint8_t* const planes[] = {&source[0], &source[20], &source[30]};
  const int strides[] = {6, 3, 3};
  TplaneSet set;
  ASSERT_TRUE(set.Setup(I420Format(4, 2)));
  set.CopyIn(planes, strides);
  EXPECT_THAT(std::vector(set.planes[0], set.planes[0] + 12),
              ElementsAre(0, 1, 2, 3, 6, 7, 8, 9, 20, 21, 30, 31));
}

}  // namespace
}  // namespace YImageFilter
