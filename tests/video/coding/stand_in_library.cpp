/*
 * Acts as a plug-in library whose exports answer from one global structure, which a test fills in
 * through StandInContents beforehand; each separately loaded copy of the library has its own.
 */
#include "tests/video/coding/stand_in_library.h"

#include <cstring>

namespace {
StandInLibraryContents g_contents = {};
}

extern "C" {

StandInLibraryContents* StandInContents() { return &g_contents; }

void WINAPI KzVCodec(VideoCodecTable* table) { *table = g_contents.defaultTable; }

void WINAPI KzVCodecGetCount(int* count) { *count = static_cast<int>(g_contents.listed.size()); }

int WINAPI KzVCodecGetInfo(int index, VideoCodecTable* table) {
  *table = g_contents.listed[index];
  constexpr VideoCodecTable kNone = {};
  // 1 reports a failure, for a table with no entries; 0 is success.
  return std::memcmp(table, &kNone, sizeof(kNone)) == 0 ? 1 : 0;
}

int encore(void* handle, int operation, void* first, void* second) {
  return g_contents.encore(handle, operation, first, second);
}

int decore(void* handle, int operation, void* first, void* second) {
  return g_contents.decore(handle, operation, first, second);
}

}  // extern "C"
