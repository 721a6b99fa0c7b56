#include "image/color_enhancement.h"

#include <cmath>
#include <iterator>
#include <new>

#include "image/frame_420.h"
#include "image/image_library.h"
#include "image/plane_extent.h"
#include "platform/bitmap_format.h"

namespace YImageFilter {
namespace {

// The table is symmetrical about this value, one below the true grey.
constexpr int kCentre = 127;

struct BoostPoint {
  double distance;
  double push;
};

// How far a pair moves outward at each distance from the centre. Straight lines join the points.
constexpr BoostPoint kBoost[] = {{0, 0},    {3, -2}, {5, -2},   {17, 5},   {24, 7.2},
                                 {32, 8.1}, {41, 7}, {46, 5.9}, {65, 1.2}, {73, 0}};

double PushAt(double distance) {
  for (size_t i = 1; i < std::size(kBoost); ++i) {
    const BoostPoint& inner = kBoost[i - 1];
    const BoostPoint& outer = kBoost[i];
    if (distance < outer.distance) {
      const double share = (distance - inner.distance) / (outer.distance - inner.distance);
      return std::lerp(inner.push, outer.push, share);
    }
  }
  return 0;
}

uint8_t Boosted(int component, int other) {
  const int offset = component - kCentre;
  const int otherOffset = other - kCentre;
  if (offset == 0) return kCentre;
  const double distance = std::sqrt(offset * offset + otherOffset * otherOffset);
  return static_cast<uint8_t>(component + std::lround(PushAt(distance) * offset / distance));
}

ChromaTable MakeBoostTable() {
  ChromaTable table;
  for (int component = 0; component < 256; ++component) {
    for (int other = 0; other < 256; ++other) {
      table[component * 256 + other] = Boosted(component, other);
    }
  }
  return table;
}

}  // namespace

const ChromaTable& ChromaBoostTable() {
  static const ChromaTable table = MakeBoostTable();
  return table;
}

int CColorEnhancement::Init(const BITMAPINFOHEADER& header) {
  if (!IsPlanar420(header.biCompression)) return 0;
  header_ = header;
  return 1;
}

void CColorEnhancement::Process(uint8_t* frame, int size, int lumaStride) {
  if (!HasPicture(header_, frame, lumaStride)) return;
  // Each chroma plane is taken as one run of bytes.
  const int64_t count = int64_t{header_.biWidth} * header_.biHeight / 4;
  const auto [firstOffset, secondOffset] = ChromaOffsets(header_.biHeight, lumaStride);
  const PlaneExtent chroma[] = {{firstOffset, 0, count, 1}, {secondOffset, 0, count, 1}};
  if (!FitsIn(chroma, size)) return;

  const ChromaTable& table = ChromaBoostTable();
  // U and V are treated alike, so their order does not matter.
  uint8_t* const first = frame + firstOffset;
  uint8_t* const second = frame + secondOffset;
  for (int64_t i = 0; i < count; ++i) {
    const uint8_t a = first[i];
    const uint8_t b = second[i];
    first[i] = table[a * 256 + b];
    second[i] = table[b * 256 + a];
  }
}

CColorEnhancement* ImgColorEnhance_Create() { return new (std::nothrow) CColorEnhancement; }

int ImgColorEnhance_Init(CColorEnhancement* filter, const BITMAPINFOHEADER* format) {
  return filter ? filter->Init(*format) : 0;
}

void ImgColorEnhance_Process(CColorEnhancement* filter, uint8_t* frame, int size, int lumaStride) {
  if (filter) filter->Process(frame, size, lumaStride);
}

void ImgColorEnhance_Destroy(CColorEnhancement* filter) { delete filter; }

}  // namespace YImageFilter
