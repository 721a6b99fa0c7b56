#pragma once

extern "C" {
#include <libavcodec/avcodec.h>
}

#include <memory>

namespace CodecKit {

// The three objects that libavcodec needs for coding in either direction.
struct AvcodecObjects {
  // Leaves the context to be configured and opened.
  bool Allocate(const AVCodec* codec) {
    // The host's standard error stream is not ours to write to.
    av_log_set_level(AV_LOG_QUIET);
    context.reset(avcodec_alloc_context3(codec));
    frame.reset(av_frame_alloc());
    packet.reset(av_packet_alloc());
    if (!codec || !context || !frame || !packet) return false;
    context->thread_count = 1;
    return true;
  }

  struct Deleter {
    void operator()(AVCodecContext* object) const { avcodec_free_context(&object); }
    void operator()(AVFrame* object) const { av_frame_free(&object); }
    void operator()(AVPacket* object) const { av_packet_free(&object); }
  };

  std::unique_ptr<AVCodecContext, Deleter> context;
  std::unique_ptr<AVFrame, Deleter> frame;
  std::unique_ptr<AVPacket, Deleter> packet;
};

}  // namespace CodecKit
