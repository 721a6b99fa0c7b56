/*
 * Copies, shrinks or enlarges a frame, whichever the two sizes kept by SetFormat call for. Resize
 * checks both buffers against the image sizes in those headers, so SetFormat has to come first,
 * with biSizeImage filled in.
 */
#include "grabber/image_resize.h"

#include <algorithm>

#include "platform/bitmap_format.h"

namespace ZaMedia {
namespace {

bool IsScalable(const BITMAPINFOHEADER& format) {
  return format.biCompression == FourCc("I420") || format.biCompression == FourCc("YV12");
}

}  // namespace

bool CImageResize::SetFormat(const BITMAPINFOHEADER* in, const BITMAPINFOHEADER* out) {
  if (!IsScalable(*in) || !IsScalable(*out)) return false;
  in_ = *in;
  out_ = *out;
  return true;
}

bool CImageResize::Resize(const uint8_t* source, uint32_t sourceLength, uint8_t* destination,
                          uint32_t destinationLength) {
  if (!source || sourceLength != in_.biSizeImage) return false;
  if (!destination || destinationLength < out_.biSizeImage) return false;

  if (out_.biWidth == in_.biWidth && out_.biHeight == in_.biHeight) {
    std::copy_n(source, std::min(sourceLength, destinationLength), destination);
  } else if (out_.biWidth <= in_.biWidth && out_.biHeight <= in_.biHeight) {
    scaler_.ShrinkFrame(source, destination, in_.biWidth, in_.biHeight, out_.biWidth,
                        out_.biHeight);
  } else {
    // Also taken when one side grows and the other shrinks, such as 320x240 to 240x320.
    scaler_.EnlargeFrame(source, destination, in_.biWidth, in_.biHeight, out_.biWidth,
                         out_.biHeight);
  }
  return true;
}

}  // namespace ZaMedia
