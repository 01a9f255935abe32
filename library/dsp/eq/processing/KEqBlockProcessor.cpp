#include "dsp/eq/processing/KEqBlockProcessor.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "dsp/eq/processing/KEqGroupRunner.h"
#include "dsp/simd/filters/IirSectionKernels.h"

namespace KEqBlockProcessor {

namespace {

// The detector level in place turned into the section's gain curve (dB,
// without the static gain); returns the block's extreme gain.
float ComputeSectionGain(KEqBandSection& s, KDetectorChannelState& detector, float* a, int32_t frames) {
    s.detector->Process(detector, a, frames);
    if (s.levelGainOn)
        for (int32_t i = 0; i < frames; ++i) a[i] *= s.levelGain;
    const float tau = s.threshold;
    switch (s.detectionShape) {
    case 0:
        if (tau > 1e-5f)
            for (int32_t i = 0; i < frames; ++i) a[i] = std::max(a[i] - tau, 0.0f);
        break;
    case 1:
        for (int32_t i = 0; i < frames; ++i) a[i] = std::sqrt(a[i]);
        if (tau > 1e-5f)
            for (int32_t i = 0; i < frames; ++i) a[i] = std::max(a[i] - tau, 0.0f);
        break;
    case 2: {
        const float k = -1.0f / tau;
        for (int32_t i = 0; i < frames; ++i) a[i] = std::clamp((std::log(a[i] + 1e-15f) - tau) * k, 0.0f, 1.0f);
        break;
    }
    default: break;
    }
    const float range = static_cast<float>(s.dynamicRange);
    const float limit = static_cast<float>(s.dynamicRangeAsSet);
    float extreme = 0.0f;
    if (range < 0.0f) {
        for (int32_t i = 0; i < frames; ++i) {
            a[i] = std::max(a[i] * range, limit);
            extreme = i == 0 ? a[i] : std::min(extreme, a[i]);
        }
    } else {
        for (int32_t i = 0; i < frames; ++i) {
            a[i] = std::min(a[i] * range, limit);
            extreme = i == 0 ? a[i] : std::max(extreme, a[i]);
        }
    }
    return extreme;
}

// One dynamic section over one chunk: each channel's detector power, linked
// by the section's link amount, becomes a gain curve that the section's
// gain-bearing biquads follow sample by sample.
void ProcessDynamic(KEqCascade& cascade, KEqBandSection& s, int32_t index, KEqChannelState* const* states,
                    const float* const* input, float* const* output, int32_t offset, int32_t frames, int32_t channels) {
    float* gain = cascade.WorkBlock(channels);
    float* scratch = cascade.WorkBlock(channels + 1);
    const size_t si = static_cast<size_t>(index);
    for (int32_t c = 0; c < channels; ++c) {
        KEqChannelState& st = *states[c];
        if (st.boundGeneration != cascade.Generation()) {
            // Detectors were set up again by a rebuild: bind this channel's
            // states to them once.
            for (int32_t k = 0; k < cascade.Count() && k < st.SectionCapacity(); ++k)
                if (cascade.Section(k).dynamic)
                    cascade.Section(k).detector->InitChannel(*st.detectors[static_cast<size_t>(k)]);
            st.boundGeneration = cascade.Generation();
        }
        const float* source = s.inputMeasurement ? input[c] + offset : output[c] + offset;
        float* d = cascade.WorkBlock(c);
        if (s.detectorHighPassOn) {
            SimdKernels::IirProcessSectionF32(&s.detectorHighPass, st.detectorHighPass, source, d, frames);
            source = d;
        }
        if (s.detectorLowPassOn) {
            SimdKernels::IirProcessSectionF32(&s.detectorLowPass, st.detectorLowPass, source, d, frames);
            source = d;
        }
        if (s.detectionMode == 2 || s.detectorFilter.Count() == 0) {
            if (source != d) std::memcpy(d, source, sizeof(float) * static_cast<size_t>(frames));
        } else {
            KEqGroupRunner::Run(s.detectorFilter, st.detectorFilters[si], source, d, frames);
        }
        for (int32_t i = 0; i < frames; ++i) d[i] *= d[i];
    }
    const double u = s.linkChannels;
    const bool stereoSwitches = channels == 2;
    auto on = [&](int32_t c) { return !stereoSwitches || s.channelEnable[c] != 0; };
    if (channels < 2 || std::fabs(u - 1.0) < 1e-10) {
        for (int32_t i = 0; i < frames; ++i) {
            float sum = 0.0f;
            for (int32_t c = 0; c < channels; ++c) sum += cascade.WorkBlock(c)[i];
            gain[i] = channels == 2 ? sum : sum * (2.0f / static_cast<float>(channels));
        }
        const float g = ComputeSectionGain(s, *states[0]->detectors[si], gain, frames);
        for (int32_t c = 0; c < channels; ++c) cascade.RunningGain(index, c) = g + s.staticGain;
        const float sg = static_cast<float>(s.staticGain);
        for (int32_t i = 0; i < frames; ++i) gain[i] += sg;
        KEqGroupStates* groupStates[KEqCascade::kMaxRunChannels];
        float* buffers[KEqCascade::kMaxRunChannels];
        int32_t n = 0;
        for (int32_t c = 0; c < channels; ++c) {
            if (!on(c)) continue;
            groupStates[n] = &states[c]->sections[si];
            buffers[n] = output[c] + offset;
            ++n;
            if (n == KEqCascade::kMaxRunChannels || c == channels - 1) {
                KEqGroupRunner::RunWithGain(s.Group(0), groupStates, buffers, frames, n, gain, scratch);
                n = 0;
            }
        }
        if (n > 0) KEqGroupRunner::RunWithGain(s.Group(0), groupStates, buffers, frames, n, gain, scratch);
        return;
    }
    const float own = static_cast<float>(2.0 * (1.0 - u + u / channels));
    const float cross = static_cast<float>(2.0 * u / channels);
    const bool independent = std::fabs(u) < 1e-10;
    for (int32_t c = 0; c < channels; ++c) {
        if (!on(c)) continue;
        const float* dc = cascade.WorkBlock(c);
        for (int32_t i = 0; i < frames; ++i) gain[i] = dc[i] * (independent ? 2.0f : own);
        if (!independent)
            for (int32_t k = 0; k < channels; ++k) {
                if (k == c) continue;
                const float* dk = cascade.WorkBlock(k);
                for (int32_t i = 0; i < frames; ++i) gain[i] += dk[i] * cross;
            }
        const float g = ComputeSectionGain(s, *states[c]->detectors[si], gain, frames);
        cascade.RunningGain(index, c) = g + s.staticGain;
        const float sg = static_cast<float>(s.staticGain);
        for (int32_t i = 0; i < frames; ++i) gain[i] += sg;
        KEqGroupStates* groupStates[1] = {&states[c]->sections[si]};
        float* buffers[1] = {output[c] + offset};
        const int32_t group = s.GroupCount() > c ? c : 0;
        KEqGroupRunner::RunWithGain(s.Group(group), groupStates, buffers, frames, 1, gain, scratch);
    }
}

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
        if (s.dynamic && !s.listen) {
            ProcessDynamic(cascade, s, i, states, input, output, offset, frames, channels);
            continue;
        }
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
    cascade.runningGainsValid = 1;
}

}  // namespace KEqBlockProcessor
