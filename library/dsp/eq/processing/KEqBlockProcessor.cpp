#include "dsp/eq/processing/KEqBlockProcessor.h"

#include <cstring>

#include "dsp/eq/processing/KEqGroupRunner.h"
#include "dsp/simd/filters/IirSectionKernels.h"

namespace KEqBlockProcessor {

namespace {

void ProcessChunk(KEqCascade& cascade, KEqChannelState* const* states, const float* const* input, float* const* output,
                  int32_t offset, int32_t frames, int32_t channels) {
    for (int32_t c = 0; c < channels; ++c) {
        KEqChannelState& st = *states[c];
        const float* x = input[c] + offset;
        float* y = output[c] + offset;
        bool written = false;
        if (cascade.highPassOn && cascade.highPassCount > 0) {
            SimdKernels::IirProcessCascade(cascade.highPass, st.highPass, cascade.highPassCount, x, y, frames, 0);
            written = true;
        }
        if (cascade.lowPassOn && cascade.lowPassCount > 0) {
            SimdKernels::IirProcessCascade(cascade.lowPass, st.lowPass, cascade.lowPassCount, written ? y : x, y,
                                           frames, 0);
            written = true;
        }
        if (!written && x != y) std::memcpy(y, x, sizeof(float) * static_cast<size_t>(frames));
    }
    const int32_t count = cascade.Count();
    for (int32_t i = 0; i < count; ++i) {
        KEqBandSection& s = cascade.Section(i);
        for (int32_t c = 0; c < channels; ++c) {
            if (!s.channelEnable[c % 2]) continue;
            KEqChannelState& st = *states[c];
            if (i >= st.SectionCapacity()) continue;
            float* y = output[c] + offset;
            KEqGroupRunner::Run(s.Group(0), st.sections[static_cast<size_t>(i)], y, y, frames);
        }
    }
}

}  // namespace

void Process(KEqCascade& cascade, KEqChannelState* const* states, const float* const* input, float* const* output,
             int32_t frames, int32_t channels) {
    for (int32_t offset = 0; offset < frames; offset += kChunkFrames) {
        const int32_t n = frames - offset < kChunkFrames ? frames - offset : kChunkFrames;
        ProcessChunk(cascade, states, input, output, offset, n, channels);
    }
}

}  // namespace KEqBlockProcessor
