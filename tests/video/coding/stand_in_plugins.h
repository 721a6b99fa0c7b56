// Plug-ins that compress nothing, record their calls and fail where a test tells them to.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/owned.h"
#include "tests/support/video_library.h"
#include "tests/video/coding/stand_in_library.h"

// The state behind every stand-in table.
struct StandInCoder {
  std::vector<std::string> TakeCalls() { return std::exchange(calls, {}); }

  // Such as "OpenEncoder 6 quality 80", where 6 is the id of the table that was called.
  std::vector<std::string> calls;
  BITMAPINFOHEADER format = {};  // Of the last opening.
  VideoCodecFrame frame = {};    // Of the last frame, as it arrived.
  std::vector<uint8_t> input;

  bool opens = true;
  bool succeeds = true;
  std::vector<int> controlResults = {1, 1};  // Taken in turns.
  std::vector<uint8_t> output = {1, 2, 3};
  bool keyFrame = false;
};

inline StandInCoder g_coder;

// A table with all eight entries.
VideoCodecTable StandInTable(VideoCodecId id);

// A new folder with stand-in libraries, which stay loaded while it lives. It resets g_coder.
class StandInFolder {
 public:
  enum class Exports { kAll, kDefaultOnly, kNone };

  StandInFolder();

  StandInLibraryContents& Add(const std::wstring& fileName, Exports exports = Exports::kAll);
  // The four plug-ins. The table of the H.264 decoder has the id 4.
  void AddAllPlugins();

  std::wstring PathOf(const std::wstring& fileName) const { return folder_ / fileName; }
  // A library in the folder that is none of the plug-ins.
  HMODULE Module() const { return libraries_.front().get(); }

 private:
  std::filesystem::path folder_;
  std::vector<Owned<HMODULE, FreeLibrary>> libraries_;
};

// The video library, started with the four stand-in plug-ins and an empty log.
class WithStandInPlugins : public testing::Test {
 protected:
  WithStandInPlugins() {
    folder_.AddAllPlugins();
    library_.emplace(folder_.Module());
    TakeLog();
  }

  static std::wstring TakeLog() {
    std::wstring text = VideoLibrary::Log().Text();
    VideoLibrary::Log().Clear();
    return text;
  }

  StandInFolder folder_;
  std::optional<VideoLibrary> library_;
};
