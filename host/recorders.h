// The sinks, which save their packets. Each is called by one thread of the module; the counts may
// be read from any.
#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "host/options.h"
#include "kzmedia/audio_enc_source.h"
#include "kzmedia/video_enc_source.h"
#include "kzmedia/video_packet.h"

class Recorder {
 public:
  uint32_t Packets() const { return packets_; }

  // After the last packet. Throws HostError when the file could not be written.
  void Finish();

  // Such as "150 packets, 251.0 kbit/s -> out/clip-video.ivf".
  std::wstring Totals(double seconds) const;

 protected:
  explicit Recorder(std::filesystem::path path) : path_(std::move(path)) {}

  // Counts a packet. The first one creates the file, and the result is true for it.
  bool Begin(uint32_t packetLength);
  void Write(const void* data, size_t length);
  // So that an interrupted run leaves a file that plays.
  void End() { file_.flush(); }

 private:
  const std::filesystem::path path_;
  std::ofstream file_;
  std::atomic<uint32_t> packets_ = 0;
  uint64_t bytes_ = 0;
};

class AudioRecorder final : public IAudioEncSink, public Recorder {
 public:
  AudioRecorder(const std::wstring& pathStem, const AudioCodec& codec);

  HRESULT STDMETHODCALLTYPE OnEncodedAudio(const uint8_t* packet, uint32_t length,
                                           uint32_t sinkParam) override;
  std::wstring Summary() const;

 private:
  const AudioCodec codec_;
  uint64_t durationMs_ = 0;
};

// Writes IVF, which holds any codec's frames with their times.
class VideoRecorder final : public IVideoEncSink, public Recorder {
 public:
  VideoRecorder(const std::wstring& pathStem, const VideoCodec& codec);

  HRESULT STDMETHODCALLTYPE OnEncodedVideo(uint32_t sinkParam, const uint8_t* packet,
                                           uint32_t length, uint8_t keyFrame) override;
  std::wstring Summary(double seconds) const;

 private:
  const VideoCodec codec_;
  VideoPacketHeader first_;
  uint32_t keyFrames_ = 0;
};
