// The table of codecs, and the codec layer that picks a class from it.

#include "video/coding/codec_registry.h"

#include <algorithm>
#include <iterator>
#include <memory>
#include <new>
#include <string_view>
#include <utility>

#include "video/coding/divx_decoder.h"
#include "video/coding/divx_encoder.h"
#include "video/coding/plugin_decoder.h"
#include "video/coding/plugin_encoder.h"
#include "video/coding/video_coding.h"
#include "video/coding/wmv9_decoder.h"
#include "video/coding/wmv9_encoder.h"

namespace YVideo {
namespace {

struct CodecRow {
  VideoCodecId id;
  std::wstring_view name;
  CVideoEncoder* (*newEncoder)();
  CVideoDecoder* (*newDecoder)();
};

template <typename Class, typename Base>
Base* New() {
  return new (std::nothrow) Class;
}

constexpr CodecRow kCodecs[] = {
    {kVideoCodecDivX, L"Mpeg4 Codec 1", New<CVideoEncoderDivX>, New<CVideoDecoderDivX>},
    {kVideoCodecWmv9, L"Mpeg4 Codec 2", New<CVideoEncoderWMV9>, New<CVideoDecoderWMV9>},
    {kVideoCodecH264, L"H264 Codec", New<CVideoEncoderX264>, New<CVideoDecoderFFH264>},
    {kVideoCodecQzrb, L"QZRB Codec", nullptr, New<CVideoDecoderFFH264>},
    {kVideoCodecXvid, L"XVID Codec", New<CVideoEncoderXvid>, New<CVideoDecoderXvid>},
    {kVideoCodecVp8, L"VP8 Codec", New<CVideoEncoderVP8>, New<CVideoDecoderVP8>},
    {kVideoCodecVp9, L"VP9 Codec", New<CVideoEncoderVP9>, New<CVideoDecoderVP9>},
};

const CodecRow* FindCodec(int id) {
  const auto* const row = std::ranges::find(kCodecs, id, &CodecRow::id);
  return row != std::end(kCodecs) ? row : nullptr;
}

}  // namespace

int GetVideoCodecCount() { return std::size(kCodecs); }

int GetVideoCodecInfo(int index, wchar_t* name, uint32_t capacity, int* id) {
  if (index < 0 || index >= GetVideoCodecCount() || !name || !id) return 0;
  const CodecRow& row = kCodecs[index];
  if (capacity <= row.name.size()) return 0;
  name[row.name.copy(name, row.name.size())] = L'\0';
  *id = row.id;
  return static_cast<int>(row.name.size());
}

int VideoCodec_GetCount() { return GetVideoCodecCount(); }

int VideoCodec_GetInfo(int index, wchar_t* name, uint32_t capacity, int* id) {
  return GetVideoCodecInfo(index, name, capacity, id);
}

CVideoEncoder* CreateVideoEncoder(const EncoderParams* settings, const BITMAPINFOHEADER* input) {
  const CodecRow* const row = settings && input ? FindCodec(settings->CodecID) : nullptr;
  if (!row || !row->newEncoder) return nullptr;
  std::unique_ptr<CVideoEncoder> encoder(row->newEncoder());
  return encoder && encoder->StartCompress(input, settings) ? encoder.release() : nullptr;
}

int EncodeVideoFrame(CVideoEncoder* encoder, VideoCodecFrame* frame) {
  return encoder && frame ? encoder->Compress(frame) : 0;
}

void DestroyVideoEncoder(CVideoEncoder** encoder) { delete std::exchange(*encoder, nullptr); }

CVideoDecoder* CreateVideoDecoder(int codecId, const BITMAPINFOHEADER* output) {
  const CodecRow* const row = output ? FindCodec(codecId) : nullptr;
  if (!row) return nullptr;
  std::unique_ptr<CVideoDecoder> decoder(row->newDecoder());
  return decoder && decoder->StartDecompress(output) ? decoder.release() : nullptr;
}

int DecodeVideoFrame(CVideoDecoder* decoder, VideoCodecFrame* frame) {
  return decoder && frame ? decoder->Decompress(frame) : 0;
}

void DestroyVideoDecoder(CVideoDecoder** decoder) { delete std::exchange(*decoder, nullptr); }

}  // namespace YVideo
