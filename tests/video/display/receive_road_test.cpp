// From our encoders to the screen, with the audio playout driving the clock.

#include <gmock/gmock.h>

#include "audio/audio_group.h"
#include "platform/bitmap_format.h"
#include "tests/support/fake_clock.h"
#include "tests/video/display/display_testing.h"
#include "video/display/play_clock.h"

namespace YVideo {
namespace {

using namespace YAUDIOFILTER;

constexpr uint32_t kTickMs = 40;  // One audio packet and one picture.
constexpr uint32_t kTickBytes = 16 * kTickMs * sizeof(int16_t);
constexpr WAVEFORMATEX kPcm = {WAVE_FORMAT_PCM, 1, 16000, 32000, 2, 16, 0};

// The call, in ticks.
constexpr int kVideoJoins = 14;  // Between two key frames.
constexpr int kKeyFrameInterval = 10;
constexpr int kStreamChanges = 50;
constexpr int kTimeWraps = 70;
constexpr int kStallBegins = 90;
constexpr int kStallEnds = kStallBegins + 2500 / kTickMs;
constexpr int kCallEnds = kStallEnds + 60;
// The sound takes this much longer to arrive, so that a video on its own would run ahead of it.
constexpr int kAudioDelay = 10;

struct Tick {
  std::vector<uint8_t> audio;
  VideoPacket video;
  std::vector<uint8_t> picture;  // As a decoder gives it.
  uint32_t timeMs;
};

std::vector<uint8_t> EncodeSound(CAudioProcesser* chain) {
  const std::vector<uint8_t> pcm(kTickBytes, 1);
  std::vector<uint8_t> packet(1024);
  AudioCodecFrame frame = {pcm.data(), kTickBytes, 0, packet.data(), 1024};
  YAudio_Processer_Process(chain, &frame);
  packet.resize(frame.unDstLen);
  return packet;
}

std::vector<Tick> RecordSender() {
  FakeClock time(13 - kTimeWraps * kTickMs);
  CAudioProcesser* chain = YAudio_Processer_Create(&kPcm);
  const uint32_t audioCodec = kAudioCodecAmrWb_12650;
  YAudio_Processer_SetParam(chain, AUDIOPARAM_CODEC_ID, &audioCodec, sizeof(audioCodec));
  const OwnedEncProcessor encoder(VideoEncProcessor_Create());
  OwnedVideoDecoder decoder;

  std::vector<Tick> ticks;
  for (int i = 0; i < kCallEnds; ++i, time.Advance(kTickMs)) {
    const bool changed = i >= kStreamChanges;
    const BITMAPINFOHEADER format = changed ? I420Format(128, 96) : I420Format(96, 64);
    if (i == 0 || i == kStreamChanges) {
      const int codecId = changed ? kVideoCodecVp8 : kVideoCodecH264;
      const EncoderParams settings = TestEncoderParams(codecId, kKeyFrameInterval);
      VideoEncProcessor_SetParam(encoder.get(), &format, &settings);
      decoder.reset(CreateVideoDecoder(codecId, &format));
    }
    const VideoPacket video =
        EncodePicture(encoder.get(), MovingPictureI420(format.biWidth, format.biHeight, i));
    ticks.push_back({EncodeSound(chain), video,
                     DecodePacket(decoder.get(), video, format.biSizeImage), time.Now()});
  }
  YAudio_Processer_Destroy(&chain);
  return ticks;
}

class ReceiveRoad : public testing::Test {
 protected:
  ReceiveRoad() {
    group_->SetSourcePlaySync(source_, &clock_);
    YVideoRenderManager_SetPlaySyncTime(manager_, renderer_, &clock_);
    YVideoRenderManager_SetRawDataCallback(manager_, renderer_, &spy_, RendererSpy::OnFrame);
  }
  ~ReceiveRoad() override {
    YVideoRenderManager_Destroy(manager_);
    YAudio_Group_Destroy(&group_);
  }

