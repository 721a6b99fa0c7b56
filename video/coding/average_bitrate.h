#pragma once

#include <windows.h>

#include <optional>
#include <span>

#include "kzmedia/video_params.h"
#include "video/coding/abr_rate_control.h"

namespace YVideo {

// An encoder's side of the average-bit-rate mode. In the other modes it does nothing.
class AverageBitrate {
 public:
  // `encoderName` is for the log.
  AverageBitrate(const wchar_t* encoderName, std::span<const AbrRow> table)
      : encoderName_(encoderName), table_(table) {}

  // Replaces settings.VBRQuality by the quality to start with.
  bool Start(const BITMAPINFOHEADER& format, EncoderParams& settings);
  void End() { control_.reset(); }

  bool ShouldSkip() const { return control_ && control_->ShouldSkip(); }

  // Counts a frame, and returns the quality when the encoder has to change to it.
  std::optional<int> Count(uint32_t encodedBytes, int qualityInForce);
  void LogChange(bool applied, int quality) const;

 private:
  const wchar_t* const encoderName_;
  const std::span<const AbrRow> table_;
  std::optional<CABRRateControl> control_;
};

}  // namespace YVideo
