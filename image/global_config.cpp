/*
 * Reads the processor's feature bits and settles which copy routines the module uses. The
 * constructor of g_GlobalConfig first fills ImgCpuFlags and ImgSimdLevel, then picks the memory
 * and bitmap copies from the flags, so detection has to come before the choice.
 */
#include "image/global_config.h"

#include <cpuid.h>

#include "image/fast_copy.h"

namespace YImageFilter {
namespace {

struct CpuidLeaf {
  // __get_cpuid writes nothing when it fails, so these zeros are then the result.
  unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
};

// All zero when the processor lacks the leaf, or the instruction.
CpuidLeaf Cpuid(unsigned number) {
  CpuidLeaf leaf;
  __get_cpuid(number, &leaf.eax, &leaf.ebx, &leaf.ecx, &leaf.edx);
  return leaf;
}

bool IsAuthenticAmd() {
  const CpuidLeaf vendor = Cpuid(0);
  return vendor.ebx == signature_AMD_ebx && vendor.edx == signature_AMD_edx &&
         vendor.ecx == signature_AMD_ecx;
}

constexpr bool HasBit(unsigned word, int bit) { return (word >> bit & 1) != 0; }

template <typename Routine>
Routine ChooseCopy(uint32_t cpuFlags, Routine plain, Routine mmx, Routine mmxExt) {
  // Tested first because a processor may report both bits: flags of 3 must give mmxExt, not mmx.
  if (cpuFlags & kCpuMmxExt) return mmxExt;
  return cpuFlags & kCpuMmx ? mmx : plain;
}

}  // namespace

uint32_t ImgCpuFlags = 0;
SimdLevel ImgSimdLevel = SimdLevel::kPortable;

// After the configurations of the video codecs.
[[gnu::init_priority(2000)]] TGlobalConfig g_GlobalConfig;

uint32_t DetectCpuFlags() {
  uint32_t flags = 0;
  const unsigned features = Cpuid(1).edx;
  if (HasBit(features, 4)) flags |= kCpuTsc;
  if (HasBit(features, 23)) flags |= kCpuMmx;
  // SSE includes the MMX extensions, so this one bit sets both flags.
  if (HasBit(features, 25)) flags |= kCpuSse | kCpuMmxExt;
  if (HasBit(features, 26)) flags |= kCpuSse2;

  // For other vendors the word is zero, and the three tests below add nothing.
  const unsigned amdFeatures = IsAuthenticAmd() ? Cpuid(0x80000001).edx : 0;
  if (HasBit(amdFeatures, 22)) flags |= kCpuMmxExt;
  if (HasBit(amdFeatures, 30)) flags |= kCpu3dNowExt;
  if (HasBit(amdFeatures, 31)) flags |= kCpu3dNow;
  return flags;
}

SimdLevel DetectSimdLevel() {
  // The compiler's test also asks whether the system saves the AVX registers. Its own
  // initialisation may not have run yet.
  __builtin_cpu_init();
  // Goes from the highest level down, since an AVX2 processor would pass the later tests too.
  if (__builtin_cpu_supports("avx2")) return SimdLevel::kAvx2;
  if (__builtin_cpu_supports("ssse3")) return SimdLevel::kSsse3;
  return __builtin_cpu_supports("sse2") ? SimdLevel::kSse2 : SimdLevel::kPortable;
}

TGlobalConfig::TGlobalConfig() {
  ImgCpuFlags = DetectCpuFlags();
  ImgSimdLevel = DetectSimdLevel();
  pfnImgMemcpy = ChooseCopy(ImgCpuFlags, ImgMemcpy_plain, ImgMemcpy_mmx, ImgMemcpy_mmxext);
  SelectBitBlt(ImgCpuFlags);
}

void TGlobalConfig::SelectBitBlt(uint32_t cpuFlags) {
  pfnImgBitBlt = ChooseCopy(cpuFlags, ImgBitBlt_plain, ImgBitBlt_mmx, ImgBitBlt_mmxext);
}

}  // namespace YImageFilter
