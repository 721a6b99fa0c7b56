// Every routine of the table against a model that works pixel by pixel and shares no code with it.
#include <gmock/gmock.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <random>
#include <string_view>
#include <tuple>
#include <vector>

#include "image/color_space.h"
#include "image/colorspace/planar_dispatch.h"
#include "image/colorspace/planar_fast.h"
#include "image/colorspace/routine_table.h"
#include "tests/image/noise_plane.h"
#include "tests/image/simd_levels.h"
#include "tests/support/guarded_buffer.h"

namespace YImageFilter {
namespace {

using Bytes = std::vector<uint8_t>;
using Guard = GuardedBuffer::Guard;
using testing::ElementsAre;

constexpr uint32_t kAllFast = kCpuMmx | kCpuMmxExt | kCpu3dNow;

// Describes a packed format to the model. Its order string replaces separate code for each layout,
// so a new layout needs only a new entry.
struct Format {
  ColorSpaceId kind;
  int bytesPerPixel;
  std::string_view order;  // Of the bytes in memory; for 16-bit RGB, the widths of its fields.

  bool IsYuv() const { return order.find('Y') != order.npos; }
  // Looks at the first character, so a format that goes through the model needs an order that is
  // not empty.
  bool IsWord() const { return order[0] == '5'; }
  // Gives the first place of a letter: in YUYV that is 0 for Y, 1 for U and 3 for V. The chroma
  // offsets therefore count from the even pixel of a pair.
  size_t At(char sample) const { return order.find(sample); }
};

constexpr Format kRgb15 = {CS_RGB15, 2, "555"};
constexpr Format kRgb16 = {CS_RGB16, 2, "565"};
constexpr Format kRgb24 = {CS_RGB24, 3, "BGR"};
constexpr Format kRgb32 = {CS_RGB32, 4, "BGRx"};
constexpr Format kYuy2 = {CS_YUY2, 2, "YUYV"};
constexpr Format kFormats[] = {
    kRgb15,
    kRgb16,
    kRgb24,
    kRgb32,
    {CS_ABGR, 4, "xBGR"},
    {CS_RGBA, 4, "RGBx"},
    kYuy2,
    {CS_UYVY, 2, "UYVY"},
    {CS_YVYU, 2, "YVYU"},
};

struct Shape {
  int width;
  int height;
  int padding = 0;       // Of the packed rows; the planar rows get less.
  bool flipped = false;  // The packed side.
  bool planesFlipped = false;
  bool interlaced = false;
};

// Two of the same format and shape start with the same noise.
struct Frame : Shape {
  Frame(const Format& packedFormat, const Shape& shape, Guard guard = Guard::kAfter)
      : Shape(shape),
        format(packedFormat),
        random(width * 1000 + height),
        packed(width * format.bytesPerPixel, height, padding, flipped, guard, random),
        y(width, height, padding / 3, planesFlipped, guard, random),
        u(width / 2, height / 2, padding / 7, planesFlipped, guard, random),
        v(width / 2, height / 2, padding / 7, planesFlipped, guard, random) {}

  int Input() {
    uint8_t* const planes[] = {y.top, u.top, v.top};
    // The extra CS_VU here, and CS_ADJ in Output, have no counterpart in the model, so such
    // modifiers must not affect the choice of routine or its result.
    return image_input(planes, width, height, y.stride, u.stride, packed.top, packed.stride,
                       format.kind | CS_VU, interlaced ? CS_INTERLACED : 0);
  }

  int Output() {
    const uint8_t* const planes[] = {y.top, u.top, v.top};
    const int32_t strides[] = {y.stride, u.stride};
    uint8_t* const dstPlanes[3] = {packed.top};
    const int32_t dstStrides[2] = {packed.stride};
    return image_output(planes, width, height, strides, dstPlanes, dstStrides, format.kind | CS_ADJ,
                        interlaced ? CS_INTERLACED : 0);
  }

  // Calls a routine directly, past the choice by kind.
  void Run(PackedPlanarRoutine routine) {
    routine(packed.top, packed.stride, y.top, u.top, v.top, y.stride, u.stride, width, height);
  }

