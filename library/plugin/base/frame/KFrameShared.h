#pragma once
// What the roads of the block frame share between its files: the tempo the
// last processed block of any plug-in ran at (KAudioPlugin::GetLastTempo
// reads it), and the taking of a flag another thread may set.
#include <atomic>

namespace blockframe {

inline std::atomic<double> g_blockTempo{120.0};

// Read before it is taken: almost every block finds the flag clear, and every
// nested plug-in's block asks, where a plain load costs far less than the
// locked exchange.
inline bool TakeFlag(std::atomic<bool>& flag) {
    return flag.load(std::memory_order_acquire) && flag.exchange(false, std::memory_order_acq_rel);
}

}  // namespace blockframe
