#include "core/math/KRandom48.h"

#include <atomic>

namespace {
// Relaxed loads and stores: no lock and no read-modify-write, but no data
// race in the language's sense either.
std::atomic<uint64_t> g_state{0};
constexpr uint64_t kMask = (uint64_t{1} << 48) - 1;
}  // namespace

uint32_t KRandom48::Next() noexcept {
    const uint64_t next = (g_state.load(std::memory_order_relaxed) * 25214903917ull + 11u) & kMask;
    g_state.store(next, std::memory_order_relaxed);
    return static_cast<uint32_t>(next >> 16);
}

uint64_t KRandom48::State() noexcept { return g_state.load(std::memory_order_relaxed); }

void KRandom48::SetState(uint64_t state) noexcept { g_state.store(state & kMask, std::memory_order_relaxed); }