  // With the padding.
  std::array<Bytes, 4> Memory() const {
    return {packed.memory.Bytes(), y.memory.Bytes(), u.memory.Bytes(), v.memory.Bytes()};
  }

  // Interlaced rows go in groups of four, where rows 0 and 2 share one chroma row and rows 1 and 3
  // the next. Row 5 of 8 gives 5 / 4 * 2 + 1 = 3. A group cut short by the height falls back to
  // plain pairs: row 5 of 6 gives 2.
  int ChromaRow(int row) const {
    return interlaced && (row | 3) < height ? row / 4 * 2 + row % 2 : row / 2;
  }

  const Format format;
  // Has to be declared before the planes, which receive it during initialisation.
  std::minstd_rand random;
  NoisePlane packed, y, u, v;
};

std::array<int, 3> ReadRgb(const Format& format, const uint8_t* pixel) {
  if (!format.IsWord())
    return {pixel[format.At('R')], pixel[format.At('G')], pixel[format.At('B')]};
  // The low byte comes first in memory. The fields are moved to the top of 8 bits with zeros
  // below, so a full 5-bit field reads as 248, not 255.
  const int p = pixel[0] | pixel[1] << 8;
  if (format.kind == CS_RGB15) return {(p >> 7) & 0xF8, (p >> 2) & 0xF8, (p & 0x1F) << 3};
  return {(p >> 8) & 0xF8, (p >> 3) & 0xFC, (p & 0x1F) << 3};
}

void WriteRgb(const Format& format, uint8_t* pixel, int r, int g, int b) {
  if (format.IsWord()) {
    const int p = format.kind == CS_RGB15 ? (r & 0xF8) << 7 | (g & 0xF8) << 2 | b >> 3
                                          : (r & 0xF8) << 8 | (g & 0xFC) << 3 | b >> 3;
    // Copies the low two bytes of the int, which relies on a little-endian processor.
    std::memcpy(pixel, &p, 2);
    return;
  }
  // Clears the unused byte of the 4-byte formats too, since the comparison includes it.
  std::fill_n(pixel, format.bytesPerPixel, 0);
  pixel[format.At('R')] = r;
  pixel[format.At('G')] = g;
  pixel[format.At('B')] = b;
}

// Adds up the chroma of each block over all its rows and pixels first and divides at the end, so
// rounding happens once. Luma is written at once, as it depends on one pixel.
void ModelInput(Frame& frame) {
  const Format& format = frame.format;
  const int columns = frame.width / 2;
  std::vector<int> uSums(columns * (frame.height / 2));
  std::vector<int> vSums = uSums;
  // An odd last row is not converted, so its noise must survive in the output.
  for (int row = 0; row < frame.height / 2 * 2; ++row) {
    for (int x = 0; x < frame.width; ++x) {
      const uint8_t* const pixel = frame.packed[row] + x * format.bytesPerPixel;
      const int block = frame.ChromaRow(row) * columns + x / 2;
      if (format.IsYuv()) {
        frame.y[row][x] = pixel[format.At('Y')];
        // A packed pair carries one U and one V, which are read at its even pixel. The last pixel
        // of an odd width has luma but no chroma column.
        if (x / 2 == columns || x % 2 == 1) continue;
        uSums[block] += pixel[format.At('U')];
        vSums[block] += pixel[format.At('V')];
      } else {
        const auto [r, g, b] = ReadRgb(format, pixel);
        // White gives (220 * 255 >> 8) + 16 = 235, so no clamp is needed.
        frame.y[row][x] = ((66 * r + 129 * g + 25 * b) >> 8) + 16;
        if (x / 2 == columns) continue;
        uSums[block] += -38 * r - 74 * g + 112 * b;
        vSums[block] += 112 * r - 94 * g - 18 * b;
      }
    }
  }
  // A YUV block sums two rows and is rounded up. An RGB block sums four pixels with weights in
  // 256ths, so the shift is 8 + 2 bits. It rounds downwards: for red, V is (4 * 112 * 255 >> 10) +
  // 128 = 239.
  const auto mean = [&](int sum) { return format.IsYuv() ? (sum + 1) >> 1 : (sum >> 10) + 128; };
  for (int row = 0; row < frame.height / 2; ++row) {
    for (int column = 0; column < columns; ++column) {
      frame.u[row][column] = mean(uSums[row * columns + column]);
      frame.v[row][column] = mean(vSums[row * columns + column]);
    }
  }
}

// Calculates with either 6 or 13 fractional bits, and the two differ visibly: for luma 128 and
// neutral chroma, 74 * 112 >> 6 is 129, but 9535 * 112 >> 13 is 130. Results may lie outside 0 to
// 255, and the caller clamps them.
std::array<int, 3> UnclampedRgb(int y, int u, int v, bool sixBit) {
  y -= 16, u -= 128, v -= 128;
  if (sixBit) {
    return {(74 * y + 102 * v) >> 6, (74 * y - 25 * u - 52 * v) >> 6, (74 * y + 129 * u) >> 6};
  }
  return {(9535 * y + 13074 * v) >> 13, (9535 * y - 3203 * u - 6660 * v) >> 13,
          (9535 * y + 16531 * u) >> 13};
}

// Converts the first sixBitColumns pixels of each row with the coarser factors and the rest with
// the finer ones.
void ModelOutput(Frame& frame, int sixBitColumns = 0) {
  const Format& format = frame.format;
  for (int row = 0; row < frame.height / 2 * 2; ++row) {
    std::array<int, 3> previous = {};
    for (int x = 0; x < frame.width; ++x) {
      // The last pixel of an odd width borrows the chroma column before it. At width 1 there is
      // none, the column becomes -1 and neutral chroma of 128 is used.
      const int column = std::min(x / 2, frame.width / 2 - 1);
      const int y = frame.y[row][x];
      const int u = column < 0 ? 128 : frame.u[frame.ChromaRow(row)][column];
      const int v = column < 0 ? 128 : frame.v[frame.ChromaRow(row)][column];
      uint8_t* const pixel = frame.packed[row] + x * format.bytesPerPixel;
      if (format.IsYuv()) {
        for (const int byte : {0, 1}) {
          const char sample = format.order[x % 2 * 2 + byte];
          pixel[byte] = sample == 'Y' ? y : sample == 'U' ? u : v;
        }
        continue;
      }
      std::array<int, 3> rgb = UnclampedRgb(y, u, v, x < sixBitColumns);
      for (const int i : {0, 1, 2}) {
        // For 16-bit RGB the low three bits of each sum are carried to the next pixel, starting
        // from 0 in each row. The carry comes from the sum before clamping, so only the stored
        // copy is clamped.
        previous[i] = rgb[i] + (format.IsWord() ? previous[i] & 7 : 0);
        rgb[i] = std::clamp(previous[i], 0, 255);
      }
      WriteRgb(format, pixel, rgb[0], rgb[1], rgb[2]);
    }
  }
}

// Tells how many columns the fast RGB output works out with 6 bits. With room in the stride for a
// width rounded up to 16 it is the whole row, otherwise just the whole groups of 16. At width 50
// in RGB24, a stride of 192 bytes or more gives 50 and a shorter or negative one gives 48.
int SixBitColumns(const Frame& frame) {
  if (frame.interlaced || (frame.format.kind & (CS_RGB24 | CS_RGB32)) == 0) return 0;
  const int roundedUp = (frame.width + 15) & ~15;
  const bool hasRoom = frame.packed.stride >= roundedUp * frame.format.bytesPerPixel;
  return hasRoom ? frame.width : frame.width & ~15;
}

// `check` gets a frame to convert and an equal one for the model.
template <class Check>
void ForEachShape(const Format& format, Check check) {
  // The sizes include a width without any chroma column, a height without any pair of rows, and
  // widths around multiples of 16.
  constexpr std::pair<int, int> kSizes[] = {
      {1, 2},  {2, 2},  {3, 1},  {10, 6}, {16, 4},  {17, 10},  {31, 5},
      {32, 8}, {33, 4}, {48, 6}, {50, 7}, {638, 4}, {2040, 4},
  };
  for (const auto& [width, height] : kSizes) {
    // The bits of the variant choose padding, flipping and interlacing. The planes are flipped in
    // variants 2 and 5, so they run with the packed side in one and against it in the other.
    for (int variant = 0; variant < 8; ++variant) {
      const Shape shape = {.width = width,
                           .height = height,
                           .padding = variant & 1 ? 61 : 0,
                           .flipped = (variant & 2) != 0,
                           .planesFlipped = variant % 3 == 2,
                           .interlaced = (variant & 4) != 0};
      // The guard is placed once behind the buffers and once before them, so an access beyond
      // either end is caught.
      for (const Guard guard : {Guard::kAfter, Guard::kBefore}) {
        Frame actual(format, shape, guard);
        Frame expected(format, shape);
        check(actual, expected);
        // Compares whole buffers, so a byte changed in the padding or in a row left out fails as
        // well. The assertion ends the loop at the first difference.
        ASSERT_TRUE(actual.Memory() == expected.Memory())
            << format.order << " " << width << " x " << height << ", variant " << variant;
      }
    }
  }
}

// The table of routines is global, so each test starts from the portable set and afterwards puts
// back the one for ImgCpuFlags.
class PlanarConversion : public testing::Test {
 protected:
  void SetUp() override { image_init_routines(0); }
  void TearDown() override { image_init_routines(ImgCpuFlags); }

