/*
 * Writes encoded packets to disk, AMR-WB audio and video in standard containers and other audio as
 * raw packets. For each packet a recorder calls Begin, which counts it and opens the file the
 * first time, then Write for the contents, and then End. Finish must come before the file is
 * relied on, as that is where write errors surface.
 */
#include "host/recorders.h"

#include <cstring>
#include <string_view>

#include "host/host_error.h"
#include "kzmedia/audio_packet.h"

namespace {

constexpr std::string_view kAmrWbSignature = "#!AMR-WB\n";

#pragma pack(push, 1)
struct IvfFileHeader {
  char signature[4] = {'D', 'K', 'I', 'F'};
  uint16_t version = 0;
  uint16_t size = sizeof(IvfFileHeader);
  char fourCc[4] = {};
  uint16_t width = 0;
  uint16_t height = 0;
  // A tick is a millisecond, so the packets' times go into the frame headers without scaling.
  uint32_t ticksPerSecond = 1000;
  uint32_t scale = 1;
  uint64_t duration = 0;  // Unknown.
};

struct IvfFrameHeader {
  uint32_t length;
  uint64_t ticks;
};
#pragma pack(pop)
// Without the packing, the 64-bit ticks would be aligned to 8 and the frame header would grow from
// 12 to 16 bytes.
static_assert(sizeof(IvfFileHeader) == 32 && sizeof(IvfFrameHeader) == 12);

}  // namespace

// True for the first packet alone, which tells the caller to write the file's header. Since the
// file is opened here, a stream without packets leaves none behind.
bool Recorder::Begin(uint32_t packetLength) {
  bytes_ += packetLength;
  if (packets_++ > 0) return false;
  file_.open(path_, std::ios::binary);
  return true;
}

void Recorder::Write(const void* data, size_t length) {
  file_.write(static_cast<const char*>(data), static_cast<std::streamsize>(length));
}

// A failed open or write leaves the stream in its error state, so this one check after closing
// covers them all. Without packets no file was opened, and there is nothing to check.
void Recorder::Finish() {
  if (packets_ == 0) return;
  file_.close();
  if (!file_) throw HostError(L"cannot write %s", path_.generic_wstring().c_str());
}

std::wstring Recorder::Totals(double seconds) const {
  // 480000 bytes in 15 s give 256.0 kbit/s. The bytes include the packet headers, and a time of
  // zero gives 0 instead of a division by zero.
  const double kbps = seconds > 0 ? static_cast<double>(bytes_) * 8 / 1000 / seconds : 0;
  return FormatWide(L"%u packets, %.1f kbit/s -> %s", Packets(), kbps,
                    path_.generic_wstring().c_str());
}

AudioRecorder::AudioRecorder(const std::wstring& pathStem, const AudioCodec& codec)
    : Recorder(pathStem + (codec.IsAmrWb() ? L"-audio.awb" : L"-audio.packets")), codec_(codec) {}

HRESULT AudioRecorder::OnEncodedAudio(const uint8_t* packet, uint32_t length, uint32_t) {
  if (length < AudioPacketHeader::kSize) return S_OK;
  if (Begin(length) && codec_.IsAmrWb()) Write(kAmrWbSignature.data(), kAmrWbSignature.size());
  durationMs_ += AudioPacketHeader::Read(packet).durationMs;
  // An AMR-WB file holds bare frames after its signature, so the packet header is left out. For
  // the other codecs it is kept in the file.
  const size_t skipped = codec_.IsAmrWb() ? AudioPacketHeader::kSize : 0;
  Write(packet + skipped, length - skipped);
  End();
  return S_OK;
}

std::wstring AudioRecorder::Summary() const {
  const double seconds = static_cast<double>(durationMs_) / 1000;
  return FormatWide(L"%s, %.1f s, ", codec_.name, seconds) + Totals(seconds);
}

VideoRecorder::VideoRecorder(const std::wstring& pathStem, const VideoCodec& codec)
    : Recorder(pathStem + L"-video.ivf"), codec_(codec) {}

HRESULT VideoRecorder::OnEncodedVideo(uint32_t, const uint8_t* packet, uint32_t length,
                                      uint8_t keyFrame) {
  // A header alone stands for a frame that the encoder skipped.
  if (length <= VideoPacketHeader::kSize) return S_OK;
  const auto header = VideoPacketHeader::Read(packet);
  if (Begin(length)) {
    first_ = header;
    IvfFileHeader file = {.width = static_cast<uint16_t>(header.width),
                          .height = static_cast<uint16_t>(header.height)};
    // Exactly four bytes: the field in the file has no room for the terminating null.
    std::memcpy(file.fourCc, codec_.fourCc, sizeof(file.fourCc));
    Write(&file, sizeof(file));
  }
  if (keyFrame) ++keyFrames_;
  // Times count from the first saved packet: if that one is at 1000 ms, a packet at 1200 ms gets
  // tick 200. The length leaves out the packet header, which is not saved.
  const IvfFrameHeader frame = {length - VideoPacketHeader::kSize, header.timeMs - first_.timeMs};
  Write(&frame, sizeof(frame));
  Write(packet + VideoPacketHeader::kSize, frame.length);
  End();
  return S_OK;
}

std::wstring VideoRecorder::Summary(double seconds) const {
  // The size is that of the first packet, as in the file header.
  return FormatWide(L"%s %dx%d, %.1f fps, %u key frames, ", codec_.name, first_.width,
                    first_.height, seconds > 0 ? Packets() / seconds : 0, keyFrames_) +
         Totals(seconds);
}
