#include <gmock/gmock.h>

#include <filesystem>

#include "platform/bitmap_format.h"
#include "tests/support/fake_clock.h"
#include "tests/support/files.h"
#include "tests/support/guarded_buffer.h"
#include "tests/support/native_shell.h"
#include "tests/video/display/display_testing.h"
#include "video/display/snapshot.h"

namespace YVideo {
namespace {

using testing::ElementsAre;

class LocalPreview : public testing::Test {
 protected:
  ~LocalPreview() override { LocalVideoRenderManager_Destroy(manager_); }

  int Create(HWND window, const RenderNotify* notify = nullptr) {
    const int handle = LocalVideoRenderManager_CreateRender(manager_, window, notify);
    LocalVideoRenderManager_SetRawDataCallback(manager_, handle, &spy_, RendererSpy::OnFrame);
    return handle;
  }

  void SetFormat(const BITMAPINFOHEADER& format) {
    LocalVideoRenderManager_SetFormat(manager_, &format);
  }

  // From read-only memory that ends with the frame.
  void Render(const std::vector<uint8_t>& picture) {
    GuardedBuffer frame(picture);
    frame.MakeReadOnly();
    LocalVideoRenderManager_RenderFrame(manager_, frame.data(), frame.size());
  }

  auto Info(int handle) {
    VideoRenderInfo info = {};
    LocalVideoRenderManager_GetVideoInfo(manager_, handle, &info);
    return Fields(info);
  }

