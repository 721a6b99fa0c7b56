#pragma once

#include <span>

#include "kzmedia/video_plugin.h"
#include "video/coding/divx_library.h"

// What a stand-in library hands out through its exports. A test fills it in.
struct StandInLibraryContents {
  VideoCodecTable defaultTable;
  // For a table without entries, KzVCodecGetInfo fails.
  std::span<const VideoCodecTable> listed;
  YVideo::DivxFunction encore;
  YVideo::DivxFunction decore;
};

// The export "StandInContents".
using StandInContentsFunction = StandInLibraryContents* (*)();
