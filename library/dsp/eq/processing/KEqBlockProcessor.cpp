#include "dsp/eq/processing/KEqBlockProcessor.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/locks/KTryLockHold.h"
#include "dsp/envelopes/KCurve.h"
#include "dsp/eq/processing/KEqGroupRunner.h"
#include "dsp/simd/filters/IirSectionKernels.h"
#include "platform/vector/KVec.h"

namespace KEqBlockProcessor {

namespace {

// The sources one chunk reads besides its output.
struct ChunkSources {
    const float* const* input;
    const float* const* sideChain;
    bool dryCopied;
    int32_t offset;
};

const float* DryInput(KEqCascade& cascade, const ChunkSources& src, int32_t c) {
    return src.dryCopied ? cascade.DryBlock(c) : src.input[c] + src.offset;
}

// Sets a detector delay from an empty ring, within the storage the ring
// has: the rings are grown off the audio thread, so a delay longer than its
// ring runs at the ring's length until the owner has grown it (the mark
// asks for that). Returns the length in use, 0 for no delay.
int32_t SetDetectorDelay(KEqCascade& cascade, KDelayLine& line, int32_t samples) {
    int32_t n = samples >= 2 ? samples : 1;
    if (n > line.samples.capacity) {
        cascade.MarkDelayReserveWanted();
        n = line.samples.capacity;
        if (n <= 0) return 0;
    }
    if (n == line.length) return n;
    line.samples.size = n;
    line.length = n;
    line.requested = n;
    line.position = 0;
    KVec::Zero(line.samples.data, n);
    return n;
}

// The detector power in place turned into the section's gain curve (dB,
// without the static gain); returns the block's extreme gain.
float ComputeSectionGain(KEqCascade& cascade, KEqBandSection& s, KEqChannelState& st, size_t si, float* a,
                         int32_t frames) {
    const auto slot = static_cast<size_t>(s.delaySlot);
    if (s.detectorDelay > 0 && s.delaySlot >= 0 && slot < static_cast<size_t>(st.SectionCapacity()) &&
        SetDetectorDelay(cascade, st.Delay(slot), s.detectorDelay) > 0)
        st.Delay(slot).ProcessInPlace(a, frames);
    float* t = cascade.TransientBlock();
    if (s.transientOn) st.Transient(si).Process(a, t, frames, s.transientRateRatio, s.transientCoefficient, true);
    s.detector.Process(st.Detector(si), a, frames);
    if (s.levelGainOn)
        for (int32_t i = 0; i < frames; ++i) a[i] *= s.levelGain;
    if (s.transientOn) {
        const float m = s.transientAmount;
        for (int32_t i = 0; i < frames; ++i) a[i] = t[i] * m + a[i] * (1.0f - m);
    }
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
        for (int32_t i = 0; i < frames; ++i) a[i] = std::max(std::min((std::log(a[i] + 1e-15f) - tau) * k, 1.0f), 0.0f);
        break;
    }
    default: break;
    }
    if (s.gainShapeOn) {
        KCurve::Evaluate(s.gainShape, a, a, frames);
        if (s.gainShapeMapped) {
            const float shift = static_cast<float>(s.gainShapeShift);
            const float scale = static_cast<float>(s.gainShapeScale);
            for (int32_t i = 0; i < frames; ++i) a[i] = (a[i] + shift) * scale;
        }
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

// Channel c's detector signal into its work block, through the detector
// band-pass when it is on (the detector filter follows for all channels).
void DetectorInput(KEqCascade& cascade, KEqBandSection& s, KEqChannelState& st, const float* source, int32_t c,
                   int32_t frames) {
    float* d = cascade.WorkBlock(c);
    if (s.detectorHighPassOn) {
        SimdKernels::IirProcessSectionF32(&s.detectorHighPass, st.detectorHighPass, source, d, frames);
        source = d;
    }
    if (s.detectorLowPassOn) {
        SimdKernels::IirProcessSectionF32(&s.detectorLowPass, st.detectorLowPass, source, d, frames);
        source = d;
    }
    if (source != d) std::memcpy(d, source, sizeof(float) * static_cast<size_t>(frames));
}

// Every channel's detector power in its work block: the detector filter in
// place (two channels per pass), then the square.
void DetectorPower(KEqCascade& cascade, KEqBandSection& s, KEqChannelState* const* states, size_t si, int32_t frames,
                   int32_t channels) {
    if (s.detectionMode != 2 && s.detectorFilter.Count() > 0) {
        int32_t c = 0;
        for (; c + 1 < channels; c += 2)
            KEqGroupRunner::RunPair(s.detectorFilter, states[c]->DetectorFilter(si), states[c + 1]->DetectorFilter(si),
                                    cascade.WorkBlock(c), cascade.WorkBlock(c + 1), frames);
        if (c < channels) {
            float* d = cascade.WorkBlock(c);
            KEqGroupRunner::Run(s.detectorFilter, states[c]->DetectorFilter(si), d, d, frames);
        }
    }
    for (int32_t c = 0; c < channels; ++c) {
        float* d = cascade.WorkBlock(c);
        for (int32_t i = 0; i < frames; ++i) d[i] *= d[i];
    }
}

// The gain curve in the gain block, then the section's group c (or 0) on one
// channel.
void RunChannel(KEqCascade& cascade, KEqBandSection& s, KEqChannelState* const* states, float* const* output, size_t si,
                int32_t c, int32_t offset, int32_t frames) {
    float* gain = cascade.GainBlock();
    const float g = ComputeSectionGain(cascade, s, *states[c], si, gain, frames);
    cascade.RunningGain(static_cast<int32_t>(si), c) = g + s.staticGain;
    const float sg = static_cast<float>(s.staticGain);
    for (int32_t i = 0; i < frames; ++i) gain[i] += sg;
    KEqGroupStates* groupStates[1] = {&states[c]->Section(si)};
    float* buffers[1] = {output[c] + offset};
    const int32_t group = s.GroupCount() > c ? c : 0;
    KEqGroupRunner::RunWithGain(s.Group(group), groupStates, buffers, frames, 1, gain, cascade.ScratchBlock());
}

// One dynamic section over one chunk: each channel's detector power, linked
// by the section's link amount (and grid), becomes a gain curve that the
// section's gain-bearing biquads follow sample by sample.
void ProcessDynamic(KEqCascade& cascade, KEqBandSection& s, int32_t index, KEqChannelState* const* states,
                    const ChunkSources& src, float* const* output, int32_t frames, int32_t channels) {
    const size_t si = static_cast<size_t>(index);
    const int32_t offset = src.offset;
    for (int32_t c = 0; c < channels; ++c) {
        const float* source = output[c] + offset;
        if (s.sideChain)
            source = src.sideChain != nullptr ? src.sideChain[c] + offset : DryInput(cascade, src, c);
        else if (s.inputMeasurement)
            source = DryInput(cascade, src, c);
        DetectorInput(cascade, s, *states[c], source, c, frames);
    }
    DetectorPower(cascade, s, states, si, frames, channels);
    const double u = s.linkChannels;
    // In stereo the channel switches pick the channels; with more channels
    // every channel follows the band.
    auto on = [&](int32_t c) { return channels != 2 || s.channelEnable[c] != 0; };
    float* gain = cascade.GainBlock();
    if (channels < 2 || (!s.linkGridOn && std::fabs(u - 1.0) < 1e-10)) {
        // Twice the mean power of the channels (the sum itself in stereo).
        for (int32_t i = 0; i < frames; ++i) {
            float sum = 0.0f;
            for (int32_t c = 0; c < channels; ++c) sum += cascade.WorkBlock(c)[i];
            gain[i] = channels == 2 ? sum : sum * (2.0f / static_cast<float>(channels));
        }
        const float g = ComputeSectionGain(cascade, s, *states[0], si, gain, frames);
        for (int32_t c = 0; c < channels; ++c) cascade.RunningGain(index, c) = g + s.staticGain;
        const float sg = static_cast<float>(s.staticGain);
        for (int32_t i = 0; i < frames; ++i) gain[i] += sg;
        // Linked channels share one coefficient set per sample, so they run
        // together: one redesign per sample for all of them.
        KEqGroupStates* groupStates[KEqCascade::kMaxRunChannels];
        float* buffers[KEqCascade::kMaxRunChannels];
        int32_t n = 0;
        for (int32_t c = 0; c < channels; ++c) {
            if (!on(c)) continue;
            groupStates[n] = &states[c]->Section(si);
            buffers[n] = output[c] + offset;
            if (++n == KEqCascade::kMaxRunChannels) {
                KEqGroupRunner::RunWithGain(s.Group(0), groupStates, buffers, frames, n, gain, cascade.ScratchBlock());
                n = 0;
            }
        }
        if (n > 0)
            KEqGroupRunner::RunWithGain(s.Group(0), groupStates, buffers, frames, n, gain, cascade.ScratchBlock());
        return;
    }
    if (std::fabs(u) < 1e-10) {
        for (int32_t c = 0; c < channels; ++c) {
            if (!on(c)) continue;
            const float* dc = cascade.WorkBlock(c);
            for (int32_t i = 0; i < frames; ++i) gain[i] = dc[i] * 2.0f;
            RunChannel(cascade, s, states, output, si, c, offset, frames);
        }
        return;
    }
    const float own = static_cast<float>(2.0 * (1.0 - u + u / channels));
    const float cross = static_cast<float>(2.0 * u / channels);
    for (int32_t c = 0; c < channels; ++c) {
        if (!on(c)) continue;
        float ownFactor = own;
        if (s.linkGridOn) {
            const float l = s.LinkCell(c, c);
            ownFactor = l * l * own;
        }
        const float* dc = cascade.WorkBlock(c);
        for (int32_t i = 0; i < frames; ++i) gain[i] = dc[i] * ownFactor;
        for (int32_t k = 0; k < channels; ++k) {
            if (k == c) continue;
            float factor = cross;
            if (s.linkGridOn) {
                const float l = s.LinkCell(c, k);
                factor = l * l * cross;
            }
            const float* dk = cascade.WorkBlock(k);
            for (int32_t i = 0; i < frames; ++i) gain[i] += dk[i] * factor;
        }
        RunChannel(cascade, s, states, output, si, c, offset, frames);
    }
}

// The samples over which a pass filter that is switched in or out fades.
constexpr int32_t kPassFadeFrames = 480;
// The samples over which a redesigned pass filter moves to its new design
// (at most; a shorter chunk moves over its length): enough to hide the ring
// of new poles meeting an old history, short enough that a glide's steps of
// a 256-frame host section stay smooth and the old design runs briefly.
constexpr int32_t kPassMoveFrames = 64;

// A pass filter's cascade run over the first frames of a chunk with the
// coefficients it had before its last redesign, from the state it had then
// (changed in place): the signal the chunk moves away from.
void RunPassFilterBefore(const KEqCascade::PassFilterBefore& before, double* state, const float* in, float* out,
                         int32_t frames) {
    // As the kernels limit: a NaN becomes the upper bound.
    auto limit = [](double v) {
        const double upper = v < SimdKernels::kIirOutputLimit ? v : SimdKernels::kIirOutputLimit;
        return upper > -SimdKernels::kIirOutputLimit ? upper : -SimdKernels::kIirOutputLimit;
    };
    for (int32_t i = 0; i < frames; ++i) {
        double x = static_cast<double>(in[i]);
        for (int32_t k = 0; k < before.count; ++k) {
            const double* c = before.c[k];
            double* h = state + kBiquadStateSize * k;  // y1, x1, y2, x2
            const double y = limit(c[0] * x + c[2] * h[1] + c[4] * h[3] + c[1] * h[0] + c[3] * h[2]);
            h[3] = h[1];
            h[1] = x;
            h[2] = h[0];
            h[0] = y;
            x = y;
        }
        out[i] = static_cast<float>(x);
    }
}

// One pass filter of a chunk, from the dry input (or from the output, when
// an earlier filter wrote it) into the output. A filter at rest on or off
// runs as it always did; one whose weight is on its way runs too, and the
// signal moves between its input and its output by the weight. A filter
// switched in starts from silence: a state left from when it last ran
// belongs to another signal. A filter redesigned while it ran (a glide of
// its frequency, a new slope) runs the start of this chunk with its old
// coefficients as well, from the same state, and the output moves from the
// old filter's to the new one's. Returns whether the output was written.
// Inlined into the chunk: both filters are asked every chunk, mostly at rest.
[[gnu::always_inline]] inline bool RunPassFilter(KEqCascade& cascade, KEqChannelState* const* states,
                                                 const ChunkSources& src, float* const* output, bool highPass,
                                                 bool fromOutput, int32_t frames, int32_t channels) {
    KBiquadFilter* filters = highPass ? cascade.highPass : cascade.lowPass;
    const int32_t count = highPass ? cascade.highPassCount : cascade.lowPassCount;
    const bool on = (highPass ? cascade.highPassOn : cascade.lowPassOn) != 0 && count > 0;
    float& weight = highPass ? cascade.highPassWeight : cascade.lowPassWeight;
    KEqCascade::PassFilterBefore& before = highPass ? cascade.highPassBefore : cascade.lowPassBefore;
    auto state = [&](int32_t c) { return highPass ? states[c]->highPass : states[c]->lowPass; };
    auto in = [&](int32_t c) { return fromOutput ? output[c] + src.offset : DryInput(cascade, src, c); };
    const float target = on ? 1.0f : 0.0f;
    if (cascade.passWeightsAtOnce) {
        weight = target;
        before.due = 0;
    }
    if (weight == target && !before.due) {
        if (!on) return false;
        for (int32_t c = 0; c < channels; ++c)
            SimdKernels::IirProcessCascade(filters, state(c), count, in(c), output[c] + src.offset, frames, 0);
        return true;
    }
    if (count <= 0 || (!on && weight == 0.0f)) {
        weight = target;
        before.due = 0;
        return false;
    }
    if (on && weight == 0.0f) {
        for (int32_t c = 0; c < channels; ++c)
            std::fill_n(state(c), KEqChannelState::kModuleSections * kBiquadStateSize, 0.0);
        before.due = 0;
    }
    const bool fading = weight != target;
    const float step = (on ? 1.0f : -1.0f) / static_cast<float>(kPassFadeFrames);
    float* dry = cascade.ScratchBlock();
    // Free here: the sections' gain curves are written after the pass filters.
    float* old = cascade.GainBlock();
    const int32_t moving = std::min(frames, kPassMoveFrames);
    const float toNew = 1.0f / static_cast<float>(moving);
    float w = weight;
    for (int32_t c = 0; c < channels; ++c) {
        float* y = output[c] + src.offset;
        std::memcpy(dry, in(c), sizeof(float) * static_cast<size_t>(frames));
        if (before.due) {
            double held[KEqChannelState::kModuleSections * kBiquadStateSize];
            std::copy_n(state(c), KEqChannelState::kModuleSections * kBiquadStateSize, held);
            RunPassFilterBefore(before, held, dry, old, moving);
            // Sections the old design did not have start from silence.
            if (count > before.count)
                std::fill_n(state(c) + before.count * kBiquadStateSize, (count - before.count) * kBiquadStateSize, 0.0);
        }
        SimdKernels::IirProcessCascade(filters, state(c), count, dry, y, frames, 0);
        if (before.due)
            for (int32_t i = 0; i < moving; ++i) y[i] = old[i] + (y[i] - old[i]) * (static_cast<float>(i + 1) * toNew);
        if (!fading) continue;
        w = weight;
        for (int32_t i = 0; i < frames; ++i) {
            w = std::clamp(w + step, 0.0f, 1.0f);
            y[i] = dry[i] + (y[i] - dry[i]) * w;
        }
    }
    if (fading) weight = w;
    before.due = 0;
    return true;
}

// A cascade of fixed pairs whose pass filters both rest off (or are put
// off at once, as the chunk would put them): a stereo chunk in place then
// runs the sections' pairs and nothing else.
bool FixedPairsResting(KEqCascade& cascade) {
    if (!cascade.fixedPairsOnly) return false;
    const bool highOn = cascade.highPassOn != 0 && cascade.highPassCount > 0;
    const bool lowOn = cascade.lowPassOn != 0 && cascade.lowPassCount > 0;
    if (highOn || lowOn) return false;
    if (cascade.passWeightsAtOnce) {
        cascade.highPassWeight = 0.0f;
        cascade.lowPassWeight = 0.0f;
        return true;
    }
    return cascade.highPassWeight == 0.0f && cascade.lowPassWeight == 0.0f;
}

void ProcessChunk(KEqCascade& cascade, KEqChannelState* const* states, const ChunkSources& src, float* const* output,
                  int32_t frames, int32_t channels) {
    const int32_t offset = src.offset;
    const bool written = RunPassFilter(cascade, states, src, output, true, false, frames, channels);
    if (!RunPassFilter(cascade, states, src, output, false, written, frames, channels) && !written) {
        for (int32_t c = 0; c < channels; ++c) {
            const float* x = DryInput(cascade, src, c);
            float* y = output[c] + offset;
            if (x != y) std::memcpy(y, x, sizeof(float) * static_cast<size_t>(frames));
        }
    }
    const int32_t count = cascade.Count();
    for (int32_t i = 0; i < count; ++i) {
        KEqBandSection& s = cascade.Section(i);
        if (s.dynamic && !s.listen) {
            ProcessDynamic(cascade, s, i, states, src, output, frames, channels);
            continue;
        }
        const size_t si = static_cast<size_t>(i);
        for (int32_t c = 0; c < channels; ++c) {
            if (!s.channelEnable[c % 2]) continue;
            float* y = output[c] + offset;
            if (c + 1 < channels && s.channelEnable[(c + 1) % 2]) {
                KEqGroupRunner::RunPair(s.Group(0), states[c]->Section(si), states[c + 1]->Section(si), y,
                                        output[c + 1] + offset, frames);
                ++c;
                continue;
            }
            KEqGroupRunner::Run(s.Group(0), states[c]->Section(si), y, y, frames);
        }
    }
}

}  // namespace

bool Process(KEqCascade& cascade, KEqChannelState* const* states, const float* const* input,
             const float* const* sideChain, float* const* output, int32_t frames, int32_t channels,
             bool ownerLockHeld) {
    if (frames <= 0 || channels <= 0) return true;
    KTryLockHold hold(ownerLockHeld ? nullptr : cascade.OwnerLock(), false, false);
    if (hold.Failed()) {
        for (int32_t c = 0; c < channels; ++c)
            if (input[c] != output[c]) std::memcpy(output[c], input[c], sizeof(float) * static_cast<size_t>(frames));
        return false;
    }
    // Channels beyond the set-up count have no work storage: they pass
    // through.
    const int32_t run = std::min(channels, cascade.ChannelCount());
    for (int32_t c = run; c < channels; ++c)
        if (input[c] != output[c]) std::memcpy(output[c], input[c], sizeof(float) * static_cast<size_t>(frames));
    const int32_t count = cascade.Count();
    for (int32_t c = 0; c < run; ++c) {
        KEqChannelState& st = *states[c];
        // Section entries no longer in use start from silence when a later
        // rebuild fills them again.
        for (int32_t k = count; k < st.activeSections && k < st.SectionCapacity(); ++k)
            st.Section(static_cast<size_t>(k)).Clear();
        st.activeSections = count;
        if (st.boundGeneration != cascade.Generation()) cascade.InitChannelDynamics(st);
    }
    const bool inPlace = input[0] == output[0];
    if (run == 2 && channels == 2 && inPlace && input[1] == output[1] && frames <= kChunkFrames &&
        FixedPairsResting(cascade)) {
        // What the chunk would do, without the steps that find nothing to
        // do: no pass filter runs, nothing is copied, every section is a pair.
        for (int32_t i = 0; i < count; ++i) {
            const size_t si = static_cast<size_t>(i);
            KEqGroupRunner::RunPair(cascade.Section(i).Group(0), states[0]->Section(si), states[1]->Section(si),
                                    output[0], output[1], frames);
        }
        cascade.passWeightsAtOnce = 0;
        cascade.runningGainsValid = 1;
        return true;
    }
    for (int32_t offset = 0; offset < frames; offset += kChunkFrames) {
        const int32_t n = frames - offset < kChunkFrames ? frames - offset : kChunkFrames;
        const bool copyDry = inPlace && cascade.dryInputNeeded && count > 0;
        if (copyDry)
            for (int32_t c = 0; c < run; ++c)
                std::memcpy(cascade.DryBlock(c), input[c] + offset, sizeof(float) * static_cast<size_t>(n));
        const ChunkSources src{input, sideChain, copyDry, offset};
        ProcessChunk(cascade, states, src, output, n, run);
        cascade.passWeightsAtOnce = 0;
    }
    cascade.runningGainsValid = 1;
    return true;
}

}  // namespace KEqBlockProcessor
