#include "dsp/eq/processing/KEqGroupRunner.h"

#include <algorithm>
#include <cmath>

#include "dsp/simd/filters/IirSectionKernels.h"

namespace KEqGroupRunner {

namespace {

constexpr double kLn10Over20 = 0.11512925464970228;

}  // namespace

void Run(KEqFilterGroup& group, KEqGroupStates& states, const float* input, float* output, int32_t frames) {
    const int32_t n = group.Count();
    states.Prepare(n);
    if (n == 0 || frames <= 0) return;
    for (int32_t f = 0; f < n; ++f)
        SimdKernels::IirProcessSectionF32(&group.sections[static_cast<size_t>(f)], states.State(f),
                                          f == 0 ? input : output, output, frames);
}

void RunWithGain(KEqFilterGroup& group, KEqGroupStates* const* states, float* const* buffers, int32_t frames,
                 int32_t channels, const float* gainDb, float* scratch) {
    const int32_t n = group.Count();
    for (int32_t c = 0; c < channels; ++c) states[c]->Prepare(n);
    if (n == 0 || frames <= 0) return;
    for (int32_t f = 0; f < n; ++f) {
        KBiquadFilter& biquad = group.sections[static_cast<size_t>(f)];
        const double w = f < static_cast<int32_t>(group.weights.size()) ? group.weights[static_cast<size_t>(f)] : 0.0;
        if (!IsGainBearingBiquad(biquad.type) || w == 0.0) {
            for (int32_t c = 0; c < channels; ++c)
                SimdKernels::IirProcessSectionF32(&biquad, states[c]->State(f), buffers[c], buffers[c], frames);
            continue;
        }
        const float k = static_cast<float>(static_cast<double>(static_cast<float>(w * 0.5)) * kLn10Over20);
        for (int32_t i = 0; i < frames; ++i) scratch[i] = std::exp(gainDb[i] * k);
        for (int32_t i = 0; i < frames; ++i) {
            biquad.DesignCookbook(scratch[i]);
            const double* cf = biquad.c;
            for (int32_t c = 0; c < channels; ++c) {
                double* s = states[c]->State(f);
                const double x = buffers[c][i];
                double y = cf[0] * x + cf[2] * s[1] + cf[4] * s[3] + cf[1] * s[0] + cf[3] * s[2];
                y = std::clamp(y, -SimdKernels::kIirOutputLimit, SimdKernels::kIirOutputLimit);
                s[2] = s[0];
                s[3] = s[1];
                s[0] = y;
                s[1] = x;
                buffers[c][i] = static_cast<float>(y);
            }
        }
    }
}

}  // namespace KEqGroupRunner
