#include "tests/video/display/packet_storm.h"

#include <atomic>
#include <random>
#include <vector>

#include "frame/base/lock.h"
#include "platform/owned.h"
#include "tests/support/guarded_buffer.h"
#include "tests/support/test_picture.h"
#include "tests/support/video_library.h"
#include "tests/support/waiting.h"
#include "video/display/video_display.h"

namespace {

using namespace YVideo;

constexpr int kWidth = 96;
constexpr int kHeight = 64;
constexpr int kBatch = 100;
// All packets have about this time, so that none has to be waited for.
constexpr uint32_t kTimeMs = 1000;

std::atomic<int> g_faults;

LONG WINAPI CountFault(EXCEPTION_POINTERS* exception) {
  constexpr DWORD kErrorBits = 0xF0000000;
  if ((exception->ExceptionRecord->ExceptionCode & kErrorBits) == ERROR_SEVERITY_ERROR) ++g_faults;
  return EXCEPTION_CONTINUE_SEARCH;
}

struct Screen {
  static void __cdecl OnFrame(void* user, const BITMAPINFOHEADER*, const uint8_t* frame,
                              uint32_t length) {
    auto* const screen = static_cast<Screen*>(user);
    YBASELIB::YAutoLock guard(&screen->lock);
    screen->picture.assign(frame, frame + length);
    ++screen->frames;
  }

  YBASELIB::YLock lock;
  std::vector<uint8_t> picture;
  int frames = 0;
};

VideoPacket WithTime(VideoPacket packet, uint32_t timeMs) {
  VideoPacketHeader header = VideoPacketHeader::Read(packet.data());
  header.timeMs = timeMs;
  header.Write(packet.data());
  return packet;
}

// Damage to the header is rare, since it keeps the packets that follow away from the decoder.
VideoPacket DamagedPacket(const VideoPacket& sound, std::mt19937& random) {
  VideoPacket packet = WithTime(sound, random() % 300 == 0 ? random() : kTimeMs);
  packet.resize(VideoPacketHeader::kSize);
  if (random() % 100 == 0) packet[random() % 3] = static_cast<uint8_t>(random());
  const std::vector<uint8_t> payload =
      Damaged(std::span(sound).subspan(VideoPacketHeader::kSize), random);
  packet.insert(packet.end(), payload.begin(), payload.end());
  if (random() % 100 == 0) packet.resize(random() % VideoPacketHeader::kSize);
  return packet;
}

}  // namespace

StormResult RunPacketStorm(HWND window, int codecId, int packets,
                           const std::function<void()>& afterBatch) {
  const auto stream = EncodeMovingPicture(TestEncoderParams(codecId), kWidth, kHeight, 5);
  std::mt19937 random(codecId);
  g_faults = 0;
  const Owned<void*, RemoveVectoredExceptionHandler> counter(
      AddVectoredExceptionHandler(TRUE, CountFault));

  Screen screen;
  const Owned<CYVideoRenderManager*, YVideoRenderManager_Destroy> manager(
      YVideoRenderManager_Create());
  const int handle = YVideoRenderManager_CreateRender(manager.get(), window, nullptr);
  YVideoRenderManager_SetRawDataCallback(manager.get(), handle, &screen, Screen::OnFrame);
  const auto send = [&](const VideoPacket& bytes) {
    GuardedBuffer packet(
        bytes, random() % 2 ? GuardedBuffer::Guard::kBefore : GuardedBuffer::Guard::kAfter);
    packet.MakeReadOnly();
    YVideoRenderManager_InputPacket(manager.get(), handle, packet.data(), packet.size());
  };
  const auto wasDecoded = [&](const VideoPacket& keyFrame) {
    VideoPacket last(keyFrame.size());
    int length = static_cast<int>(last.size());
    YVideoRenderManager_GetLastKeyFrame(manager.get(), handle, last.data(), &length);
    return last == keyFrame;
  };

  StormResult result;
  for (int batch = 0; batch < packets / kBatch; ++batch) {
    for (int i = 0; i < kBatch; ++i) send(DamagedPacket(stream[i % stream.size()], random));
    // Its time tells it from every key frame since the last batch's.
    const VideoPacket sound = WithTime(stream[0], kTimeMs - 1 - batch % 2);
    send(sound);
    const bool decoded = WaitUntil([&] { return wasDecoded(sound); });

    YBASELIB::YAutoLock guard(&screen.lock);
    result.failedRecoveries +=
        !decoded || !WrongCornersI420(screen.picture, kWidth, kHeight).empty();
    result.framesShown = screen.frames;
    afterBatch();
  }
  result.faults = g_faults;
  return result;
}
