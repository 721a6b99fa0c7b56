#pragma once

#include <cstdint>

namespace YBASELIB {

// The multimedia timer in milliseconds. It wraps every 49.7 days: compare times by subtracting.
uint32_t NowMs();

// Makes NowMs read `clock`, or the multimedia timer again when it is null.
void ReplaceClock(uint32_t (*clock)());

}  // namespace YBASELIB
