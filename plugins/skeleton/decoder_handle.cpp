/*
 * Turns one coded packet into a tightly packed frame in the caller's buffer. Open fixes the output
 * layout and creates the decoder; Decode then checks the buffers, decodes, and copies the top left
 * part of the picture if its size fits that layout.
 */
#include "plugins/skeleton/decoder_handle.h"

#include <algorithm>

#include "kzmedia/video_packet.h"

namespace CodecKit {
namespace {

constexpr int kMaxExcess = VideoPacketHeader::kSideUnit - 1;

// With an output side of 1080, stream sides from 1080 to 1087 pass; 1079 and 1088 do not.
bool Covers(int streamSide, int outputSide) {
  return streamSide >= outputSide && streamSide <= outputSide + kMaxExcess;
}

void CopyPicture(const Picture& picture, const FrameLayout& layout, uint8_t* buffer) {
  for (int plane = 0; plane < 3; ++plane) {
    const int width = layout.Width(plane);
    for (int row = 0; row < layout.Height(plane); ++row) {
      // The decoder's rows may be padded, hence the stride on the source side; the output rows
      // follow each other without gaps.
      std::copy_n(picture.planes[plane] + row * picture.strides[plane], width,
                  buffer + layout.Offset(plane) + row * width);
    }
  }
}

}  // namespace

bool DecoderHandle::Open(DecoderFactory factory, const BITMAPINFOHEADER& output) {
  const std::optional<FrameLayout> layout = FrameLayout::Of(output);
  if (!layout) return false;
  layout_ = *layout;
  decoder_ = factory(layout_.width + kMaxExcess, layout_.height + kMaxExcess);
  return decoder_ != nullptr;
}

bool DecoderHandle::Decode(VideoCodecFrame& frame) {
  if (!frame.output || frame.outputLength < layout_.Size()) return false;
  // The codec libraries would take an empty packet for the end of the stream.
  if (!frame.input || frame.inputLength == 0) return false;

  const std::optional<Picture> picture = decoder_->Decode({frame.input, frame.inputLength});
  if (!picture || !Covers(picture->width, layout_.width) ||
      !Covers(picture->height, layout_.height)) {
    return false;
  }
  CopyPicture(*picture, layout_, frame.output);
  // On entry this was the room in the buffer; now it is the length of the frame.
  frame.outputLength = layout_.Size();
  return true;
}

}  // namespace CodecKit
