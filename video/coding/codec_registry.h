#pragma once

#include <cstdint>

namespace YVideo {

int GetVideoCodecCount();

// Returns the length of the name; 0, with nothing written, for a wrong index or too little room.
int GetVideoCodecInfo(int index, wchar_t* name, uint32_t capacity, int* id);

}  // namespace YVideo
