#pragma once
// What the roads of the block frame share between its files: the tempo the
// last processed block of any plug-in ran at (KBlockFrame::GetLastTempo
// reads it), the taking of a flag another thread may set, and the copy of a
// channel table.
#include <atomic>
#include <cstdint>

namespace blockframe {

inline std::atomic<double> g_blockTempo{120.0};

// Read before it is taken: almost every block finds the flag clear, and every
// nested plug-in's block asks, where a plain load costs far less than the
// locked exchange.
inline bool TakeFlag(std::atomic<bool>& flag) {
    return flag.load(std::memory_order_acquire) && flag.exchange(false, std::memory_order_acq_rel);
}

// The first count entries of a channel table (count 0 or less: none). The
// usual tables (one or two stereo buses) are written out: as a loop the copy
// becomes a library call, which costs several times the four stores, and
// every nested plug-in's block copies two tables.
[[gnu::always_inline]] inline void CopyChannelTable(float** to, float* const* from, int32_t count) {
    if (count == 2 || count == 4) {
        to[0] = from[0];
        to[1] = from[1];
        if (count == 4) {
            to[2] = from[2];
            to[3] = from[3];
        }
        return;
    }
    for (int32_t i = 0; i < count; ++i) to[i] = from[i];
}

}  // namespace blockframe
