/*
 * Connects the module's C function tables to EncoderHandle and DecoderHandle. The exports copy out
 * tables that MakeTable has filled for each codec of the plug-in. An open entry returns a handle
 * object as a plain pointer, the frame and control entries cast it back, and the close entry
 * deletes it, after which it must not be used.
 */
#include "plugins/skeleton/entries.h"

#include <iterator>
#include <new>

#include "plugins/skeleton/decoder_handle.h"
#include "plugins/skeleton/encoder_handle.h"

namespace CodecKit {
namespace {

int WINAPI EncodeFrame(void* encoder, VideoCodecFrame* frame) {
  return encoder && frame && static_cast<EncoderHandle*>(encoder)->Encode(*frame);
}

int WINAPI ControlEncoder(void* encoder, const EncoderParams* settings) try {
  return encoder && settings && static_cast<EncoderHandle*>(encoder)->Control(*settings);
} catch (const std::bad_alloc&) {
  // Control may have to create an encoder; running out of memory there becomes a failure result,
  // since the caller cannot be expected to catch a C++ exception.
  return 0;
}

// The cast restores the type that OpenEncoder created, so that the right destructor runs; null is
// ignored.
void WINAPI CloseEncoder(void* encoder) { delete static_cast<EncoderHandle*>(encoder); }

int WINAPI DecodeFrame(void* decoder, VideoCodecFrame* frame) {
  return decoder && frame && static_cast<DecoderHandle*>(decoder)->Decode(*frame);
}

void WINAPI CloseDecoder(void* decoder) { delete static_cast<DecoderHandle*>(decoder); }

}  // namespace

void GetCodecInfo(const Codec& codec, VideoCodecInfo* info) {
  if (!info) return;
  *info = {.size = sizeof(VideoCodecInfo), .codecId = codec.id, .name = {}, .reserved = 0};
  // copy writes no terminator. A longer name is cut, and the last element keeps its zero from the
  // assignment above.
  codec.name.copy(info->name, std::size(info->name) - 1);
}

void* OpenEncoder(const Codec& codec, const EncoderParams* settings,
                  const BITMAPINFOHEADER* input) try {
  if (!settings || !input) return nullptr;
  // Ownership passes to the caller until CloseEncoder; a failed Open has already destroyed the
  // object and gives null.
  return Opened<EncoderHandle>(codec.makeEncoder, *settings, *input).release();
} catch (const std::bad_alloc&) {
  return nullptr;
}

void* OpenDecoder(const Codec& codec, const BITMAPINFOHEADER* output) try {
  return output ? Opened<DecoderHandle>(codec.makeDecoder, *output).release() : nullptr;
} catch (const std::bad_alloc&) {
  return nullptr;
}

// The open and info entries come in bound to one codec; the others are shared by all codecs,
// because the handle knows its own. Entries for a direction without a factory stay null.
VideoCodecTable MakeTable(const Codec& codec, decltype(VideoCodecTable::GetCodecInfo) getCodecInfo,
                          decltype(VideoCodecTable::OpenEncoder) openEncoder,
                          decltype(VideoCodecTable::OpenDecoder) openDecoder) {
  VideoCodecTable table = {};
  table.GetCodecInfo = getCodecInfo;
  if (codec.makeEncoder) {
    table.OpenEncoder = openEncoder;
    table.EncodeFrame = EncodeFrame;
    table.ControlEncoder = ControlEncoder;
    table.CloseEncoder = CloseEncoder;
  }
  if (codec.makeDecoder) {
    table.OpenDecoder = openDecoder;
    table.DecodeFrame = DecodeFrame;
    table.CloseDecoder = CloseDecoder;
  }
  return table;
}

}  // namespace CodecKit

extern "C" void WINAPI KzVCodec(VideoCodecTable* table) {
  // front needs at least one table, so a plug-in's list must not be empty.
  if (table) *table = CodecKit::PluginTables().front();
}

extern "C" void WINAPI KzVCodecGetCount(int* count) {
  if (count) *count = static_cast<int>(CodecKit::PluginTables().size());
}

extern "C" int WINAPI KzVCodecGetInfo(int index, VideoCodecTable* table) {
  const std::span<const VideoCodecTable> tables = CodecKit::PluginTables();
  // Here 0 means success and -1 failure, unlike the table's frame and control entries, where 0 is
  // failure.
  if (!table || index < 0 || index >= std::ssize(tables)) return -1;
  *table = tables[index];
  return 0;
}
