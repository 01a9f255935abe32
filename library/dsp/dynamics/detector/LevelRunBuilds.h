#pragma once
// The instruction-set builds of the level detector's log-release loop (a
// non-log attack rule with the log one-pole release) and the choice between
// them. Private to the detector and the tests of the builds. Every build
// computes bit for bit the same levels (the same operations, no
// contraction); the wider ones take a four-step group's lanes at once.
#include <cstdint>

#include "dsp/dynamics/detector/KLevelDetector.h"

namespace LevelRuns {

// Added to a level before its logarithm is taken.
inline constexpr double kLogOffset = 1e-15;
// A release-time rule recomputes the release coefficient every this many
// steps (attack and release steps alike).
inline constexpr int32_t kTimeRuleSteps = 16;
// The largest per-channel count of the paired loop.
inline constexpr int32_t kPairCount = KLevelDetector::kChunk / 2;

// Internal linkage: each build keeps its own copy.
static inline double Bounded(const LevelBound& b, double v) {
    if (b.floored) return v < b.floor ? b.floor : v;
    return b.limit && 1.0 < v ? 1.0 : v;
}

// What the loop reads of the detector (LevelBound is the detector's too).
using Rules = KLevelDetector::LogRules;

struct Build {
    const char* name;
    // One channel in place: count amplitudes in x become levels. logs holds
    // ln(x + 1e-15) of the amplitudes as BlockMath::LnBlock forms them, or is
    // null to have them formed here.
    void (*process)(KDetectorChannelState& channel, const Rules& rules, float* x, int32_t count, const float* logs);
    // The same for two channels with the linear attack: count amplitudes of
    // the first, then count of the second, in x and in logs (count at most
    // kPairCount); the levels go to firstOut and secondOut, which may be x
    // and x + count but no other part of x or logs. The channels' runs go in
    // turn, so that the log and the exponential that open and close one
    // channel's runs overlap with the other channel's work.
    void (*processPair)(KDetectorChannelState& first, KDetectorChannelState& second, const Rules& rules, const float* x,
                        int32_t count, const float* logs, float* firstOut, float* secondOut);
    // process of amplitudes formed with their logarithms in one pass of
    // this build's block math (count from 1 to KLevelDetector::kChunk: the
    // callers' blocks of none return before, so the call does not ask): the
    // square roots of the powers already in out (second null), or of a
    // stereo pair's power, SimdKernels::ScaledSumOfSquares of first and
    // second with gain (the block math's PowerRootsAndLogs; out may be first
    // or second). One call for what would be the pass and the loop; every
    // argument in a register, so that a caller can end in it.
    void (*processPowers)(KDetectorChannelState& channel, const Rules& rules, const float* first, const float* second,
                          float gain, float* out, int32_t count);
};

#define VEXHOLT_LEVEL_RUNS_DECLARE(build)                                                                             \
    namespace build {                                                                                                 \
    void Process(KDetectorChannelState& channel, const Rules& rules, float* x, int32_t count, const float* logs);     \
    void ProcessPair(KDetectorChannelState& first, KDetectorChannelState& second, const Rules& rules, const float* x, \
                     int32_t count, const float* logs, float* firstOut, float* secondOut);                            \
    void ProcessPowers(KDetectorChannelState& channel, const Rules& rules, const float* first, const float* second,   \
                       float gain, float* out, int32_t count);                                                        \
    inline constexpr Build kBuild = {#build, Process, ProcessPair, ProcessPowers};                                    \
    }
VEXHOLT_LEVEL_RUNS_DECLARE(base)
VEXHOLT_LEVEL_RUNS_DECLARE(avx2)
#undef VEXHOLT_LEVEL_RUNS_DECLARE

// The widest build this processor runs (decided once, on the first call).
const Build& CurrentBuild();
// The builds this processor runs, base first; returns how many (1 or 2).
int32_t RunnableBuilds(const Build** builds, int32_t capacity);

}  // namespace LevelRuns
