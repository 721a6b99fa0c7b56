#pragma once

#include <windows.h>

#include "kzmedia/video_plugin.h"

namespace YVideo {

// Results are nonzero on success. Destruction ends the decompression.
class CVideoDecoder {
 public:
  CVideoDecoder() = default;
  CVideoDecoder(const CVideoDecoder&) = delete;
  CVideoDecoder& operator=(const CVideoDecoder&) = delete;

  virtual int Decompress(VideoCodecFrame* frame) = 0;
  // May be called more than once.
  virtual void EndDecompress() = 0;
  // `output` is the format in which the caller wants the pictures.
  virtual int StartDecompress(const BITMAPINFOHEADER* output) = 0;
  virtual ~CVideoDecoder() = default;
};

}  // namespace YVideo
