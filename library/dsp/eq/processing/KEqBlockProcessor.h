#pragma once
// The audio road of the compressor EQ: per block the module high-pass, the
// module low-pass, then every cascade section in order over each channel it
// applies to. Blocks longer than 1024 frames run in pieces of 1024, which
// gives the same output (every filter is causal and keeps its state) with
// bounded stack scratch and no heap call.
#include <cstdint>

#include "dsp/eq/processing/KEqCascade.h"
#include "dsp/eq/processing/KEqChannelState.h"

namespace KEqBlockProcessor {

constexpr int32_t kChunkFrames = 1024;

// states holds at least `channels` records set up for the cascade's
// capacity. input and output may be the same arrays (in place).
void Process(KEqCascade& cascade, KEqChannelState* const* states, const float* const* input, float* const* output,
             int32_t frames, int32_t channels);

}  // namespace KEqBlockProcessor
