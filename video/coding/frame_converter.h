#pragma once

#include <windows.h>

#include <cstdint>
#include <memory>

#include "image/aligned_memory.h"
#include "image/image_library.h"

namespace YVideo {

// An "I420" picture for a plug-in, and its conversion from or to the caller's format.
class FrameConverter {
 public:
  enum class Direction { kToI420, kFromI420 };

  // Null for a format that the image library does not know, and when there is no memory.
  static std::unique_ptr<FrameConverter> Create(const BITMAPINFOHEADER& callers,
                                                const BITMAPINFOHEADER& i420, Direction direction);

  uint8_t* Picture() const { return picture_.get(); }
  uint32_t PictureSize() const { return i420_.biSizeImage; }

  // The one of these that the direction allows. `frame` holds a whole frame of the caller's format.
  bool ConvertFrom(const uint8_t* frame);
  bool ConvertTo(uint8_t* frame);

 private:
  bool Convert(const uint8_t* source, const BITMAPINFOHEADER& from, uint8_t* destination,
               const BITMAPINFOHEADER& to);

  BITMAPINFOHEADER callers_ = {};
  BITMAPINFOHEADER i420_ = {};
  YImageFilter::OwnedConverter converter_;
  YImageFilter::AlignedArray<uint8_t> picture_;
};

}  // namespace YVideo
