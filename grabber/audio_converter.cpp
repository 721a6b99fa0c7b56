#include "grabber/audio_converter.h"

#include <utility>

#include "frame/host_logger.h"

namespace ZaMedia {

bool CAudioConverter::Open(const WAVEFORMATEX* input, const WAVEFORMATEX* output) {
  if (input->wFormatTag != WAVE_FORMAT_PCM || output->wFormatTag != WAVE_FORMAT_PCM) return false;
  Close();
  WAVEFORMATEX from = *input;
  WAVEFORMATEX to = *output;
  HACMSTREAM stream = nullptr;
  if (const MMRESULT error = acmStreamOpen(&stream, nullptr, &from, &to, nullptr, 0, 0, 0)) {
    FRAMEWORKSDK::Log(L"<CAudioConverter::Open>:acmStreamOpen failed,mmret = 0x%08x.\n", error);
    return false;
  }
  stream_ = stream;
  return true;
}

bool CAudioConverter::Convert(YAUDIOFILTER::AudioCodecFrame* frame) {
  if (!stream_) return false;
  ACMSTREAMHEADER header = {};
  header.cbStruct = sizeof(header);
  header.pbSrc = const_cast<BYTE*>(frame->pSrc);
  header.cbSrcLength = frame->unSrcLen;
  header.pbDst = frame->pDst;
  header.cbDstLength = frame->unDstSize;
  if (acmStreamPrepareHeader(stream_, &header, 0) != MMSYSERR_NOERROR) return false;

  const bool converted = acmStreamConvert(stream_, &header, 0) == MMSYSERR_NOERROR;
  if (converted) {
    frame->unSrcUsed = header.cbSrcLengthUsed;
    frame->unDstLen = header.cbDstLengthUsed;
  }
  acmStreamUnprepareHeader(stream_, &header, 0);
  return converted;
}

void CAudioConverter::Close() {
  if (stream_) acmStreamClose(std::exchange(stream_, nullptr), 0);
}

}  // namespace ZaMedia
