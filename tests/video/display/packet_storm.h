// Damaged packets for a remote renderer; the tests and the soak run share it.
#pragma once

#include <windows.h>

#include <functional>

#include "kzmedia/video_params.h"

constexpr int kStormCodecs[] = {kVideoCodecH264, kVideoCodecXvid, kVideoCodecVp8, kVideoCodecVp9};

struct StormResult {
  int faults = 0;  // In the whole process, also those that a guard has caught.
  int framesShown = 0;
  int failedRecoveries = 0;
};

// Sends that many damaged packets from guarded buffers, the same ones on every run. After each
// hundred it sends a sound key frame, which must come out right, and calls `afterBatch`. Needs a
// VideoLibrary.
StormResult RunPacketStorm(
    HWND window, int codecId, int packets, const std::function<void()>& afterBatch = [] {});
