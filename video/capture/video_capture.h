// The capture half of the video library's flat interface. Results are 1 for success and 0 for
// failure unless an entry says otherwise.
#pragma once

#include <windows.h>

namespace YVideo {

// ---- Capture devices: the system's video input devices whose name can be read

int VideoCaptureDevice_GetCount();
// Returns the name's length in characters; 0, with nothing written, for a wrong index or when the
// name and its terminator do not fit into `capacity` characters.
int VideoCaptureDevice_GetName(int index, wchar_t* buffer, int capacity);

}  // namespace YVideo
