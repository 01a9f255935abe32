#include "platform/system/MillisecondClock.h"

#include <atomic>
#include <chrono>
#include <ctime>

namespace platform {
namespace {
std::atomic<const MillisecondClock*> gClock{nullptr};
}  // namespace

uint32_t TimeGetTime() {
    if (const MillisecondClock* clock = gClock.load(std::memory_order_acquire)) return clock->Milliseconds();
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}

uint32_t CoarseTimeGetTime() {
    if (const MillisecondClock* clock = gClock.load(std::memory_order_acquire)) return clock->Milliseconds();
    // The coarse clock is the monotonic clock as of the last tick, so it
    // counts from the same start as steady_clock's.
    timespec now{};
    if (clock_gettime(CLOCK_MONOTONIC_COARSE, &now) != 0) return TimeGetTime();
    return static_cast<uint32_t>(static_cast<uint64_t>(now.tv_sec) * 1000u +
                                 static_cast<uint64_t>(now.tv_nsec) / 1000000u);
}

const MillisecondClock* SetMillisecondClock(const MillisecondClock* clock) {
    return gClock.exchange(clock, std::memory_order_acq_rel);
}

}  // namespace platform