  void PlaySound(int tick) {
    if (tick >= kAudioDelay) {
      const std::vector<uint8_t>& packet = sent_[tick - kAudioDelay].audio;
      YAudio_Group_PutData(group_, source_, packet.data(), packet.size());
    }
    uint8_t pcm[kTickBytes];
    YAudio_Group_GetData(group_, pcm, kTickBytes);
  }

  // All at once, as far as the render thread can tell.
  void DeliverVideoUpTo(int tick) {
    const auto pause = spy_.HoldUpCallbacks();
    for (; nextVideo_ <= tick; ++nextVideo_) {
      const VideoPacket& packet = sent_[nextVideo_].video;
      YVideoRenderManager_InputPacket(manager_, renderer_, packet.data(), packet.size());
    }
  }

  // The tick whose picture the sound has reached.
  int Heard() {
    return static_cast<int32_t>(clock_.GetPlayTime() - sent_[0].timeMs) / int{kTickMs};
  }

  // The tick of the picture that was shown last, or -1. A damaged picture is nobody's.
  int Seen() {
    if (spy_.FrameCount() == 0) return -1;
    const auto found =
        std::ranges::find(sent_, spy_.FrameAt(spy_.FrameCount() - 1).bytes, &Tick::picture);
    EXPECT_TRUE(found != sent_.end());
    return static_cast<int>(found - sent_.begin());
  }

  VideoLibrary library_;
  const std::vector<Tick> sent_ = RecordSender();
  // The receiver's own clock wraps too, at another moment.
  FakeClock time_{7 - (kCallEnds - 15) * kTickMs};
  TestWindow window_;
  CAVPlaySyncTime clock_;
  RendererSpy spy_;
  CAudioGroup* group_ = YAudio_Group_Create(&kPcm);
  const uint32_t source_ = YAudio_Group_AddSource(group_);
  CYVideoRenderManager* const manager_ = YVideoRenderManager_Create();
  const int renderer_ = YVideoRenderManager_CreateRender(manager_, window_.Handle(), nullptr);
  int nextVideo_ = kVideoJoins;
};

TEST_F(ReceiveRoad, TheVideoFollowsTheSoundThroughALateJoinANewStreamAWrapAndABurst) {
  constexpr int kFirstKeyFrame = 20;
  constexpr int kLastKeyFrameOfBurst = kStallEnds / kKeyFrameInterval * kKeyFrameInterval;
  // A clock that has seen the backlog runs fast for a second, and the sound has to catch up.
  constexpr int kInStepAgain = kStallEnds + 40;

  for (int tick = 0; tick < kCallEnds; ++tick, time_.Advance(kTickMs)) {
    PlaySound(tick);
    if (tick < kStallBegins || tick >= kStallEnds) DeliverVideoUpTo(tick);
    if (tick <= kVideoJoins || Heard() <= kFirstKeyFrame) continue;
    ASSERT_LE(Heard(), tick - kAudioDelay);

    if (Heard() < kStallBegins || Heard() > kLastKeyFrameOfBurst) {
      ASSERT_TRUE(WaitUntil([&] { return Seen() >= Heard() - 1; })) << "behind at " << tick;
    }
    if (tick < kStallEnds || tick >= kInStepAgain) {
      ASSERT_LE(Seen(), Heard() + 1) << "ahead at " << tick;
    }
  }
  EXPECT_EQ(TimesLogged(L"Render buffer overflow"), 1);
  EXPECT_EQ(spy_.FrameAt(0).bytes, sent_[kFirstKeyFrame].picture);
  EXPECT_GE(Seen(), kCallEnds - kAudioDelay - 6);
  EXPECT_EQ(TimesLogged(L"Created Remote Video Decoder"), 2);
  EXPECT_EQ(TimesLogged(L"Decompress Frame Failed"), 0);
  EXPECT_TRUE(ShowsTestPicture(window_));
}

}  // namespace
}  // namespace YVideo
