/*
 * Runs the video library around a test and wraps its encoder and decoder in calls on byte vectors.
 * Starting clears the shared log and passes a callback that writes into it. Packets from
 * EncodePicture carry a header, which DecodePacket strips before decoding; Damaged spoils a
 * payload to try the decoder on bad input.
 */
#include "tests/support/video_library.h"

#include <algorithm>
#include <cstdarg>
#include <stdexcept>

#include "platform/bitmap_format.h"
#include "tests/support/files.h"
#include "tests/support/test_picture.h"

using namespace YVideo;

namespace {

// A plain function has no object to write to, so it reaches the log through the static Log().
void __cdecl Record(const wchar_t* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  VideoLibrary::Log().LogV(format, arguments);
  va_end(arguments);
}

void Start(HMODULE module) {
  // Cleared before InitVideo, so that messages from starting up are kept.
  VideoLibrary::Log().Clear();
  InitVideo(module, Record);
}

}  // namespace

// The library finds its plug-ins beside the module that it is given, so any of them will do.
VideoLibrary::VideoLibrary() : moduleInBin_(LoadLibraryW(ProductPath(L"H264EncKit.dll").c_str())) {
  // Throwing here skips the destructor, so ReleaseVideo is not called for a library that was never
  // started.
  if (!moduleInBin_) throw std::runtime_error("cannot load the codec plug-ins");
  Start(moduleInBin_.get());
}

// `moduleInBin_` stays empty: the module still belongs to the caller.
VideoLibrary::VideoLibrary(HMODULE module) { Start(module); }

// The body runs before the members are destroyed, so the library is released while the module is
// still loaded.
VideoLibrary::~VideoLibrary() { ReleaseVideo(); }

RecordingLogger& VideoLibrary::Log() {
  static const ComPtr<RecordingLogger> log = MakeCom<RecordingLogger>();
  return *log.Get();
}

VideoPacket EncodePicture(CVideoEncProcessor* processor, std::span<const uint8_t> picture,
                          bool requestKeyFrame) {
  // Leaves room for a packet larger than its picture: 38016 bytes of 176 x 144 I420 get 77056.
  VideoPacket packet(2 * picture.size() + 1024);
  VideoCodecFrame frame = {picture.data(), static_cast<uint32_t>(picture.size()), packet.data(),
                           static_cast<uint32_t>(packet.size()), requestKeyFrame};
  if (!VideoEncProcessor_Process(processor, &frame)) return {};
  return {packet.data(), packet.data() + frame.outputLength};
}

std::vector<VideoPacket> EncodeMovingPicture(const EncoderParams& settings, int width, int height,
                                             int frames) {
  // One processor takes all the frames in order, so later packets may depend on earlier ones.
  const OwnedEncProcessor processor(VideoEncProcessor_Create());
  const BITMAPINFOHEADER format = I420Format(width, height);
  VideoEncProcessor_SetParam(processor.get(), &format, &settings);
  std::vector<VideoPacket> packets;
  for (int frame = 0; frame < frames; ++frame) {
    packets.push_back(EncodePicture(processor.get(), MovingPictureI420(width, height, frame)));
    if (packets.back().empty()) throw std::runtime_error("cannot encode the test picture");
  }
  return packets;
}

std::vector<uint8_t> DecodePacket(CVideoDecoder* decoder, std::span<const uint8_t> packet,
                                  uint32_t capacity) {
  if (packet.size() < VideoPacketHeader::kSize) return {};
  const std::span<const uint8_t> payload = packet.subspan(VideoPacketHeader::kSize);
  std::vector<uint8_t> picture(capacity);
  VideoCodecFrame frame = {payload.data(), static_cast<uint32_t>(payload.size()), picture.data(),
                           capacity, 0};
  // A failed decode shrinks the buffer to nothing, the same answer as for a packet too short for
  // its header.
  picture.resize(DecodeVideoFrame(decoder, &frame) ? frame.outputLength : 0);
  return picture;
}

std::vector<uint8_t> Damaged(std::span<const uint8_t> payload, std::mt19937& random) {
  std::vector<uint8_t> bytes(payload.begin(), payload.end());
  // The headers at the front hold the sizes, and so the most dangerous bytes.
  const size_t reach = random() % 2 ? std::min<size_t>(32, bytes.size()) : bytes.size();
  // About one in four is cut to a length below `reach`, possibly to 0. The remainder needs a
  // payload that is not empty.
  if (random() % 4 == 0) {
    bytes.resize(random() % reach);
  } else {
    // Hits may fall on the same byte or write the value already there, so the result can equal the
    // input.
    for (int hits = 1 + random() % 4; hits > 0; --hits) bytes[random() % reach] = random();
  }
  return bytes;
}
