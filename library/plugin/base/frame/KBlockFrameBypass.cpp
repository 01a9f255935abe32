// The frame's bypass mixer with its latency-aligned dry signal, the channels
// the plug-in does not process and the silence test of sleep on silence (the
// limiter and the sleep countdown are KBlockFrame's).
#include "dsp/simd/vector/VectorF32Kernels.h"
#include "platform/vector/KVec.h"
#include "plugin/base/KAudioPlugin.h"
#include "plugin/base/frame/KBlockFrameLimits.h"

#include <algorithm>

void KBlockFrame::MixDry(KAudioPlugin& p, float** inputs, float** outputs, int32_t count, bool useLatencyDelay) {
    const int32_t pairs = inputs != nullptr ? std::min(p.inputBuses_, p.outputBuses_) : 0;
    const int32_t used = p.usedHostChannels_;
    const bool delayed = useLatencyDelay && !dryDelays_.empty();
    if (static_cast<double>(BypassFade()) >= kFadeComplete) {
        for (int32_t b = 0; b < pairs; ++b) {
            for (int32_t c = 0; c < used; ++c) {
                const float* in = inputs[b * p.channelStride_ + c];
                float* out = outputs[b * p.channelStride_ + c];
                if (in == nullptr || out == nullptr) continue;
                const std::size_t line = static_cast<std::size_t>(b * used + c);
                if (delayed && line < dryDelays_.size()) {
                    dryDelays_[line]->Process(in, out, count);
                } else {
                    KVec::Move(in, out, count);
                }
            }
        }
    } else {
        // A full transition takes 50 ms; t is the weight of the wet signal.
        float step = static_cast<float>(20.0 / p.hostSampleRate_);
        if (BypassState()) step = -step;
        const float start = FadeStart();
        float t = start;
        for (int32_t b = 0; b < pairs; ++b) {
            for (int32_t c = 0; c < used; ++c) {
                const float* in = inputs[b * p.channelStride_ + c];
                float* out = outputs[b * p.channelStride_ + c];
                if (in == nullptr || out == nullptr) continue;
                const std::size_t index = static_cast<std::size_t>(b * used + c);
                KDelayLine* line = delayed && index < dryDelays_.size() ? dryDelays_[index].get() : nullptr;
                t = start;
                if (line != nullptr && line->length > 0 && line->samples.data != nullptr) {
                    float* ring = line->samples.data;
                    const int32_t length = line->length;
                    int32_t p = line->position;
                    for (int32_t i = 0; i < count; ++i) {
                        const float dry = ring[p];
                        ring[p] = in[i];
                        if (++p >= length) p = 0;
                        out[i] = (out[i] - dry) * t + dry;
                        t = std::clamp(t + step, 0.0f, 1.0f);
                    }
                    line->position = p;
                } else {
                    for (int32_t i = 0; i < count; ++i) {
                        const float dry = in[i];
                        out[i] = (out[i] - dry) * t + dry;
                        t = std::clamp(t + step, 0.0f, 1.0f);
                    }
                }
            }
        }
        if (pairs == 0 || used == 0) {
            // No channel to mix: the transition still runs its course in time.
            t = std::clamp(start + step * static_cast<float>(count), 0.0f, 1.0f);
        }
        EndFade(t);
    }
    for (int32_t b = pairs; b < p.outputBuses_; ++b) {
        for (int32_t c = 0; c < used; ++c) {
            if (float* out = outputs[b * p.channelStride_ + c]) KVec::Zero(out, count);
        }
    }
}

void KBlockFrame::FeedDryDelays(KAudioPlugin& p, float** inputs, int32_t count) {
    if (dryDelays_.empty() || inputs == nullptr) return;
    const int32_t pairs = std::min(p.inputBuses_, p.outputBuses_);
    const int32_t used = p.usedHostChannels_;
    for (int32_t b = 0; b < pairs; ++b) {
        for (int32_t c = 0; c < used; ++c) {
            const std::size_t index = static_cast<std::size_t>(b * used + c);
            const float* in = inputs[b * p.channelStride_ + c];
            if (index >= dryDelays_.size() || in == nullptr) continue;
            KDelayLine& line = *dryDelays_[index];
            const int32_t length = line.length;
            if (length <= 0 || line.samples.data == nullptr) continue;
            float* ring = line.samples.data;
            int32_t& p = line.position;
            if (length > count) {
                const int32_t m = std::min(count, length - p);
                KVec::Copy(in, ring + p, m);
                if (m < count) KVec::Copy(in + m, ring, count - m);
                p = (p + count) % length;
            } else {
                KVec::Copy(in + (count - length), ring, length);
                p = 0;
            }
        }
    }
}

void KBlockFrame::PassExtraChannels(KAudioPlugin& p, float** inputs, float** outputs, int32_t count) {
    if (p.hostChannels_ <= p.usedHostChannels_) return;
    const int32_t pairs = inputs != nullptr ? std::min(p.inputBuses_, p.outputBuses_) : 0;
    const int32_t last = std::min(p.hostChannels_, p.channelStride_);
    std::size_t line = 0;
    for (int32_t b = 0; b < p.outputBuses_; ++b) {
        for (int32_t c = p.usedHostChannels_; c < last; ++c) {
            float* out = outputs[b * p.channelStride_ + c];
            const float* in = b < pairs ? inputs[b * p.channelStride_ + c] : nullptr;
            if (b < pairs && line < extraChannelDelays_.size()) {
                KDelayLine& delay = *extraChannelDelays_[line++];
                if (in != nullptr && out != nullptr) delay.Process(in, out, count);
            } else if (out != nullptr) {
                if (in != nullptr) {
                    KVec::Move(in, out, count);
                } else {
                    KVec::Zero(out, count);
                }
            }
        }
    }
}

bool KBlockFrame::BusesSilent(const KAudioPlugin& p, float** channels, int32_t buses, int32_t count) const {
    if (channels == nullptr) return true;
    for (int32_t b = 0; b < buses; ++b) {
        for (int32_t c = 0; c < p.usedHostChannels_; ++c) {
            const float* x = channels[b * p.channelStride_ + c];
            if (x != nullptr && SimdKernels::VectorF32_01(x, count, kSilenceThreshold) != 0) return false;
        }
    }
    return true;
}

bool KBlockFrame::UpdateSleepState(KAudioPlugin& p, float** inputs, float** outputs, int32_t count) {
    const bool silent = BusesSilent(p, outputs, p.outputBuses_, count) && BusesSilent(p, inputs, p.inputBuses_, count);
    if (!silent) {
        Wake(SleepCountdownSamples());
        return false;
    }
    return CountSilence(
        count, [&] { return p.GetSleepTail(); }, [&] { return p.IsReady(); });
}
