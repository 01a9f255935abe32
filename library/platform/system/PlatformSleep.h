#pragma once
// Giving up the processor for a while (YieldThread, in PlatformThread.h,
// gives up only the rest of the time slice).
#include <cstdint>

namespace platform {

void SleepMilliseconds(int32_t milliseconds);

}  // namespace platform
