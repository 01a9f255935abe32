#pragma once
// The audio road of the compressor EQ: per block the module high-pass, the
// module low-pass, then every cascade section in order over each channel it
// applies to. Blocks longer than 1024 frames run in pieces of 1024, which
// gives the same output (every filter is causal and keeps its state) with
// bounded scratch and no heap call.
#include <cstdint>

#include "dsp/eq/processing/KEqCascade.h"
#include "dsp/eq/processing/KEqChannelState.h"

namespace KEqBlockProcessor {

constexpr int32_t kChunkFrames = 1024;

// states holds at least `channels` records set up for the cascade's
// capacity. input and output may be the same arrays (in place); a dynamic
// section that measures its input then hears the input as it was before the
// block. sideChain holds `channels` blocks for the sections that listen to
// the side chain; null lets them hear the input.
//
// The cascade's owner lock is tried shared, never waited for: while a
// rebuild on another thread holds it the block passes through unfiltered
// (copied when out of place), the filter states stay as they were, and the
// result is false. ownerLockHeld: the calling thread holds the owner lock
// already (the owner's block under its own locks), so the try, which would
// only count it once more, is left out.
bool Process(KEqCascade& cascade, KEqChannelState* const* states, const float* const* input,
             const float* const* sideChain, float* const* output, int32_t frames, int32_t channels,
             bool ownerLockHeld = false);

inline bool Process(KEqCascade& cascade, KEqChannelState* const* states, const float* const* input,
                    float* const* output, int32_t frames, int32_t channels) {
    return Process(cascade, states, input, nullptr, output, frames, channels);
}

}  // namespace KEqBlockProcessor