  static void ExpectTheModelInBothDirections(const Format& format, bool fast) {
    ForEachShape(format, [](Frame& actual, Frame& expected) {
      // A conversion that writes to its source now faults at once.
      actual.packed.memory.MakeReadOnly();
      EXPECT_EQ(actual.Input(), 0);
      ModelInput(expected);
    });
    ForEachShape(format, [&](Frame& actual, Frame& expected) {
      EXPECT_EQ(actual.Output(), 0);
      ModelOutput(expected, fast ? SixBitColumns(expected) : 0);
    });
  }
};

TEST_F(PlanarConversion, PortableRoutinesFollowTheModelAndStayInsideThePicture) {
  for (const Format& format : kFormats) ExpectTheModelInBothDirections(format, /*fast=*/false);
}

TEST_F(PlanarConversion, FastRoutinesDoSoWithEveryInstructionSet) {
  image_init_routines(kAllFast);
  ForEachSimdLevel([] {
    for (const Format& format : kFormats) {
      // The other formats have no fast routine in the table, so running them again would only
      // repeat the portable test.
      if (format.IsYuv() || format.kind & (CS_RGB24 | CS_RGB32)) {
        ExpectTheModelInBothDirections(format, /*fast=*/true);
      }
    }
  });
}

TEST_F(PlanarConversion, ArgbRoutinesFollowTheModel) {
  // The kind is 0 because these routines are called directly and never looked up.
  constexpr Format kArgb = {0, 4, "xRGB"};
  ForEachShape(kArgb, [](Frame& actual, Frame& expected) {
    actual.Run(actual.interlaced ? image_input_argb_interlaced_c : image_input_argb_c);
    ModelInput(expected);
    // The output starts from the planes that the input has just written, so both directions are
    // checked in one comparison.
    actual.Run(actual.interlaced ? image_output_argb_interlaced_c : image_output_argb_c);
    ModelOutput(expected);
  });
}

void FillPixels(const NoisePlane& plane, const Bytes& pixel) {
  // The pattern runs through the whole buffer without regard to rows, so a row has to hold a whole
  // number of pixels. The callers use frames without padding.
  for (size_t i = 0; i < plane.memory.size(); ++i) plane.memory.data()[i] = pixel[i % pixel.size()];
}

TEST_F(PlanarConversion, KnownColoursBecomeTheirBt601Values) {
  const std::tuple<Format, Bytes, Bytes> cases[] = {
      {kRgb24, {255, 255, 255}, {235, 128, 128}}, {kRgb24, {0, 0, 0}, {16, 128, 128}},
      {kRgb24, {0, 0, 255}, {81, 90, 239}},       {kRgb24, {0, 255, 0}, {144, 54, 34}},
      {kRgb24, {255, 0, 0}, {40, 239, 110}},      {kRgb15, {0xFF, 0x7F}, {229, 128, 128}},
  };
  for (const uint32_t flags : {0u, kAllFast}) {
    image_init_routines(flags);
    for (const auto& [format, pixel, yuv] : cases) {
      Frame frame(format, {32, 2});
      FillPixels(frame.packed, pixel);
      frame.Input();
      // Looks at the last pixel of the second row and at the last chroma column, which a
      // conversion reaches at its end.
      EXPECT_EQ((Bytes{frame.y[1][31], frame.u[0][15], frame.v[0][15]}), yuv);
    }
  }
}

// The first bytes of the second row.
Bytes FlatColourAs(const Format& format, const Bytes& yuv, int byteCount) {
  // The width of 32 is a multiple of 16, so the fast RGB routines handle the full row.
  Frame frame(format, {32, 2});
  FillPixels(frame.y, {yuv[0]});
  FillPixels(frame.u, {yuv[1]});
  FillPixels(frame.v, {yuv[2]});
  frame.Output();
  return {frame.packed[1], frame.packed[1] + byteCount};
}

TEST_F(PlanarConversion, FastRgbIsALevelDarkerThanPortableRgb) {
  const std::tuple<Bytes, Bytes, Bytes> cases[] = {
      {{16, 128, 128}, {0, 0, 0}, {0, 0, 0}},
      {{128, 128, 128}, {130, 130, 130}, {129, 129, 129}},
      {{235, 128, 128}, {254, 254, 254}, {253, 253, 253}},
      {{255, 128, 128}, {255, 255, 255}, {255, 255, 255}},
      {{81, 90, 240}, {0, 0, 254}, {0, 0, 253}},
      {{255, 255, 128}, {255, 228, 255}, {255, 226, 255}},
  };
  for (const auto& [yuv, portable, fast] : cases) {
    image_init_routines(0);
    EXPECT_EQ(FlatColourAs(kRgb24, yuv, 3), portable);
    image_init_routines(kCpuMmx);
    EXPECT_EQ(FlatColourAs(kRgb24, yuv, 3), fast);
  }
}

// Grey 128 becomes 130 before dithering, and the carry of the low three bits makes it 130, 132,
// 134, 136 and then 130 again. Cut to 5 bits that is 16, 16, 16, 17, and cut to 6 bits 32, 33, 33,
// 34.
TEST_F(PlanarConversion, SixteenBitRgbDithersAFlatGrey) {
  const auto greens = [](const Format& format, int mask) {
    const Bytes row = FlatColourAs(format, {128, 128, 128}, 16);
    std::vector<int> levels;
    // Shifting by 5 drops the blue field, and the mask then cuts off red above the 5 or 6 bits of
    // green.
    for (size_t i = 0; i < row.size(); i += 2)
      levels.push_back((row[i] | row[i + 1] << 8) >> 5 & mask);
    return levels;
  };
  EXPECT_THAT(greens(kRgb15, 0x1F), ElementsAre(16, 16, 16, 17, 16, 16, 16, 17));
  EXPECT_THAT(greens(kRgb16, 0x3F), ElementsAre(32, 33, 33, 34, 32, 33, 33, 34));
}

TEST_F(PlanarConversion, OtherKindsWriteNothing) {
  // An empty kind counts as success with nothing to do, while an unsupported kind or two kinds at
  // once give -1.
  const std::pair<ColorSpaceId, int> cases[] = {
      {0, 0}, {CS_YV12 | CS_YUY2, -1}, {CS_YVYU | CS_YUY2, -1}, {CS_BGR24, -1}, {CS_NV12, -1}};
  // Has the same shape and pixel size as the frames below, and so the same noise.
  const auto untouched = Frame(kRgb32, {16, 4}).Memory();
  for (const auto& [kind, result] : cases) {
    Frame frame({kind, 4, ""}, {16, 4});
    EXPECT_EQ(frame.Input(), result);
    EXPECT_EQ(frame.Output(), result);
    EXPECT_EQ(frame.Memory(), untouched);
  }
  // CS_YV12 stands apart because it is refused only as input; as output it copies the planes.
  Frame frame({CS_YV12, 4, ""}, {16, 4});
  EXPECT_EQ(frame.Input(), -1);
  EXPECT_EQ(frame.Memory(), untouched);
}

TEST_F(PlanarConversion, Yv12OutputCopiesEachPlaneByItsOwnStride) {
  for (const uint32_t flags : {0u, kCpuMmx, kAllFast}) {
    image_init_routines(flags);
    // The source runs upwards without padding and the target downwards with it, so mixing up their
    // strides would show.
    const Frame src(kYuy2, {.width = 101, .height = 5, .planesFlipped = true});
    const Shape dstShape = {.width = 101, .height = 5, .padding = 21};
    const Frame dst(kYuy2, dstShape);
    const uint8_t* const srcPlanes[] = {src.y.top, src.u.top, src.v.top};
    const int32_t srcStrides[] = {src.y.stride, src.u.stride};
    uint8_t* const dstPlanes[] = {dst.y.top, dst.u.top, dst.v.top};
    const int32_t dstStrides[] = {dst.y.stride, dst.u.stride};
    EXPECT_EQ(image_output(srcPlanes, 101, 5, srcStrides, dstPlanes, dstStrides, CS_YV12, 1), 0);

    const Frame expected(kYuy2, dstShape);
    // All five luma rows are copied, including the odd last one, which the packed formats leave
    // out. Chroma has 50 columns and 2 rows.
    for (int row = 0; row < 5; ++row) std::copy_n(src.y[row], 101, expected.y[row]);
    for (int row = 0; row < 2; ++row) {
      std::copy_n(src.u[row], 50, expected.u[row]);
      std::copy_n(src.v[row], 50, expected.v[row]);
    }
    EXPECT_EQ(dst.Memory(), expected.Memory());
  }
}

TEST_F(PlanarConversion, Nv12ChromaIsOneRunWithVFirst) {
  // Luma rows have a stride of 3, so each third byte is padding. The chroma bytes follow one
  // another without any, and each pair is V, then U.
  Bytes src = {1, 2, 0, 3, 4, 0, 5, 6, 0, 7, 8, 0, 10, 11, 12, 13};
  Bytes y(8), u(3), v(3);
  ImageRoutineTable.image_input_nv12(src.data(), 3, y.data(), u.data(), v.data(), 2, 2, 2, 4);
  EXPECT_THAT(y, ElementsAre(1, 2, 3, 4, 5, 6, 7, 8));
  // The target stride is 2 for one chroma column, so the byte between the rows stays 0.
  EXPECT_THAT(v, ElementsAre(10, 0, 12));
  EXPECT_THAT(u, ElementsAre(11, 0, 13));
}

// Most fast routines give the portable results, so only the table shows that they are in use.
TEST_F(PlanarConversion, ProcessorFeaturesChooseTheRoutines) {
  // Grows along with the test, so each step also checks that no other entry has changed.
  ImageRoutines expected = kPortableRoutines;
  // Flags that select no routine leave the portable table, and the call still returns 0.
  EXPECT_EQ(image_init_routines(kCpuSse2 | kCpuTsc | 0x100), 0);
  EXPECT_TRUE(ImageRoutineTable == expected);

  expected.image_input_yuy2 = image_input_yuy2_xmm;
  expected.image_input_uyvy = image_input_uyvy_xmm;
  // Either flag alone is enough for the two packed YUV input routines.
  for (const uint32_t flags : {kCpuMmxExt, kCpu3dNow}) {
    image_init_routines(flags);
    EXPECT_TRUE(ImageRoutineTable == expected);
  }

  expected.image_input_rgb24 = image_input_rgb24_mmx;
  expected.image_input_rgb32 = image_input_rgb32_mmx;
  expected.image_output_rgb24 = image_output_rgb24_mmx;
  expected.image_output_rgb32 = image_output_rgb32_mmx;
  expected.image_output_yuy2 = image_output_yuy2_mmx;
  expected.image_output_uyvy = image_output_uyvy_mmx;
  expected.image_output_yuy2_interlaced = image_output_yuy2_interlaced_mmx;
  expected.image_output_uyvy_interlaced = image_output_uyvy_interlaced_mmx;
  // With kCpuMmx alone the table must hold the two input routines set earlier as well as the eight
  // set just above.
  image_init_routines(kCpuMmx);
  EXPECT_TRUE(ImageRoutineTable == expected);
}

}  // namespace
}  // namespace YImageFilter
