// What the processor can do, found out once while the module is loaded. Code that runs earlier
// sees a processor without features.
#pragma once

#include <cstdint>

namespace YImageFilter {

// The bits of ImgCpuFlags.
inline constexpr uint32_t kCpuMmx = 1;
inline constexpr uint32_t kCpuMmxExt = 2;
inline constexpr uint32_t kCpuSse = 4;
inline constexpr uint32_t kCpuSse2 = 8;
inline constexpr uint32_t kCpu3dNow = 16;
inline constexpr uint32_t kCpu3dNowExt = 32;
inline constexpr uint32_t kCpuTsc = 64;

// Each level includes those before it.
enum class SimdLevel { kPortable, kSse2, kSsse3, kAvx2 };

// Chooses between the named variants of a routine, whose results may differ.
extern uint32_t ImgCpuFlags;

// Chooses the instructions that a fast routine runs on, which never changes its result. A routine
// looks at it once for each frame.
extern SimdLevel ImgSimdLevel;

uint32_t DetectCpuFlags();
SimdLevel DetectSimdLevel();

// Its one instance sets the two variables above and chooses the fast copies.
class TGlobalConfig {
 public:
  TGlobalConfig();
  virtual ~TGlobalConfig() = default;

  static void SelectBitBlt(uint32_t cpuFlags);
};

extern TGlobalConfig g_GlobalConfig;

}  // namespace YImageFilter
