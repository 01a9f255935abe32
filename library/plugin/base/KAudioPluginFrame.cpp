// The road of one block through KAudioPlugin: the non-blocking locks, the
// transport, the parameter update, oversampling around the plug-in's DSP and
// the final clamp. This is the frame's core; bypass fades, dry delays, sleep,
// the limiter and automatic gain ride on it.
#include "core/errors/KException.h"
#include "dsp/simd/vector/VectorF32Kernels.h"
#include "platform/vector/KVec.h"
#include "plugin/base/KAudioPlugin.h"
#include "plugin/host/KAudioPluginInterface.h"

#include <algorithm>
#include <cmath>

namespace {

// Channel pointer tables of the oversampled road live on the stack.
constexpr int32_t kMaxChannelPointers = 256;
constexpr float kOutputLimit = 100000.0f;

}  // namespace

void KAudioPlugin::ApplyTransport(const KTransportInfo& s) {
    KTransportInfo& p = transport_;
    const bool wasPlaying = (p.flags & KTransportInfo::kPlaying) != 0;
    if (s.tempo >= 0.0) {
        p.tempo = s.tempo;
    } else if (p.tempo < 0.0) {
        p.tempo = 120.0;
    }
    p.samplePosition =
        s.samplePosition >= 0 ? s.samplePosition : std::max<int64_t>(p.samplePosition, 0) + previousBlockLength_;
    if (s.position >= 0.0) {
        p.position = s.position;
    } else {
        const double advance = hostSampleRate_ > 0.0 ? previousBlockLength_ * p.tempo / (hostSampleRate_ * 60.0) : 0.0;
        p.position = std::max(p.position, 0.0) + advance;
    }
    if (s.numerator > 0) p.numerator = s.numerator;
    if (s.denominator > 0) p.denominator = s.denominator;
    if (s.barStart >= 0.0) {
        p.barStart = s.barStart;
    } else {
        if (p.numerator < 1) p.numerator = 4;
        const int64_t i = static_cast<int64_t>(p.position);
        p.barStart = static_cast<double>(i - i % p.numerator);
    }
    p.loopStart = s.loopStart;
    p.loopEnd = s.loopEnd;
    const bool playing = (s.flags & KTransportInfo::kPlaying) != 0;
    uint8_t flags = playing ? KTransportInfo::kPlaying : 0;
    if ((s.flags & KTransportInfo::kPlayStateChanged) != 0 || playing != wasPlaying) {
        flags |= KTransportInfo::kPlayStateChanged;
    }
    if ((s.flags & KTransportInfo::kPositionJumped) != 0 || std::fabs(p.position - previousPosition_) > 2.0) {
        flags |= KTransportInfo::kPositionJumped;
    }
    p.flags = flags;
    previousPosition_ = p.position;
}

void KAudioPlugin::ProcessPlugin(float** inputs, float** outputs, int32_t count, const KTransportInfo& transport) {
    if (count <= 0) return;
    if (!ProcessingLock().Lock(false, false, false)) {
        if (outputs == nullptr || outputs[0] == nullptr) return;
        PassThrough(inputs, outputs, count);
    } else {
        // Both shared holds end with the block, however it ends: a foreign
        // exception travels on to the interface, the locks stay usable.
        struct Holds {
            KLock& processing;
            KLock& state;
            ~Holds() {
                state.Unlock(false);
                processing.Unlock(false);
            }
        };
        StateLock().Lock(true, false, false);
        Holds holds{ProcessingLock(), StateLock()};
        try {
            ApplyTransport(transport);
            ProcessFrame(inputs, outputs, count);
            // Whatever the DSP produced, nothing beyond +-100000 leaves.
            for (int32_t b = 0; b < outputBuses_; ++b) {
                for (int32_t c = 0; c < usedHostChannels_; ++c) {
                    float* out = outputs[b * channelStride_ + c];
                    if (out != nullptr) SimdKernels::VectorF32_06(out, out, count, -kOutputLimit, kOutputLimit);
                }
            }
        } catch (const KException&) {
            // The block ends with what was written so far.
        }
    }
    // The deferred latency re-check: the host hears of a change from the
    // interface's timer, never from the audio thread.
    int32_t recheck = latencyRecheck_.load(std::memory_order_relaxed);
    if (recheck >= 0) {
        recheck -= count;
        latencyRecheck_.store(recheck, std::memory_order_relaxed);
        if (recheck < 0) {
            if (PrepareLatencyUpdate()) {
                SetTotalLatency(GetLatencySamples());
                if (KAudioPluginInterface* link = GetHostLink()) link->SetLatencyCheck(1);
                CancelLatencyCheck();
            } else {
                latencyRecheck_.store(0, std::memory_order_relaxed);
            }
        }
    }
}

