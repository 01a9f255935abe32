#include "core/math/KSharedRandom.h"

#include "platform/system/MillisecondClock.h"

#include <atomic>

namespace {
std::atomic<uint64_t> gState{platform::TimeGetTime()};
}  // namespace

uint32_t SharedRandom::Next() {
    uint64_t current = gState.load(std::memory_order_relaxed);
    uint64_t next = Step(current);
    while (!gState.compare_exchange_weak(current, next, std::memory_order_relaxed)) next = Step(current);
    return static_cast<uint32_t>(next >> 16);
}

int32_t SharedRandom::NextInRange(int32_t lo, int32_t hi) {
    if (hi <= lo) return lo;
    const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(hi) - lo) + 1;
    return static_cast<int32_t>(lo + static_cast<int64_t>(Next() % span));
}

uint32_t SharedRandom::NextIdentifier() {
    const uint32_t value = Next();
    return value == 0xFFFFFFFFu ? 0 : value;
}

uint64_t SharedRandom::GetState() { return gState.load(std::memory_order_relaxed); }

void SharedRandom::SetState(uint64_t state) { gState.store(state & kMask, std::memory_order_relaxed); }
