/*
 * Follows a video frame from its bitmap header to an encoded packet. The first two tests take the
 * choice of the encoded size and the I420 scaler by themselves. The others feed generated pictures
 * to a CVideoSource through its callback, with a fake clock for the frame rate, then wait for a
 * packet at the recording sink and decode it. A picture is judged by its size and its corners,
 * which tells an upright one from one that was flipped.
 */
#include "grabber/video_source.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/bitmap_format.h"
#include "tests/grabber/decoding.h"
#include "tests/grabber/installed_log.h"
#include "tests/support/fake_clock.h"
#include "tests/support/guarded_buffer.h"
#include "tests/support/test_picture.h"
#include "tests/support/video_library.h"
#include "tests/support/waiting.h"

namespace {

using namespace ZaMedia;

BITMAPINFOHEADER Rgb24(int width, int height) {
  return MakeBitmapFormat(BI_RGB, 24, width, height);
}

std::string SizeText(int width, int height) {
  return std::to_string(width) + "x" + std::to_string(height);
}

// Copies whole rows from the last to the first. The size of the picture must be a multiple of
// rowBytes, padding included, or the iterator would step past the beginning.
std::vector<uint8_t> UpsideDown(const std::vector<uint8_t>& picture, int rowBytes) {
  std::vector<uint8_t> turned;
  for (auto end = picture.end(); end != picture.begin(); end -= rowBytes) {
    turned.insert(turned.end(), end - rowBytes, end);
  }
  return turned;
}

// Both sides go down to a multiple of 8, and the sign of the height does not matter: half of
// 638x-478 is 319x239, which becomes 312x232. A side that comes to 0 is refused, such as a width
// of 7.
TEST(FrameLayout, RoundsToEightAndReducesLargePictures) {
  const struct {
    int width, height;
    bool resize;
    const char* encoded;
  } cases[] = {
      {640, 480, false, "640x480"}, {640, 480, true, "320x240"},  {1280, 720, true, "352x192"},
      {800, 600, true, "352x264"},  {704, 576, true, "352x288"},  {720, 576, true, "360x288"},
      {480, 360, true, "320x240"},  {488, 360, true, "240x176"},  {359, 288, true, "352x288"},
      {638, 478, false, "632x472"}, {638, -478, true, "312x232"}, {8, 8, true, "8x8"},
      {7, 100, false, "refused"},   {100, -7, false, "refused"},  {1280, 16, true, "refused"},
      {0, 0, false, "refused"},     {-64, 64, false, "refused"},  {65536, 65536, true, "refused"},
  };
  for (const auto& c : cases) {
    const auto layout = ChooseFrameLayout(Rgb24(c.width, c.height), c.resize);
    EXPECT_EQ(layout ? SizeText(layout->encoding.biWidth, layout->encoding.biHeight) : "refused",
              c.encoded)
        << SizeText(c.width, c.height);
  }
  BITMAPINFOHEADER understated = Rgb24(64, 64);
  understated.biSizeImage /= 2;
  EXPECT_FALSE(ChooseFrameLayout(understated, false));
}

TEST(ImageResize, ScalesEitherWayAndChecksItsArguments) {
  const BITMAPINFOHEADER in = I420Format(160, 120);
  const BITMAPINFOHEADER rgb = Rgb24(160, 120);
  const GuardedBuffer source(MovingPictureI420(160, 120, 0));
  CImageResize resizer;
  for (const BITMAPINFOHEADER& out : {in, I420Format(80, 64), I420Format(320, 240)}) {
    ASSERT_TRUE(resizer.SetFormat(&in, &out));
    // A refused format must leave the earlier one in force, because the calls to Resize below
    // still depend on it.
    EXPECT_FALSE(resizer.SetFormat(&rgb, &in));
    const GuardedBuffer scaled(out.biSizeImage);
    // Each buffer is given as one byte too short in turn, so both sizes have to be compared with
    // the formats.
    EXPECT_FALSE(resizer.Resize(source.data(), source.size() - 1, scaled.data(), scaled.size()));
    EXPECT_FALSE(resizer.Resize(source.data(), source.size(), scaled.data(), scaled.size() - 1));
    EXPECT_TRUE(resizer.Resize(source.data(), source.size(), scaled.data(), scaled.size()));
    EXPECT_EQ(WrongCornersI420(scaled.Bytes(), out.biWidth, out.biHeight), "");
  }
}

// Gives the source a sink and H.264 settings but leaves Open to the test, which can then choose
// the format or change the settings first.
class VideoEncodeSource : public testing::Test {
 protected:
  VideoEncodeSource() {
    source.AddSink(&sink, 42);
    SetCodec(kVideoCodecH264);
  }

  HRESULT SetCodec(int codecId) {
    const CapEncParams settings = {{}, TestEncoderParams(codecId)};
    return source.SetEncParams(&settings);
  }

  // Late enough for the frame rate, except that the very first frame only starts its clock.
  void Feed(const std::vector<uint8_t>& frame) {
    clock.Advance(1000);
    source.VideoCallback(nullptr, 0, frame.data(), frame.size());
  }

  // The size and what is wrong with the picture.
  std::string FirstPicture() {
    // The report on the corners is empty for a good picture and is appended without a separator,
    // so a bare "160x120" means that size and picture are both right.
    if (!WaitUntil([&] { return sink.Count() > 0; })) return "no packet";
    const DecodedPicture picture = DecodeVideo(sink.Items()).at(0);
    return SizeText(picture.width, picture.height) +
           WrongCornersI420(picture.i420, picture.width, picture.height);
  }

