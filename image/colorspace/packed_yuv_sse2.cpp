#include "image/colorspace/packed_yuv_sse2.h"

#include "image/simd.h"

namespace YImageFilter::sse2 {
namespace {

using namespace simd;

static_assert(kVectorBytes == kLaneBytes, "this file works on one lane");

// The pixels in one vector of packed YUV, and in one of RGB32.
constexpr int kYuvPixels = 8;
constexpr int kRgbPixels = 4;

Bytes Blend31(Bytes nearer, Bytes farther) {
  const Register lessOne = _mm_subs_epu8(Register(Average(nearer, farther)), _mm_set1_epi8(1));
  return Average(Bytes(lessOne), nearer);
}

// Four pixels of four bytes each. For RGB24 this reads 4 bytes beyond them.
template <class Layout>
Bytes LoadRgb(const uint8_t* src) {
  if constexpr (Layout::kBytesPerPixel == 4) return Load(src);
  const Register bytes = LoadLane(src);
  const Register left = _mm_unpacklo_epi32(bytes, _mm_srli_si128(bytes, 3));
  const Register right = _mm_unpacklo_epi32(_mm_srli_si128(bytes, 6), _mm_srli_si128(bytes, 9));
  return Bytes(_mm_unpacklo_epi64(left, right));
}

// The reverse. For RGB24 this writes 2 bytes beyond the pixels.
template <class Layout>
void StoreRgb(uint8_t* dst, Words pixels) {
  if constexpr (Layout::kBytesPerPixel == 4) return Store(dst, Bytes(pixels));
  const Register firstOfPair = _mm_set1_epi64x(0xFFFFFF);
  const Register pairs = _mm_or_si128(
      _mm_and_si128(firstOfPair, Register(pixels)),
      _mm_slli_epi64(_mm_srli_epi64(Register(pixels), 32), 8 * Layout::kBytesPerPixel));
  _mm_storeu_si64(dst, pairs);
  _mm_storeu_si64(dst + 2 * Layout::kBytesPerPixel, _mm_unpackhi_epi64(pairs, pairs));
}

Dwords LumaOf(Bytes pixels, const RgbToYuvMatrix& m) {
  const Dwords weighted =
      WeighPairs(EvenBytes(pixels), m.cb, m.cr) + WeighPairs(OddBytes(pixels), m.cg, 0);
  return (weighted + m.offset) >> RgbToYuvMatrix::kLumaBits;
}

// One result for each two pixels, not yet clamped.
template <int channel>
Dwords ChromaOf(Halves<Bytes> pixels, Dwords scaledLumaSums, int16_t factor) {
  using Matrix = RgbToYuvMatrix;
  constexpr int16_t kScale = 1 << Matrix::kScaleBits;
  const auto samplesOf = [](Bytes four) { return (Dwords(four) >> 8 * channel) & 0xFF; };
  const Words samples = Narrow(samplesOf(pixels.low), samplesOf(pixels.high));
  const Dwords differences =
      (WeighPairs(samples, kScale, kScale) - scaledLumaSums) >> Matrix::kScaleBits;
  return (WeighPairs(Words(differences), factor, 0) + Matrix::kChromaOffset) >> Matrix::kChromaBits;
}

template <int offset>
Words SamplesAt(Bytes packed) {
  return offset % 2 == 0 ? EvenBytes(packed) : OddBytes(packed);
}

}  // namespace

int Yv12RowToYuy2(const uint8_t* y, ChromaBlend u, ChromaBlend v, uint8_t* dst, int width) {
  int x = 0;
  for (; x + kVectorBytes <= width; x += kVectorBytes) {
    const auto pairUp = [x](const uint8_t* uRow, const uint8_t* vRow) {
      return Bytes(LoadWidened(uRow + x / 2) | LoadWidened(vRow + x / 2) << 8);
    };
    const Bytes chroma = Blend31(pairUp(u.nearer, v.nearer), pairUp(u.farther, v.farther));
    const auto [left, right] = Interleave(Load(y + x), chroma);
    Store(dst + 2 * x, left);
    Store(dst + 2 * x + kVectorBytes, right);
  }
  return x;
}

int Yuy2FieldRowsToYv12(RowPair rows, int width) {
  int x = 0;
  for (; x + kVectorBytes <= width; x += kVectorBytes) {
    const auto copyLumaAndTakeChroma = [&](int row) {
      const Bytes left = Load(rows.packed[row] + 2 * x);
      const Bytes right = Load(rows.packed[row] + 2 * x + kVectorBytes);
      Store(rows.y[row] + x, Narrow(EvenBytes(left), EvenBytes(right)));
      return Narrow(OddBytes(left), OddBytes(right));
    };
    const Bytes chroma = Blend31(copyLumaAndTakeChroma(0), copyLumaAndTakeChroma(1));
    StoreNarrowed(rows.u + x / 2, EvenBytes(chroma), rows.v + x / 2, OddBytes(chroma));
  }
  return x;
}

template <class Layout>
int RgbRowToYuy2(const uint8_t* src, uint8_t* dst, int width, RgbToYuvMatrix m) {
  constexpr int kPixelsReadBeyond = Layout::kBytesPerPixel == 4 ? 0 : 2;
  int x = 0;
  for (; x + kYuvPixels + kPixelsReadBeyond <= width; x += kYuvPixels) {
    const Halves<Bytes> pixels = {LoadRgb<Layout>(src + x * Layout::kBytesPerPixel),
                                  LoadRgb<Layout>(src + (x + kRgbPixels) * Layout::kBytesPerPixel)};
    const Words luma = Narrow(LumaOf(pixels.low, m), LumaOf(pixels.high, m));
    const Dwords lumaSums = WeighPairs(luma, m.lumaScale, m.lumaScale) + m.lumaBias * m.lumaScale;
    const Dwords u = ChromaOf<Layout::kBlue>(pixels, lumaSums, m.cu);
    const Dwords v = ChromaOf<Layout::kRed>(pixels, lumaSums, m.cv);
    const auto [left, right] = Interleave(luma, Words((u & 0xFFFF) | v << 16));
    Store(dst + 2 * x, Narrow(left, right));
  }
  return x;
}

template <PackedYuv In, class Out>
int PackedYuvRowToRgb(const uint8_t* src, uint8_t* dst, int width, YuvToRgbMatrix m) {
  using Matrix = YuvToRgbMatrix;
  constexpr int kGroupPixels = 2;
  int x = 0;
  // Each step needs the group that follows it, whose pixels also take what StoreRgb spills.
  for (; x + kYuvPixels + kGroupPixels <= width; x += kYuvPixels) {
    const Bytes groups = Load(src + 2 * x);
    const Words own = SamplesAt<In::kU>(groups);
    const Words next = SamplesAt<In::kU>(Load(src + 2 * (x + kGroupPixels)));
    const auto even = Register(own + own - Matrix::kNeutralSum);
    const auto odd = Register(own + next - Matrix::kNeutralSum);
    // A pair (du, dv) for each pixel.
    const Halves<Words> chroma = {Words(_mm_unpacklo_epi32(even, odd)),
                                  Words(_mm_unpackhi_epi32(even, odd))};

    const auto [leftY, rightY] =
        Interleave(SamplesAt<In::kY0>(groups) - static_cast<int16_t>(m.lumaOffset), Words{} + 1);
    const Halves<Dwords> luma = {WeighPairs(leftY, m.cy, Matrix::kRounding),
                                 WeighPairs(rightY, m.cy, Matrix::kRounding)};
    const auto channel = [&](int16_t uFactor, int16_t vFactor) {
      const Dwords left = luma.low + WeighPairs(chroma.low, uFactor, vFactor);
      const Dwords right = luma.high + WeighPairs(chroma.high, uFactor, vFactor);
      return Narrow(left >> Matrix::kFractionBits, right >> Matrix::kFractionBits);
    };

    const Words filler = Words{} + static_cast<int16_t>(Out::kBytesPerPixel == 4 ? 255 : 0);
    const auto [blueGreen, redFiller] = Interleave(Narrow(channel(m.cbu, 0), channel(0, m.crv)),
                                                   Narrow(channel(m.cgu, m.cgv), filler));
    const auto [left, right] = Interleave(Words(blueGreen), Words(redFiller));
    StoreRgb<Out>(dst + x * Out::kBytesPerPixel, left);
    StoreRgb<Out>(dst + (x + kRgbPixels) * Out::kBytesPerPixel, right);
  }
  return x;
}

template int RgbRowToYuy2<Rgb24>(const uint8_t*, uint8_t*, int, RgbToYuvMatrix);
template int RgbRowToYuy2<Rgb32>(const uint8_t*, uint8_t*, int, RgbToYuvMatrix);
template int PackedYuvRowToRgb<Yuy2, Rgb24>(const uint8_t*, uint8_t*, int, YuvToRgbMatrix);
template int PackedYuvRowToRgb<Yuy2, Rgb32>(const uint8_t*, uint8_t*, int, YuvToRgbMatrix);
template int PackedYuvRowToRgb<Uyvy, Rgb24>(const uint8_t*, uint8_t*, int, YuvToRgbMatrix);
template int PackedYuvRowToRgb<Uyvy, Rgb32>(const uint8_t*, uint8_t*, int, YuvToRgbMatrix);

}  // namespace YImageFilter::sse2
