#include "tests/video/capture/capture_testing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/bitmap_format.h"
#include "tests/support/test_picture.h"
#include "tests/support/waiting.h"

using YBASELIB::YAutoLock;

void FrameSink::OnVideoDataCallback(double time, BYTE* data, long length) {
  {
    YAutoLock guard(&lock_);
    last_.assign(data, data + length);
    lastTime_ = time;
    lastThread_ = GetCurrentThreadId();
  }
  ++count_;
}

bool FrameSink::WaitForMore(int more) {
  const int wanted = count_ + more;
  return WaitUntil([&] { return count_ >= wanted; });
}

std::vector<uint8_t> FrameSink::Last() {
  YAutoLock guard(&lock_);
  return last_;
}

double FrameSink::LastTime() {
  YAutoLock guard(&lock_);
  return lastTime_;
}

DWORD FrameSink::LastThread() {
  YAutoLock guard(&lock_);
  return lastThread_;
}

namespace {

TestColor FromYuv(int y, int u, int v) {
  const int c = (y - 16) * 298;
  const auto clamp = [](int value) { return std::clamp((value + 128) >> 8, 0, 255); };
  return {clamp(c + 409 * (v - 128)), clamp(c - 100 * (u - 128) - 208 * (v - 128)),
          clamp(c + 516 * (u - 128))};
}

}  // namespace

std::string WrongCornersOf(const BITMAPINFOHEADER& format, std::span<const uint8_t> frame) {
  const int width = format.biWidth;
  const int height = std::abs(format.biHeight);
  const DWORD compression = format.biCompression;
  if (frame.size() < format.biSizeImage) return "a short frame";
  const uint8_t* data = frame.data();
  if (compression == FourCc("I420") || compression == FourCc("YV12")) {
    const size_t luma = static_cast<size_t>(width) * height;
    const bool swapped = compression == FourCc("YV12");
    return WrongCorners(width, height, [&](int x, int y) {
      const size_t chroma = static_cast<size_t>(y / 2) * (width / 2) + x / 2;
      const uint8_t first = data[luma + chroma];
      const uint8_t second = data[luma + luma / 4 + chroma];
      return FromYuv(data[static_cast<size_t>(y) * width + x], swapped ? second : first,
                     swapped ? first : second);
    });
  }
  if (compression == FourCc("YUY2") || compression == FourCc("UYVY")) {
    const bool uyvy = compression == FourCc("UYVY");
    return WrongCorners(width, height, [&](int x, int y) {
      const uint8_t* pair = data + (static_cast<size_t>(y) * width + (x & ~1)) * 2;
      const int luma = uyvy ? pair[1 + (x & 1) * 2] : pair[(x & 1) * 2];
      return FromYuv(luma, uyvy ? pair[0] : pair[1], uyvy ? pair[2] : pair[3]);
    });
  }
  const int bits = compression == FourCc("RGB5") ? 16 : format.biBitCount;
  const size_t stride = static_cast<size_t>(PaddedRowBytes(width, bits));
  return WrongCorners(width, height, [&](int x, int y) {
    const int row = format.biHeight > 0 ? height - 1 - y : y;
    const uint8_t* pixel = data + row * stride + static_cast<size_t>(x) * bits / 8;
    if (bits == 16) {
      uint16_t value = 0;
      std::memcpy(&value, pixel, 2);
      return TestColor{(value >> 10 & 31) * 255 / 31, (value >> 5 & 31) * 255 / 31,
                       (value & 31) * 255 / 31};
    }
    return TestColor{pixel[2], pixel[1], pixel[0]};
  });
}

void ExpectCapturedPicture(YVideo::CVideoDriver& driver, const CaptureParams& request,
                           const ExpectedFormat& expected) {
  FrameSink sink;
  ASSERT_EQ(driver.StartCapture(&request, &sink), 1);
  BITMAPINFOHEADER format = {};
  driver.GetFormat(&format);
  EXPECT_EQ(format.biWidth, expected.width);
  EXPECT_EQ(std::abs(format.biHeight), std::abs(expected.height));
  EXPECT_EQ(CompressionName(format), expected.compression);

  ASSERT_TRUE(sink.WaitForMore(3));
  const std::vector<uint8_t> frame = sink.Last();
  EXPECT_EQ(frame.size(), format.biSizeImage);
  EXPECT_EQ(WrongCornersOf(format, frame), "");
  EXPECT_NE(sink.LastThread(), GetCurrentThreadId());
  driver.StopCapture();
  const int stopped = sink.Count();
  Sleep(100);
  EXPECT_EQ(sink.Count(), stopped) << "frames after StopCapture";
}

std::string CompressionName(const BITMAPINFOHEADER& format) {
  if (format.biCompression == BI_RGB) return "RGB" + std::to_string(format.biBitCount);
  const DWORD code = format.biCompression;
  return {static_cast<char>(code), static_cast<char>(code >> 8), static_cast<char>(code >> 16),
          static_cast<char>(code >> 24)};
}

ComPtr<IBaseFilter> BindFirstCamera() {
  ComPtr<ICreateDevEnum> devices;
  devices.Create(CLSID_SystemDeviceEnum);
  ComPtr<IEnumMoniker> monikers;
  if (!devices ||
      devices->CreateClassEnumerator(CLSID_VideoInputDeviceCategory, monikers.Put(), 0) != S_OK) {
    return nullptr;
  }
  ComPtr<IMoniker> moniker;
  if (monikers->Next(1, moniker.Put(), nullptr) != S_OK) return nullptr;
  ComPtr<IBaseFilter> camera;
  moniker->BindToObject(nullptr, nullptr, IID_IBaseFilter, camera.PutVoid());
  return camera;
}
