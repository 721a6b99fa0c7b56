// The source of the PlanarKernels, compiled once for each instruction set. In one step, each lane
// converts 16 columns of both rows, and touches no byte beyond them.
#pragma once

#include <cstdint>

#include "image/colorspace/pixel_layout.h"
#include "image/colorspace/planar_arithmetic.h"
#include "image/colorspace/planar_kernels.h"
#include "image/simd.h"

namespace YImageFilter::simd {
namespace {

// A step takes one whole vector of luma from each row, one byte per column, so two lanes of 16
// bytes make it 32 columns wide.
constexpr int kColumnsPerStep = kVectorBytes;

// How far apart in packed memory the pieces of neighbouring lanes lie, since each lane has 16
// columns of its own: 32 bytes for YUY2, 48 for RGB24, 64 for RGB32.
template <class Layout>
constexpr int kPackedBytesPerLane = kLaneBytes* Layout::kBytesPerPixel;

template <class Layout>
uint8_t* PixelAt(const RowPair& rows, int row, int32_t x) {
  return rows.packed[row] + x * Layout::kBytesPerPixel;
}

// Converting a column twice does no harm, so the last step backs up to end with the row.
template <void (*step)(const RowPair& rows, int32_t x)>
[[gnu::flatten]] int32_t Sweep(RowPair rows, int32_t width) {
  // Two columns share a chroma sample, so an odd last column is left to the caller's definition.
  // With 16 columns per step and width 37, `columns` is 36 and `lastStep` 20: the steps start at
  // 0, 16 and 20, columns 20 to 31 are converted twice, and column 36 remains. `lastStep` stays
  // even, so x / 2 is always the sample that belongs to column x.
  const int32_t columns = width & ~1;
  const int32_t lastStep = columns - kColumnsPerStep;
  // A row shorter than one step cannot back up without starting before column 0, so the definition
  // gets all of it.
  if (lastStep < 0) return 0;
  for (int32_t x = 0; x < lastStep; x += kColumnsPerStep) step(rows, x);
  step(rows, lastStep);
  return columns;
}

// Packed YUV

// The even or the odd bytes of packed pixels.
template <int offset>
Bytes EverySecondByte(Halves<Bytes> packed) {
  // Only the parity of `offset` counts. In YUY2, offset 0 yields every luma byte, while offset 1
  // yields U and V by turns, which the caller still has to separate.
  constexpr auto pick = offset % 2 == 0 ? EvenBytes : OddBytes;
  return Narrow(pick(packed.low), pick(packed.high));
}

// Luma is split off row by row. For chroma the two packed rows are averaged whole, luma included,
// and only then are the chroma bytes picked out; this takes one average per vector and the luma
// averages are simply dropped.
template <PackedYuv Layout>
void YuvToPlanarStep(const RowPair& rows, int32_t x) {
  // The picked chroma bytes alternate in packed order, so U lands in the even bytes only if it
  // comes before V. A layout with V first would swap the two planes.
  static_assert(Layout::kU < Layout::kV);
  const auto load = [&](int row) -> Halves<Bytes> {
    const uint8_t* const src = PixelAt<Layout>(rows, row, x);
    return {LoadLanes(src, kPackedBytesPerLane<Layout>),
            LoadLanes(src + kLaneBytes, kPackedBytesPerLane<Layout>)};
  };
  const Halves<Bytes> upper = load(0);
  const Halves<Bytes> lower = load(1);
  Store(rows.y[0] + x, EverySecondByte<Layout::kY0>(upper));
  Store(rows.y[1] + x, EverySecondByte<Layout::kY0>(lower));

  const Bytes chroma =
      EverySecondByte<Layout::kU>({Average(upper.low, lower.low), Average(upper.high, lower.high)});
  // Each plane gets half a vector, one sample for every two columns, hence the offset x / 2.
  StoreNarrowed(rows.u + x / 2, EvenBytes(chroma), rows.v + x / 2, OddBytes(chroma));
}

// One row of chroma serves both luma rows, so it is loaded and merged once and then interleaved
// with each of them.
template <PackedYuv Layout>
void PlanarToYuvStep(const RowPair& rows, int32_t x) {
  static_assert(Layout::kU < Layout::kV);
  // U stays in the low byte of each word and V moves to the high one, which is the order U, V in
  // memory. The assertion above keeps this in line with the layout.
  const auto chroma = Bytes(LoadWidened(rows.u + x / 2) | (LoadWidened(rows.v + x / 2) << 8));
  const auto convertRow = [&](int row) {
    const Bytes luma = Load(rows.y[row] + x);
    // The first argument supplies the even bytes of the result, so luma goes first for a layout
    // that starts with Y, and chroma otherwise. `low` holds the first eight columns of each lane
    // and `high` the next eight.
    const auto [low, high] = Layout::kY0 == 0 ? Interleave(luma, chroma) : Interleave(chroma, luma);
    uint8_t* const dst = PixelAt<Layout>(rows, row, x);
    StoreLanes(dst, kPackedBytesPerLane<Layout>, low);
    StoreLanes(dst + kLaneBytes, kPackedBytesPerLane<Layout>, high);
  };
  convertRow(0);
  convertRow(1);
}

// To RGB

struct Channels {
  Bytes red;
  Bytes green;
  Bytes blue;
};

// Two rounds of interleaving build the pixels: bytes first, into (blue, green) and (red, 0) pairs,
// then those pairs as words, into blue, green, red, 0. Eight pixels fill 32 bytes, so the second
// half of a lane starts at 2 * kLaneBytes.
inline void StoreRgb32(uint8_t* dst, const Channels& pixels) {
  const auto storeEight = [](uint8_t* eight, Bytes blueGreen, Bytes redFiller) {
    const auto [low, high] = Interleave(Words(blueGreen), Words(redFiller));
    StoreLanes(eight, kPackedBytesPerLane<Rgb32>, Bytes(low));
    StoreLanes(eight + kLaneBytes, kPackedBytesPerLane<Rgb32>, Bytes(high));
  };
  const Halves<Bytes> blueGreen = Interleave(pixels.blue, pixels.green);
  const Halves<Bytes> redFiller = Interleave(pixels.red, Bytes{});
  storeEight(dst, blueGreen.low, redFiller.low);
  storeEight(dst + 2 * kLaneBytes, blueGreen.high, redFiller.high);
}

// The arithmetic must be the one that the fast routines hand to their portable definition,
// SixBitArithmetic; otherwise the columns that the kernel leaves would differ visibly in level
// from the rest of the row. The chroma terms are worked out once and serve both rows.
template <class Layout, void (*store)(uint8_t* dst, const Channels& pixels)>
void PlanarToRgbStep(const RowPair& rows, int32_t x) {
  using Gains = SixBitArithmetic;
  const Words cb = LoadWidened(rows.u + x / 2) - kChromaOffset;
  const Words cr = LoadWidened(rows.v + x / 2) - kChromaOffset;
  // Repeats each term for the two columns that share it: c0, c1 becomes c0, c0, c1, c1.
  const auto forEachColumn = [](Words terms) { return Interleave(terms, terms); };
  const Halves<Words> red = forEachColumn(Times(cr, Gains::kVToRed));
  const Halves<Words> green =
      forEachColumn(Times(cb, Gains::kUToGreen) + Times(cr, Gains::kVToGreen));
  const Halves<Words> blue = forEachColumn(Times(cb, Gains::kUToBlue));

  const auto convertRow = [&](int row) {
    const Halves<Words> luma = Widen(Load(rows.y[row] + x));
    const Words low = Times(luma.low - kLumaOffset, Gains::kLumaGain);
    const Words high = Times(luma.high - kLumaOffset, Gains::kLumaGain);
    // A sum that saturates is far above 255 either way.
    const auto levels = [&](const Halves<Words>& terms) {
      // Levels may still be negative or above 255 here; Narrow has to clamp them, as ClampToByte
      // does in RgbRowWriter.
      return Narrow(AddSaturated(low, terms.low) >> Gains::kFractionBits,
                    AddSaturated(high, terms.high) >> Gains::kFractionBits);
    };
    store(PixelAt<Layout>(rows, row, x), {levels(red), levels(green), levels(blue)});
  };
  convertRow(0);
  convertRow(1);
}

#ifdef __SSSE3__

// Puts the samples of one channel where they belong among 16 packed bytes.
template <int firstByte, int channel>
constexpr ShuffleOrder kSpreadChannel([](int i) {
  // For the piece that starts at byte 16, i = 0 gives byte 16: 16 % 3 is 1, so the channel at
  // offset 1 puts its sample 16 / 3 = 5 there, and the other two channels put zero.
  const int byte = firstByte + i;
  constexpr int kSize = Rgb24::kBytesPerPixel;
  return byte % kSize == channel ? byte / kSize : ShuffleOrder::kZero;
});

// Every byte of a piece belongs to one channel and is zero in the shuffles of the other two, so OR
// merges them without loss.
template <int firstByte>
void StoreRgb24Piece(uint8_t* dst, const Channels& pixels) {
  StoreLanes(dst + firstByte, kPackedBytesPerLane<Rgb24>,
             Shuffle(pixels.red, kSpreadChannel<firstByte, Rgb24::kRed>) |
                 Shuffle(pixels.green, kSpreadChannel<firstByte, Rgb24::kGreen>) |
                 Shuffle(pixels.blue, kSpreadChannel<firstByte, Rgb24::kBlue>));
}

// The 16 pixels of a lane take 48 bytes, which are three pieces. Pixels may straddle pieces: pixel
// 5 has its first byte at 15, in the first piece, and the others in the second.
inline void StoreRgb24(uint8_t* dst, const Channels& pixels) {
  StoreRgb24Piece<0>(dst, pixels);
  StoreRgb24Piece<kLaneBytes>(dst, pixels);
  StoreRgb24Piece<2 * kLaneBytes>(dst, pixels);
}

// From RGB

// Eight pixels. Green goes with both blue and red, which suits the luma and the chroma sums alike.
struct ChannelPairs {
  // In both members green is the second byte of each pair, matching the order in which WeighPairs
  // takes its two weights.
  Bytes blueGreen;
  Bytes redGreen;
};

// The (blue, green) pairs of four pixels, then their (red, green) pairs.
template <class Layout, int firstByte>
constexpr ShuffleOrder kPairChannels([](int i) {
  // The low eight bytes of the order make the blue pairs and the high eight the red ones. For
  // RGB24 with `firstByte` 0, i = 10 means pixel 1 and red, so it picks byte 3 + kRed.
  const int pixel = i / 2 % 4;
  const int partner = i < kLaneBytes / 2 ? Layout::kBlue : Layout::kRed;
  return firstByte + pixel * Layout::kBytesPerPixel + (i % 2 == 0 ? partner : Layout::kGreen);
});

template <class Layout>
ChannelPairs LoadEightPixels(const uint8_t* src) {
  // The second load ends with the last pixel, so for RGB24 it starts before the fifth.
  constexpr int kSecondLoad = 8 * Layout::kBytesPerPixel - kLaneBytes;
  // For RGB24 the second load starts at byte 24 - 16 = 8, and the fifth pixel, at byte 12, is
  // found at its byte 4. For RGB32 the load starts at 16, exactly on the fifth pixel, and this is
  // 0.
  constexpr int kFifthPixel = 4 * Layout::kBytesPerPixel - kSecondLoad;
  const Bytes first = LoadLanes(src, kPackedBytesPerLane<Layout>);
  const Bytes second = LoadLanes(src + kSecondLoad, kPackedBytesPerLane<Layout>);
  // Each shuffled vector holds four blue pairs and then four red pairs in every lane. Joining the
  // matching halves gives eight of each kind.
  const auto [blueGreen, redGreen] =
      InterleaveHalves(Shuffle(first, kPairChannels<Layout, 0>),
                       Shuffle(second, kPairChannels<Layout, kFifthPixel>));
  return {blueGreen, redGreen};
}

// With 127 as the total of the blue pair's weights, its largest sum is 255 * 127 = 32385, just
// inside a signed word.
inline Words LumaOfPixels(const ChannelPairs& pixels) {
  // Green's weight is too large for a signed byte; it is shared out so that neither sum saturates.
  constexpr int kGreenWithBlue = INT8_MAX - kLumaWeights.blue;
  constexpr int kGreenWithRed = kLumaWeights.green - kGreenWithBlue;
  // Together the two sums may pass 32767, so they are added and shifted as unsigned words; a
  // signed shift would drag the top bit down as a sign.
  const UnsignedWords sum =
      UnsignedWords(WeighPairs(pixels.blueGreen, kLumaWeights.blue, kGreenWithBlue)) +
      UnsignedWords(WeighPairs(pixels.redGreen, kLumaWeights.red, kGreenWithRed));
  return Words(sum >> kWeightBits) + kLumaOffset;
}

// The chroma weights add up to 0, so only blue - green and red - green matter.
template <Rgb weights>
Dwords ChromaOfBlocks(const ChannelPairs& upper, const ChannelPairs& lower) {
  static_assert(weights.red + weights.green + weights.blue == 0);
  // Since green's weight is -(red + blue), the weighted sum equals red * (R - G) + blue * (B - G).
  // Each word here holds one such difference for one column, added over both rows, and so lies
  // between -510 and 510. The WeighPairs calls below then join two neighbouring columns into one
  // 32-bit sum per 2 by 2 block.
  const Words blue = WeighPairs(upper.blueGreen, 1, -1) + WeighPairs(lower.blueGreen, 1, -1);
  const Words red = WeighPairs(upper.redGreen, 1, -1) + WeighPairs(lower.redGreen, 1, -1);
  const Dwords sum =
      WeighPairs(blue, weights.blue, weights.blue) + WeighPairs(red, weights.red, weights.red);
  return sum >> kBlockWeightBits;
}

template <class Layout>
void RgbToPlanarStep(const RowPair& rows, int32_t x) {
  // The lanes are 16 columns apart, so with two lanes a left load holds columns 0 to 7 and 16 to
  // 23, and a right load 8 to 15 and 24 to 31. Narrowing left with right lane by lane restores the
  // column order.
  const ChannelPairs upperLeft = LoadEightPixels<Layout>(PixelAt<Layout>(rows, 0, x));
  const ChannelPairs upperRight = LoadEightPixels<Layout>(PixelAt<Layout>(rows, 0, x + 8));
  const ChannelPairs lowerLeft = LoadEightPixels<Layout>(PixelAt<Layout>(rows, 1, x));
  const ChannelPairs lowerRight = LoadEightPixels<Layout>(PixelAt<Layout>(rows, 1, x + 8));
  Store(rows.y[0] + x, Narrow(LumaOfPixels(upperLeft), LumaOfPixels(upperRight)));
  Store(rows.y[1] + x, Narrow(LumaOfPixels(lowerLeft), LumaOfPixels(lowerRight)));

  const Words u = Narrow(ChromaOfBlocks<kUWeights>(upperLeft, lowerLeft),
                         ChromaOfBlocks<kUWeights>(upperRight, lowerRight));
  const Words v = Narrow(ChromaOfBlocks<kVWeights>(upperLeft, lowerLeft),
                         ChromaOfBlocks<kVWeights>(upperRight, lowerRight));
  // Until here chroma is centred on 0; the offset moves it into the range of a byte before it is
  // narrowed.
  StoreNarrowed(rows.u + x / 2, u + kChromaOffset, rows.v + x / 2, v + kChromaOffset);
}

#endif

// The unnamed namespace gives every including source its own copy of this table and of the steps,
// so code built for different instruction sets is never merged by the linker. Entries left out
// stay null, and ConvertWithKernel then converts the whole width with the portable definition.
constexpr PlanarKernels kPlanarKernels = {
    .inputYuy2 = Sweep<YuvToPlanarStep<Yuy2>>,
    .inputUyvy = Sweep<YuvToPlanarStep<Uyvy>>,
    .outputYuy2 = Sweep<PlanarToYuvStep<Yuy2>>,
    .outputUyvy = Sweep<PlanarToYuvStep<Uyvy>>,
    .outputRgb32 = Sweep<PlanarToRgbStep<Rgb32, StoreRgb32>>,
#ifdef __SSSE3__
    .outputRgb24 = Sweep<PlanarToRgbStep<Rgb24, StoreRgb24>>,
    .inputRgb24 = Sweep<RgbToPlanarStep<Rgb24>>,
    .inputRgb32 = Sweep<RgbToPlanarStep<Rgb32>>,
#endif
};

}  // namespace
}  // namespace YImageFilter::simd
