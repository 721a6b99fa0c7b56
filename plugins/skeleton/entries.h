// Makes the module's entry tables, and the library's exports, from a plug-in's list of codecs.
#pragma once

#include <span>
#include <string_view>

#include "kzmedia/video_plugin.h"
#include "plugins/skeleton/codec.h"

namespace CodecKit {

struct Codec {
  VideoCodecId id;
  std::wstring_view name;
  EncoderFactory makeEncoder = nullptr;
  DecoderFactory makeDecoder = nullptr;
};

// Defined by each plug-in, through TablesOf. The first is its default codec.
std::span<const VideoCodecTable> PluginTables();

// The three entries that get no handle, and so have to know their codec by themselves.
void GetCodecInfo(const Codec& codec, VideoCodecInfo* info);
void* OpenEncoder(const Codec& codec, const EncoderParams* settings, const BITMAPINFOHEADER* input);
void* OpenDecoder(const Codec& codec, const BITMAPINFOHEADER* output);

template <const Codec& codec, auto entry, typename... Arguments>
auto WINAPI BoundTo(Arguments... arguments) {
  return entry(codec, arguments...);
}

VideoCodecTable MakeTable(const Codec& codec, decltype(VideoCodecTable::GetCodecInfo) getCodecInfo,
                          decltype(VideoCodecTable::OpenEncoder) openEncoder,
                          decltype(VideoCodecTable::OpenDecoder) openDecoder);

template <const Codec&... codecs>
std::span<const VideoCodecTable> TablesOf() {
  static const VideoCodecTable tables[] = {
      MakeTable(codecs, BoundTo<codecs, GetCodecInfo, VideoCodecInfo*>,
                BoundTo<codecs, OpenEncoder, const EncoderParams*, const BITMAPINFOHEADER*>,
                BoundTo<codecs, OpenDecoder, const BITMAPINFOHEADER*>)...};
  return tables;
}

}  // namespace CodecKit
