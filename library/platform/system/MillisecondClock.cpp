#include "platform/system/MillisecondClock.h"

#include <atomic>
#include <chrono>

namespace platform {
namespace {
std::atomic<const MillisecondClock*> gClock{nullptr};
}  // namespace

uint32_t TimeGetTime() {
    if (const MillisecondClock* clock = gClock.load(std::memory_order_acquire)) return clock->Milliseconds();
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}

const MillisecondClock* SetMillisecondClock(const MillisecondClock* clock) {
    return gClock.exchange(clock, std::memory_order_acq_rel);
}

}  // namespace platform
