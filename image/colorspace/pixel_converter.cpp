/*
 * Converts frames between colour spaces by choosing a routine for the pair of formats and keeping
 * that choice until the flags change. Convert first normalises both sides through Adjusted, calls
 * Select when either set of flags differs from the last, and then lets Run act on mode_. Where no
 * routine joins two formats, the engine may own a buffer and two further engines: the first
 * converts into the buffer, the second out of it. Convert changes the selection and fills the
 * buffer, so one object serves one conversion at a time.
 */
#include "image/colorspace/pixel_converter.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <iterator>
#include <new>

#include "image/colorspace/cljr.h"
#include "image/colorspace/packed_yuv_to_rgb.h"
#include "image/colorspace/planar_dispatch.h"
#include "image/colorspace/rgb_to_yuy2.h"
#include "image/global_config.h"

namespace YImageFilter {
namespace {

using enum PixelConverterMode;

constexpr ColorMatrix kMatrix = ColorMatrix::kBt601Limited;

struct DirectPair {
  ColorSpaceId in;
  ColorSpaceId out;
  PixelConverterMode mode;
};

// ModeFor searches this table first, so its entries win over image_input and image_output, which
// also serve some of these pairs, such as YV12 to YUY2.
constexpr DirectPair kDirectPairs[] = {
    {CS_YV12, CS_YUY2, kYv12ToYuy2},   {CS_YUY2, CS_YV12, kYuy2ToYv12},
    {CS_RGB32, CS_YUY2, kRgb32ToYuy2}, {CS_RGB24, CS_YUY2, kRgb24ToYuy2},
    {CS_YUY2, CS_RGB32, kYuy2ToRgb32}, {CS_YUY2, CS_RGB24, kYuy2ToRgb24},
    {CS_UYVY, CS_RGB32, kUyvyToRgb32}, {CS_UYVY, CS_RGB24, kUyvyToRgb24},
    {CS_CLJR, CS_YV12, kCljr},
};

// Null means that there is no palette routine for this kind. ModeFor uses that as its test, so
// Select never stores a null paletteRow_.
PaletteRowRoutine PaletteRowFor(ColorSpaceId outKind) {
  switch (outKind) {
    case CS_BGR32:
      return palette8tobgr32;
    case CS_BGR24:
      return palette8tobgr24;
    case CS_BGR15:
      return palette8tobgr15;
    case CS_BGR16:
      return palette8tobgr16;
    case CS_RGB32:
      return palette8torgb32;
    case CS_RGB24:
      return palette8torgb24;
    case CS_RGB15:
      return palette8torgb15;
    case CS_RGB16:
      return palette8torgb16;
    default:
      return nullptr;
  }
}

PixelConverterMode ModeFor(ColorSpaceId inKind, ColorSpaceId outKind) {
  // Zero or several kind bits name no single format, so they select nothing.
  if (!std::has_single_bit(inKind) || !std::has_single_bit(outKind)) return kNone;
  for (const DirectPair& pair : kDirectPairs) {
    if (pair.in == inKind && pair.out == outKind) return pair.mode;
  }
  if (inKind == CS_PAL8 && PaletteRowFor(outKind)) return kPalette;
  if (inKind == CS_YV12 && ColorSpaceIsDispatched(outKind)) return kImageOutput;
  if (outKind == CS_YV12 && ColorSpaceIsDispatched(inKind)) return kImageInput;

  // No routine reads the one or writes the others, so an intermediate would not help.
  if (inKind == CS_NV12 || (outKind & (CS_NV12 | CS_PAL8 | CS_CLJR))) return kNone;
  // YUY2 to UYVY joins two such kinds without a routine, so it ends as kNone; CLJR to RGB32 falls
  // back through YV12.
  const bool direct =
      ColorSpaceNeedsNoIntermediate(inKind) && ColorSpaceNeedsNoIntermediate(outKind);
  return direct ? kNone : kFallback;
}

// The CPU flags are read when a pair is selected, so a later change of ImgCpuFlags takes effect
// only at the next selection.
Yv12ToYuy2Routine ChooseYv12ToYuy2(bool interlaced) {
  if (ImgCpuFlags & kCpuMmxExt) {
    return interlaced ? yv12_to_yuy2_isse_interlaced : yv12_to_yuy2_isse;
  }
  return interlaced ? yv12_to_yuy2_mmx_interlaced : yv12_to_yuy2_mmx;
}

Yuy2ToYv12Routine ChooseYuy2ToYv12(bool interlaced) {
  if (ImgCpuFlags & kCpuMmxExt) {
    return interlaced ? yuy2_to_yv12_isse_interlaced : yuy2_to_yv12_isse;
  }
  return interlaced ? yuy2_to_yv12_mmx_interlaced : yuy2_to_yv12_mmx;
}

}  // namespace

int TpixelConverter::Convert(ColorSpaceId inFlags, const uint8_t* const srcPlanes[kMaxPlanes],
                             const int srcStrides[kMaxPlanes], ColorSpaceId outFlags,
                             uint8_t* const dstPlanes[kMaxPlanes],
                             const int dstStrides[kMaxPlanes]) {
  if (width_ < 1 || height_ < 1) return 0;
  const Frame in = Adjusted(inFlags, srcPlanes, srcStrides);
  const Frame out = Adjusted(outFlags, dstPlanes, dstStrides);
  // The adjusted flags are compared, scan bit included. A pair without a routine is remembered as
  // well, so it is not searched for again on the next frame.
  if (in.flags != lastInFlags_ || out.flags != lastOutFlags_) Select(in.flags, out.flags);
  return Run(in, out) ? height_ : 0;
}

void TpixelConverter::FreeBuffers() {
  lastInFlags_ = lastOutFlags_ = kNotSelected;
  mode_ = kNone;
  interFlags_ = 0;
  for (AlignedArray<uint8_t>& plane : interPlanes_) plane.reset();
  std::ranges::fill(interStrides_, 0);
  toInter_.reset();
  fromInter_.reset();
}

// The names stand in the order of the enum values. Value 13 has no enumerator, and its slot keeps
// the later names in place. A value out of range, even a negative one, gives "unknown".
const char* TpixelConverter::ModeName(PixelConverterMode mode) {
  static constexpr const char* kNames[] = {
      "none",
      "yv12_to_yuy2",
      "image_output",
      "yuy2_to_yv12",
      "mmx_ConvertRGB32toYUY2",
      "mmx_ConvertRGB24toYUY2",
      "mmx_ConvertYUY2toRGB32",
      "mmx_ConvertYUY2toRGB24",
      "mmx_ConvertUYVYtoRGB32",
      "mmx_ConvertUYVYtoRGB24",
      "palette8torgb",
      "CLJR",
      "image_input",
      "unknown",
      "bitblt",
      "fallback",
  };
  const auto index = static_cast<size_t>(mode);
  return index < std::size(kNames) ? kNames[index] : "unknown";
}

TpixelConverter::Frame TpixelConverter::Adjusted(ColorSpaceId flags, const uint8_t* const planes[],
                                                 const int strides[]) const {
  Frame frame = {.flags = flags};
  for (int i = 0; i < kMaxPlanes; ++i) {
    // One type serves both sides; no routine writes to its input.
    frame.planes[i] = const_cast<uint8_t*>(planes[i]);
    frame.strides[i] = strides[i];
  }
  if (const TcolorSpaceInfo* info = ColorSpaceInfoByFlags(flags)) {
    // The order matters: chroma planes that are derived from the first one must exist before they
    // can be exchanged or flipped. The helpers work on the copies in frame, so the caller's arrays
    // keep their values.
    ColorSpaceAdjustPlanes(frame.flags, *info, frame.planes, frame.strides, height_);
    ColorSpaceSwapUV(frame.flags, *info, frame.planes, frame.strides);
    ColorSpaceVFlip(frame.flags, *info, frame.planes, frame.strides, height_);
  }
  return frame;
}

void TpixelConverter::Select(ColorSpaceId inFlags, ColorSpaceId outFlags) {
  // This also resets the stored flags, so the new ones must be set after it.
  FreeBuffers();
  lastInFlags_ = inFlags;
  lastOutFlags_ = outFlags;
  const ColorSpaceId inKind = inFlags & kKindMask;
  const ColorSpaceId outKind = outFlags & kKindMask;
  mode_ = ModeFor(inKind, outKind);

  switch (mode_) {
    case kYv12ToYuy2:
      yv12ToYuy2_ = ChooseYv12ToYuy2(inFlags & CS_INTERLACED);
      break;
    case kYuy2ToYv12:
      yuy2ToYv12_ = ChooseYuy2ToYv12(inFlags & CS_INTERLACED);
      break;
    case kPalette:
      paletteRow_ = PaletteRowFor(outKind);
      break;
    case kImageInput:
    case kImageOutput:
      image_init_routines(ImgCpuFlags);
      break;
    case kFallback: {
      // A scan bit on either side marks the intermediate. YV12 to YUY2 takes the bit from its
      // input, so CLJR to interlaced YUY2 would otherwise lose it.
      const ColorSpaceId scan = (inFlags | outFlags) & CS_INTERLACED;
      // Without memory this frame is not converted, and the next one tries again.
      if (!CreateIntermediate((inKind == CS_PAL8 ? CS_RGB32 : CS_YV12) | scan)) FreeBuffers();
      break;
    }
    default:
      break;
  }
}

// Returns false as soon as an allocation fails, and leaves what it has already made for the caller
// to free.
bool TpixelConverter::CreateIntermediate(ColorSpaceId flags) {
  const TcolorSpaceInfo& info = *ColorSpaceInfoByFlags(flags);
  // Room for whole blocks of 16 pixels, so that the fast routines take the whole width.
  const int paddedWidth = (width_ / 16 + 2) * 16;
  interFlags_ = flags;
  for (int i = 0; i < info.numPlanes; ++i) {
    // Width 100 is padded to 128 columns; at least 17 columns are spare at any width.
    interStrides_[i] = (paddedWidth * info.Bpp) >> info.shiftX[i];
    // The product is formed in 64 bits so that a large plane does not overflow int. height_ is
    // even, so a chroma plane of half the height loses no row.
    interPlanes_[i] =
        AllocateAligned(static_cast<uint64_t>(interStrides_[i]) * (height_ >> info.shiftY[i]));
    if (!interPlanes_[i]) return false;
  }
  // The nested engines live as long as the buffer, so their own selections last from frame to
  // frame.
  toInter_.reset(new (std::nothrow) TpixelConverter(width_, height_));
  fromInter_.reset(new (std::nothrow) TpixelConverter(width_, height_));
  return toInter_ && fromInter_;
}

bool TpixelConverter::Run(const Frame& in, const Frame& out) {
  const uint8_t* const src = in.planes[0];
  uint8_t* const dst = out.planes[0];
  const int srcStride = in.strides[0];
  const int dstStride = out.strides[0];
  const auto toYuy2 = [&](RgbToYuy2Routine routine) {
    routine(src, dst, srcStride, dstStride, width_, height_, kMatrix);
    return true;
  };
  const auto toRgb = [&](PackedYuvToRgbRoutine routine) {
    // The end address is formed in ptrdiff_t so that a large frame does not overflow int. A
    // negative stride puts it below src.
    routine(src, dst, src + ptrdiff_t{height_} * srcStride, srcStride, dstStride, 2 * width_,
            kMatrix);
    return true;
  };

  switch (mode_) {
    case kYv12ToYuy2:
      yv12ToYuy2_(src, in.planes[1], in.planes[2], width_, srcStride, in.strides[1], dst, dstStride,
                  height_);
      return true;
    case kYuy2ToYv12:
      yuy2ToYv12_(src, 2 * width_, srcStride, dst, out.planes[1], out.planes[2], dstStride,
                  out.strides[1], height_);
      return true;
    case kImageOutput:
      // The scan flag travels apart from the colour space. It is taken from the output here, but
      // from the input for image_input.
      image_output(in.planes, width_, height_, in.strides, out.planes, out.strides,
                   out.flags & ~CS_INTERLACED, out.flags & CS_INTERLACED);
      return true;
    case kImageInput:
      image_input(out.planes, width_, height_, dstStride, out.strides[1], src, srcStride, in.flags,
                  in.flags & CS_INTERLACED);
      return true;
    case kRgb32ToYuy2:
      return toYuy2(mmx_ConvertRGB32toYUY2);
    case kRgb24ToYuy2:
      return toYuy2(mmx_ConvertRGB24toYUY2);
    case kYuy2ToRgb32:
      return toRgb(mmx_ConvertYUY2toRGB32);
    case kYuy2ToRgb24:
      return toRgb(mmx_ConvertYUY2toRGB24);
    case kUyvyToRgb32:
      return toRgb(mmx_ConvertUYVYtoRGB32);
    case kUyvyToRgb24:
      return toRgb(mmx_ConvertUYVYtoRGB24);
    case kPalette:
      return RunPalette(in, out);
    case kCljr:
      DecodeCljr(src, srcStride, out.planes, out.strides, width_, height_);
      return true;
    case kFallback:
      return RunFallback(in, out);
    default:
      return false;
  }
}

bool TpixelConverter::RunPalette(const Frame& in, const Frame& out) const {
  // Without a palette nothing is written and Convert returns 0.
  const uint8_t* const palette = in.planes[3];
  if (!palette) return false;
  for (ptrdiff_t y = 0; y < height_; ++y) {
    paletteRow_(in.planes[0] + y * in.strides[0], out.planes[0] + y * out.strides[0], width_,
                palette);
  }
  return true;
}

bool TpixelConverter::RunFallback(const Frame& in, const Frame& out) {
  const auto convert = [](TpixelConverter& engine, const Frame& from, const Frame& to) {
    return engine.Convert(from.flags, from.planes, from.strides, to.flags, to.planes, to.strides);
  };
  const Frame inter = Intermediate();
  // The second step runs only if the first converted some rows. PAL8 to YUY2, for example, becomes
  // PAL8 to RGB32 and then RGB32 to YUY2.
  return convert(*toInter_, in, inter) && convert(*fromInter_, inter, out);
}

// The pointers are borrowed; interPlanes_ still owns the memory. The fourth plane stays null,
// since an intermediate has no palette.
TpixelConverter::Frame TpixelConverter::Intermediate() const {
  Frame frame = {.flags = interFlags_};
  for (size_t i = 0; i < std::size(interPlanes_); ++i) {
    frame.planes[i] = interPlanes_[i].get();
    frame.strides[i] = interStrides_[i];
  }
  return frame;
}

}  // namespace YImageFilter