  const BITMAPINFOHEADER small = Rgb24(64, 48);
  const std::vector<uint8_t> smallFrame = MovingPictureRgb(64, 48, 0);
  FakeClock clock;
  VideoLibrary library;
  InstalledLog log;
  StreamRecorder sink;
  HRESULT created = E_FAIL;
  // Declared last, so that it is destroyed before the sink and the log it was given. It also
  // reports through created, whose own initialiser has to run first or it would overwrite the
  // result.
  CVideoSource source{nullptr, log.Host(), &created};
};

TEST_F(VideoEncodeSource, EncodesAnUprightPictureFromEveryKindOfFrame) {
  BITMAPINFOHEADER sizeLeftOut = Rgb24(166, 126);
  // An uncompressed bitmap may leave its image size at 0, so it has to be worked out: 166 pixels
  // take 498 bytes, padded to 500 a row.
  sizeLeftOut.biSizeImage = 0;
  const std::vector<uint8_t> padded = MovingPictureRgb(166, 126, 0);
  const struct {
    BITMAPINFOHEADER format;
    std::vector<uint8_t> frame;
    const char* encoded;
  } cases[] = {
      {Rgb24(166, 126), padded, "160x120"},
      {sizeLeftOut, padded, "160x120"},
      {Rgb24(166, -126), UpsideDown(padded, PaddedRowBytes(166, 24)), "160x120"},
      {Rgb24(400, 300), MovingPictureRgb(400, 300, 0), "320x232"},
      {I420Format(160, 120), MovingPictureI420(160, 120, 0), "160x120"},
      {I420Format(400, 320), MovingPictureI420(400, 320, 0), "320x256"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(&c - cases);
    ASSERT_TRUE(source.Open(&c.format, 25, TRUE));
    // The frame clock runs on through Close and Open, so only the first case has to spend a frame
    // on starting it.
    if (&c == cases) Feed(c.frame);
    Feed(c.frame);
    EXPECT_EQ(FirstPicture(), c.encoded);
    source.Close();
    EXPECT_TRUE(sink.Items().at(0).keyFrame);
    EXPECT_EQ(sink.Items().at(0).sinkParam, 42u);
    sink.Clear();
  }
  // The 300 lines are cut to 296 before scaling. At 320/400 they give 236.8, which goes down to
  // 232.
  EXPECT_TRUE(log->Contains(
      L"Resize Image:raw width = 400,height = 296,resize width = 320,height = 232.\n"));
}

TEST_F(VideoEncodeSource, EncodesNoFrameThatIsLeftOverOrOfTheWrongSizeOrComesWhileDisabled) {
  // A source that failed to open has no worker, so this frame stays in its pool.
  const BITMAPINFOHEADER sliver = Rgb24(4, 48);
  // A width of 4 rounds down to 0, which leaves nothing to encode.
  EXPECT_FALSE(source.Open(&sliver, 25, FALSE));
  for (int i = 0; i < 2; ++i) Feed(std::vector<uint8_t>(sliver.biSizeImage));
  source.Close();

  ASSERT_TRUE(source.Open(&small, 25, FALSE));
  Feed(std::vector<uint8_t>(smallFrame.size() + 1));
  EXPECT_TRUE(log->Contains(L"Invalid video sample size 9217,correct size = 9216.\n"));
  source.Enable(0);
  // The unwanted frames are all zeros, unlike the picture fed last, so if one were encoded, the
  // first packet would show the wrong corners.
  Feed(std::vector<uint8_t>(smallFrame.size()));
  source.Enable(1);
  Feed(smallFrame);
  EXPECT_EQ(FirstPicture(), "64x48");
}

TEST_F(VideoEncodeSource, KeepsSettingsThatItCannotApplyAndStartsWithTheFirstThatWork) {
  EXPECT_EQ(SetCodec(kVideoCodecQzrb), E_FAIL);
  // Open fails for want of a working encoder but still records the size and rate, as the capture
  // settings below show.
  EXPECT_FALSE(source.Open(&small, 25, FALSE));
  CapEncParams settings = {};
  EXPECT_EQ(source.GetEncParams(&settings), S_OK);
  EXPECT_EQ(settings.encoder.CodecID, kVideoCodecQzrb);
  EXPECT_EQ(settings.capture, (CaptureParams{0, 64, 48, 25, 0, 0, 0, 0}));

  // Settings that work start the source that is already open, without a second Open; after that
  // the same call is refused.
  EXPECT_EQ(SetCodec(kVideoCodecVp8), S_OK);
  EXPECT_EQ(SetCodec(kVideoCodecVp8), E_FAIL);
  source.GetEncParams(&settings);
  // New settings replace the old ones as a whole, so the empty capture part from SetCodec clears
  // the 64x48 at 25 that Open had noted.
  EXPECT_EQ(settings.capture, CaptureParams());
  for (int i = 0; i < 2; ++i) Feed(smallFrame);
  EXPECT_EQ(FirstPicture(), "64x48");
  EXPECT_EQ(VideoPacketHeader::Read(sink.Items().at(0).data.data()).codecId, kVideoCodecVp8);
}

}  // namespace
