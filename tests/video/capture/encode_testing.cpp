#include "tests/video/capture/encode_testing.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "image/image_library.h"
#include "kzmedia/video_packet.h"
#include "platform/bitmap_format.h"
#include "tests/support/test_picture.h"

using YBASELIB::YAutoLock;

namespace {

// What a camera's padding holds; no part of the picture.
constexpr uint8_t kPaddingByte = 0xA5;

std::vector<uint8_t> MovingPictureOnly(const BITMAPINFOHEADER& format, int frame) {
  const int width = format.biWidth;
  const int height = std::abs(format.biHeight);
  std::vector<uint8_t> i420 = MovingPictureI420(width, height, frame);
  if (format.biCompression == FourCc("I420")) return i420;
  if (format.biCompression == FourCc("YV12")) return SwapChromaPlanes(i420);
  if (format.biCompression == BI_RGB) {
    return MovingPictureRgb(width, height, frame, format.biBitCount);
  }
  const BITMAPINFOHEADER from = I420Format(width, height);
  std::vector<uint8_t> picture(FrameBytes(format));
  const YImageFilter::OwnedConverter converter(YImageFilter::ImgConverter_Create());
  YImageFilter::ImgConverter_Init(converter.get(), &from, &format, 0);
  YImageFilter::ImgConverter_Convert(converter.get(), i420.data(), static_cast<int>(i420.size()),
                                     width, picture.data(), RowBytes(format));
  return picture;
}

}  // namespace

void PacketCollector::OnPacket(void* user, const uint8_t* packet, uint32_t length,
                               uint32_t keyFrame) {
  auto* const self = static_cast<PacketCollector*>(user);
  YAutoLock guard(&self->lock_);
  self->packets_.emplace_back(packet, packet + length);
  self->keyFlags_.push_back(keyFrame);
}

size_t PacketCollector::Count() {
  YAutoLock guard(&lock_);
  return packets_.size();
}

std::vector<VideoPacket> PacketCollector::Packets() {
  YAutoLock guard(&lock_);
  return packets_;
}

std::vector<uint32_t> PacketCollector::KeyFlags() {
  YAutoLock guard(&lock_);
  return keyFlags_;
}

void PacketCollector::Clear() {
  YAutoLock guard(&lock_);
  packets_.clear();
  keyFlags_.clear();
}

EncoderParams TestH264Params() { return TestEncoderParams(kVideoCodecH264, 10); }

int PacketWidth(const VideoPacket& packet) { return VideoPacketHeader::Read(packet.data()).width; }

int PacketHeight(const VideoPacket& packet) {
  return VideoPacketHeader::Read(packet.data()).height;
}

std::vector<VideoPacket> FromKeyFrameOfSize(const std::vector<VideoPacket>& packets, int width,
                                            int height) {
  const auto first = std::ranges::find_if(packets, [&](const VideoPacket& packet) {
    const VideoPacketHeader header = VideoPacketHeader::Read(packet.data());
    return header.keyFrame && header.width == width && header.height == height;
  });
  return {first, packets.end()};
}

std::vector<std::vector<uint8_t>> DecodePictures(const std::vector<VideoPacket>& packets) {
  if (packets.empty()) return {};
  const int width = PacketWidth(packets.front());
  const int height = PacketHeight(packets.front());
  const BITMAPINFOHEADER output = I420Format(width, height);
  const YVideo::OwnedVideoDecoder decoder(YVideo::CreateVideoDecoder(kVideoCodecH264, &output));
  std::vector<std::vector<uint8_t>> pictures;
  for (const VideoPacket& packet : packets) {
    pictures.push_back(DecodePacket(decoder.get(), packet, output.biSizeImage));
    if (pictures.back().empty()) return {};
  }
  return pictures;
}

std::vector<uint8_t> DecodeLastPicture(const std::vector<VideoPacket>& packets) {
  std::vector<std::vector<uint8_t>> pictures = DecodePictures(packets);
  return pictures.empty() ? std::vector<uint8_t>{} : std::move(pictures.back());
}

int BrightestLuma(const std::vector<uint8_t>& picture, int width, int x, int y, int side) {
  int brightest = 0;
  for (int row = y; row < y + side; ++row) {
    for (int column = x; column < x + side; ++column) {
      brightest = std::max<int>(brightest, picture[row * width + column]);
    }
  }
  return brightest;
}

std::vector<uint8_t> MovingPictureIn(const BITMAPINFOHEADER& format, int frame) {
  std::vector<uint8_t> picture = MovingPictureOnly(format, frame);
  // Padded, as cameras pad them.
  if (picture.size() < format.biSizeImage) picture.resize(format.biSizeImage, kPaddingByte);
  return picture;
}

std::vector<uint8_t> FlippedI420(const std::vector<uint8_t>& picture, int width, int height) {
  std::vector<uint8_t> flipped(picture.size());
  const auto flipPlane = [&](size_t offset, int planeWidth, int planeHeight) {
    for (int row = 0; row < planeHeight; ++row) {
      std::copy_n(picture.begin() + offset + size_t(row) * planeWidth, planeWidth,
                  flipped.begin() + offset + size_t(planeHeight - 1 - row) * planeWidth);
    }
  };
  const size_t luma = size_t(width) * height;
  flipPlane(0, width, height);
  flipPlane(luma, width / 2, height / 2);
  flipPlane(luma + luma / 4, width / 2, height / 2);
  return flipped;
}
