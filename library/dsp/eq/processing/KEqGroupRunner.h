#pragma once
// Runs an EQ filter group over audio: with its designed coefficients, or
// following a per-sample gain curve, where every gain-bearing biquad with a
// non-zero weight is redesigned sample by sample (one design for all channels)
// with amplitude factor 10^(weight * gain / 40). Every output is limited to
// +-100000, and the limited value is what the state keeps. No allocation
// while the states stay within their reserve.
#include <cstdint>

#include "dsp/eq/design/KEqFilterGroup.h"
#include "dsp/eq/processing/KEqGroupStates.h"
#include "dsp/simd/filters/IirSectionKernels.h"

namespace KEqGroupRunner {

// One channel from input to output (the same buffer is fine). A group of no
// biquads writes nothing.
void Run(KEqFilterGroup& group, KEqGroupStates& states, const float* input, float* output, int32_t frames);

// Two channels in place through the group's designed coefficients, each
// with its own states: the same values as Run on each, computed a vector
// lane per channel, one pass per biquad. In line: a stereo EQ's fixed
// sections call it once a block each, and the call was a third of its cost.
inline void RunPair(KEqFilterGroup& group, KEqGroupStates& first, KEqGroupStates& second, float* a, float* b,
                    int32_t frames) {
    const int32_t n = group.Count();
    first.Prepare(n);
    second.Prepare(n);
    if (frames <= 0) return;
    for (int32_t f = 0; f < n; ++f) {
        double* states[2] = {first.State(f), second.State(f)};
        float* io[2] = {a, b};
        SimdKernels::IirProcessSectionChannelsF32(&group.sections[static_cast<size_t>(f)], states, io, io, 2, frames);
    }
}

// In place over `channels` buffers, states[c] for buffer c, gainDb one value
// per frame; scratch holds `frames` floats.
void RunWithGain(KEqFilterGroup& group, KEqGroupStates* const* states, float* const* buffers, int32_t frames,
                 int32_t channels, const float* gainDb, float* scratch);

// Biquad types whose design carries a gain (peaking, peaking with corrected
// bandwidth, low shelf, high shelf).
inline bool IsGainBearingBiquad(uint32_t type) { return type <= 3; }

}  // namespace KEqGroupRunner