  VideoLibrary library_;
  FakeClock time_;
  TestWindow window_;
  RendererSpy spy_;
  const std::vector<uint8_t> picture_ = MovingPictureI420(320, 240, 0);
  CLocalVideoRenderManager* const manager_ = LocalVideoRenderManager_Create();
};

TEST_F(LocalPreview, HandlesCountUpAndAreNeverReused) {
  EXPECT_EQ(Create(window_.Handle()), 1);
  EXPECT_EQ(Create(nullptr), 2);
  LocalVideoRenderManager_DestroyRender(manager_, 1);
  LocalVideoRenderManager_DestroyRender(manager_, 1);
  EXPECT_EQ(Create(window_.Handle()), 3);
  EXPECT_EQ(LocalVideoRenderManager_GetRenderCount(manager_), 2);
  EXPECT_EQ(LocalVideoRenderManager_EnableRender(manager_, 1, TRUE), 0);
  EXPECT_EQ(LocalVideoRenderManager_Redraw(manager_, 2), 1);

  LocalVideoRenderManager_DestroyAllRenders(manager_);
  EXPECT_EQ(LocalVideoRenderManager_GetRenderCount(manager_), 0);
  EXPECT_EQ(Create(window_.Handle()), 4);
  EXPECT_EQ(LocalVideoRenderManager_CreateRender(nullptr, window_.Handle(), nullptr), 0);
}

TEST_F(LocalPreview, EveryRendererShowsTheFrameInItsOwnPlace) {
  TestWindow second(200, 200, 400, 30);
  Create(window_.Handle());
  SetFormat(MakeBitmapFormat(FourCc("YV12"), 12, 320, 240));
  const int late = Create(nullptr);
  LocalVideoRenderManager_ChangeWindow(manager_, late, second.Handle());
  LocalVideoRenderManager_SetAspectMode(manager_, late, kAspectLetterbox);
  Render(SwapChromaPlanes(picture_));
  EXPECT_TRUE(ShowsTestPicture(window_));
  EXPECT_TRUE(ShowsTestPicture(second, {0, 25, 200, 175}));

  RECT rect = {5, 6, 5, 6};
  LocalVideoRenderManager_SetDisplayRect(manager_, late, &rect);
  LocalVideoRenderManager_GetDestRect(manager_, late, &rect);
  EXPECT_THAT(Sides(rect), ElementsAre(5, 6, 6, 7));
}

TEST_F(LocalPreview, OnlyWholePlanarFramesAreTaken) {
  const int handle = Create(window_.Handle(), &spy_.notify);
  Render({});
  SetFormat(I420Format(320, 240));
  SetFormat(I420Format(320, 240));
  SetFormat(MakeBitmapFormat(FourCc("YUY2"), 16, 160, 120));
  EXPECT_THAT(spy_.Events(), ElementsAre(ElementsAre(RendererSpy::kMessage, 4097, handle, 0)));
  EXPECT_THAT(Info(handle), ElementsAre(0, 0, 0, 320, 240));
  Render({picture_.begin(), picture_.end() - 1});

  BITMAPINFOHEADER understated = I420Format(320, 240);
  understated.biSizeImage = 100;
  SetFormat(understated);
  LocalVideoRenderManager_SetText(manager_, handle, L"text");
  Render(std::vector<uint8_t>(100));
  EXPECT_EQ(spy_.FrameCount(), 0u);
}

TEST_F(LocalPreview, StatisticsCountDrawnFramesAndArePostedButNotCalledBack) {
  const RenderNotify posting = {kNotifyByMessage, window_.Handle(), WM_APP, 0};
  const int posted = Create(window_.Handle(), &posting);
  const int called = Create(window_.Handle(), &spy_.notify);
  const int disabled = Create(window_.Handle(), &posting);
  LocalVideoRenderManager_EnableRender(manager_, disabled, FALSE);
  ShowWindow(window_.Handle(), SW_HIDE);
  time_.Advance(5000);
  SetFormat(I420Format(320, 240));
  for (int frame = 0; frame < 20; ++frame) {
    time_.Advance(100);
    Render(picture_);
  }
  EXPECT_EQ(spy_.FrameCount(), 3 * 20u);
  EXPECT_EQ(Info(posted)[0], 10u);
  EXPECT_EQ(Info(called)[0], 10u);
  EXPECT_EQ(Info(disabled)[0], 0u);
  EXPECT_EQ(spy_.Events().size(), 1u);

  const auto event = [](int handle) { return TestWindow::Message{WM_APP, 4097, handle}; };
  ASSERT_TRUE(WaitUntil([&] { return window_.Messages().size() >= 3; }));
  EXPECT_THAT(window_.Messages(), ElementsAre(event(posted), event(disabled), event(posted)));
}

TEST_F(LocalPreview, TextsMoveWithTheCropAndReachTheSnapshotButNotTheCallback) {
  const TestWindow square(240, 240, 400, 30);
  const int handle = Create(square.Handle());
  LocalVideoRenderManager_SetAspectMode(manager_, handle, kAspectCrop);
  LocalVideoRenderManager_SetTextEx(manager_, handle, L"Local", RGB(255, 255, 255), 1, 8, 4, 100);
  SetFormat(I420Format(320, 240));
  EXPECT_EQ(LocalVideoRenderManager_Snapshot(manager_, handle, L"replaced.bmp"), 1);
  EXPECT_EQ(LocalVideoRenderManager_Snapshot(manager_, handle, L"local.bmp"), 1);
  EXPECT_EQ(LocalVideoRenderManager_Snapshot(manager_, handle, nullptr), 0);
  EXPECT_EQ(LocalVideoRenderManager_Snapshot(manager_, handle, std::wstring(260, 'x').c_str()), 0);
  Render(picture_);
  EXPECT_EQ(spy_.FrameAt(0).bytes, picture_);
  EXPECT_FALSE(std::filesystem::exists("replaced.bmp"));

  const auto format = I420Format(320, 240);
  const Owned<CVideoTextWriter*, VideoTextWriter_Destroy> texts(VideoTextWriter_Create());
  VideoTextWriter_SetFormat(texts.get(), &format);
  VideoTextWriter_SetTextEx(texts.get(), L"Local", RGB(255, 255, 255), 1, 8, 4 + 40, 100);
  std::vector<uint8_t> expected = picture_;
  VideoTextWriter_DrawOnFrame(texts.get(), expected.data(), 320);
  ASSERT_NE(expected, picture_);
  ASSERT_TRUE(SaveFrameAsBitmap(expected.data(), expected.size(), &format, L"expected.bmp"));
  EXPECT_TRUE(LoadFile("local.bmp") == LoadFile("expected.bmp"));

  std::filesystem::remove("local.bmp");
  Render(picture_);
  EXPECT_FALSE(std::filesystem::exists("local.bmp"));
}

TEST(Snapshot, FfmpegReadsItUprightFromPaddedRows) {
  const BITMAPINFOHEADER format = I420Format(90, 60);
  const GuardedBuffer frame(MovingPictureI420(90, 60, 0));
  ASSERT_TRUE(SaveFrameAsBitmap(frame.data(), frame.size(), &format, L"padded.bmp"));
  EXPECT_EQ(LoadFile("padded.bmp").size(), 54 + 272 * 60u);
  ASSERT_EQ(RunFfmpeg("-i padded.bmp -pix_fmt yuv420p -f rawvideo padded.yuv"), "");
  EXPECT_EQ(WrongCornersI420(LoadFile("padded.yuv"), 90, 60), "");
  EXPECT_GT(Psnr(LoadFile("padded.yuv"), frame.Bytes()), 30);
}

TEST(Snapshot, FailuresAreReported) {
  const BITMAPINFOHEADER format = I420Format(64, 48);
  const GuardedBuffer frame(format.biSizeImage);
  EXPECT_FALSE(SaveFrameAsBitmap(frame.data(), frame.size(), &format, L"no folder\\a.bmp"));
  EXPECT_FALSE(SaveFrameAsBitmap(frame.data(), frame.size(), &format, L"Z:\\dev\\full"));

  const BITMAPINFOHEADER unknown = MakeBitmapFormat(FourCc("MJPG"), 12, 64, 48);
  EXPECT_FALSE(SaveFrameAsBitmap(frame.data(), frame.size(), &unknown, L"unknown.bmp"));
  EXPECT_FALSE(std::filesystem::exists("unknown.bmp"));
}

}  // namespace
}  // namespace YVideo