void KAudioPlugin::PassThrough(float** inputs, float** outputs, int32_t count) {
    const int32_t pairs = inputs != nullptr ? std::min(inputBuses_, outputBuses_) : 0;
    for (int32_t b = 0; b < outputBuses_; ++b) {
        for (int32_t c = 0; c < usedHostChannels_; ++c) {
            float* out = outputs[b * channelStride_ + c];
            if (out == nullptr) continue;
            const float* in = b < pairs ? inputs[b * channelStride_ + c] : nullptr;
            if (in != nullptr) {
                KVec::Move(in, out, count);
            } else {
                KVec::Zero(out, count);
            }
        }
    }
}

void KAudioPlugin::ProcessFrame(float** inputs, float** outputs, int32_t count) {
    previousBlockLength_ = count;
    PrepareBlockSizes(count);
    PrepareBlock();
    const int32_t factor = factorInUse_;
    const int32_t buses = std::max(inputBuses_, outputBuses_);
    const int32_t slots = buses * channelStride_;
    if (factor < 2 || !oversampler_ || slots > kMaxChannelPointers ||
        static_cast<int32_t>(oversamplerChannels_.size()) < buses * usedHostChannels_) {
        ProcessAutomatedBlock(inputs, outputs, count);
        return;
    }
    float* upInputs[kMaxChannelPointers] = {};
    float* upOutputs[kMaxChannelPointers] = {};
    int32_t state = 0;
    for (int32_t b = 0; b < buses; ++b) {
        for (int32_t c = 0; c < usedHostChannels_; ++c) {
            KOversamplerChannel& channel = *oversamplerChannels_[static_cast<std::size_t>(state++)];
            const float* in = (inputs != nullptr && b < inputBuses_) ? inputs[b * channelStride_ + c] : nullptr;
            if (inputBuses_ > 0) {
                oversampler_->Upsample(channel, in, count);
                upInputs[b * channelStride_ + c] = in != nullptr ? channel.UpsampledInput() : nullptr;
            } else {
                oversampler_->PrepareOutput(channel, count);
            }
            upOutputs[b * channelStride_ + c] = channel.OversampledOutput();
        }
    }
    ProcessAutomatedBlock(inputBuses_ > 0 ? upInputs : nullptr, upOutputs, count * factor);
    state = 0;
    for (int32_t b = 0; b < buses; ++b) {
        for (int32_t c = 0; c < usedHostChannels_; ++c) {
            KOversamplerChannel& channel = *oversamplerChannels_[static_cast<std::size_t>(state++)];
            if (b < outputBuses_ && outputs[b * channelStride_ + c] != nullptr) {
                oversampler_->Downsample(channel, outputs[b * channelStride_ + c], count, false);
            }
        }
    }
    const double ceiling = GetOutputCeiling();
    if (ceiling >= 0.0 && outputBuses_ > 0) {
        const float limit = static_cast<float>(ceiling);
        for (int32_t c = 0; c < usedHostChannels_; ++c) {
            if (float* out = outputs[c]) SimdKernels::VectorF32_06(out, out, count, -limit, limit);
        }
    }
}
