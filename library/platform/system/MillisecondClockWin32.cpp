#include "platform/system/MillisecondClock.h"

// The system's types first: the headers below build on them.
#include <windows.h>

#include <mmsystem.h>
#include <atomic>

namespace platform {
namespace {
std::atomic<const MillisecondClock*> gClock{nullptr};
}  // namespace

uint32_t TimeGetTime() {
    if (const MillisecondClock* clock = gClock.load(std::memory_order_acquire)) return clock->Milliseconds();
    return static_cast<uint32_t>(::timeGetTime());
}

// timeGetTime is itself a read of the tick count.
uint32_t CoarseTimeGetTime() { return TimeGetTime(); }

const MillisecondClock* SetMillisecondClock(const MillisecondClock* clock) {
    return gClock.exchange(clock, std::memory_order_acq_rel);
}

}  // namespace platform
