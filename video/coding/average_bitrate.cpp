#include "video/coding/average_bitrate.h"

#include "video/coding/video_coding.h"

namespace YVideo {

bool AverageBitrate::Start(const BITMAPINFOHEADER& format, EncoderParams& settings) {
  End();
  if (settings.Mode != kModeAverageBitrate) return true;
  const AbrTarget target = {format.biWidth, format.biHeight, settings.Bitrate, settings.FrameRate};
  if (!control_.emplace().Init(table_, target)) return false;
  settings.VBRQuality = control_->GetQuality();
  VideoLog(L"Init %s Encoder ABRQuality,Quality = %d.\n", encoderName_, settings.VBRQuality);
  return true;
}

std::optional<int> AverageBitrate::Count(uint32_t encodedBytes, int qualityInForce) {
  if (!control_) return std::nullopt;
  int changed = 0;
  control_->Update(encodedBytes, &changed);
  if (!changed || control_->GetQuality() == qualityInForce) return std::nullopt;
  return control_->GetQuality();
}

void AverageBitrate::LogChange(bool applied, int quality) const {
  VideoLog(applied ? L"Adjust %s Encoder ABRQuality Success,Quality = %d.\n"
                   : L"Adjust %s Encoder ABRQuality Failed,Quality = %d.\n",
           encoderName_, quality);
}

}  // namespace YVideo
