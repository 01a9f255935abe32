#include "dsp/dynamics/follower/KFollowerStage.h"

#include <cmath>
#include <cstring>

#include "platform/vector/KVec.h"

KFollowerStage::KFollowerStage() = default;
KFollowerStage::~KFollowerStage() = default;

void KFollowerStage::Setup(KLevelFollowerSettings& s) {
    s.trueRms = trueRmsOverride_;
    s.levelFloor = floorAtThreshold_ ? s.threshold : 0.0;
    SetupFollower(s);
    if (bypass_) {
        delayActive_ = false;
        return;
    }
    filter_.SetSampleRate(s.sampleRate);
    filter_.SetupBandLimits(s.sampleRate);
    delayActive_ = delay_ > 0;
    sideChainSource_ = sideChainRequest_;
}

void KFollowerStage::InitChannel(KFollowerChannelState& c) {
    KLevelDetector::InitChannel(c);
    if (bypass_) return;
    if (delay_ > 0)
        c.delay.SetLength(delay_);
    else
        c.delay.Free();
}

void KFollowerStage::ResetChannel(KFollowerChannelState& c) {
    KLevelDetector::ResetChannel(c);
    filter_.ResetChannel(c.filter);
    c.delay.Free();
}

void KFollowerStage::ReserveChannel(KFollowerChannelState& c, int32_t count, int32_t channels) {
    GrowChannelBuffer(c.filtered, count);
    if (LevelMeterOn()) GrowChannelBuffer(c.levelMeter, count);
    if (GainMeterOn()) GrowChannelBuffer(c.gainMeter, count);
    if (!c.filter.eq) c.filter.eq = std::make_unique<KEqShapeProcessor::ChannelState>();
    if (static_cast<int32_t>(sources_.size()) < channels) sources_.resize(static_cast<size_t>(channels));
}

void KFollowerStage::Process(const float* const* in, float* const* out, const float* const* sc, int32_t n,
                             int32_t channels, KFollowerChannelState* const* states, bool writeGain) {
    if (n <= 0 || channels <= 0) return;
    if (bypass_) {
        const float k = static_cast<float>(DryShare() + OutputFactor());
        for (int32_t c = 0; c < channels; ++c) {
            if (writeGain)
                KVec::Set(k, out[c], n);
            else
                KVec::MulC(in[c], k, out[c], n);
        }
        delayActive_ = false;
        ProcessIdle(*states[0], n);
        return;
    }
    if (static_cast<int32_t>(sources_.size()) < channels) sources_.resize(static_cast<size_t>(channels));
    const float* const* source = sideChainSource_ ? sc : in;
    // A neutral filter would only copy the source: measure the source itself.
    if ((filter_.IsActive() && !filter_.IsNeutral()) || listen_) {
        for (int32_t c = 0; c < channels; ++c) {
            float* filtered = GrowChannelBuffer(states[c]->filtered, n);
            filter_.Process(states[c]->filter, source[c], filtered, n, listen_ ? 0 : 1);
            sources_[static_cast<size_t>(c)] = filtered;
        }
        source = sources_.data();
    }
    if (delayActive_) {
        bool sameAsOutput = true;
        for (int32_t c = 0; c < channels; ++c)
            if (source[c] != out[c]) sameAsOutput = false;
        if (sameAsOutput) {
            // The audio is about to be delayed in place: measure a copy.
            for (int32_t c = 0; c < channels; ++c) {
                float* copy = GrowChannelBuffer(states[c]->filtered, n);
                std::memcpy(copy, out[c], static_cast<size_t>(n) * sizeof(float));
                sources_[static_cast<size_t>(c)] = copy;
            }
            source = sources_.data();
        }
        if (!writeGain)
            for (int32_t c = 0; c < channels; ++c) {
                // Delaying from the copy just taken saves the in-place
                // exchange through the ring.
                const float* audio = sameAsOutput && in[c] == out[c] ? source[c] : in[c];
                states[c]->delay.Process(audio, out[c], n);
            }
    } else if (!writeGain) {
        for (int32_t c = 0; c < channels; ++c) KVec::Copy(in[c], out[c], n);
    }
    ProcessLinked(source, out, n, channels, states, link_, writeGain);
    if (!writeGain && filter_.enabled && listen_)
        for (int32_t c = 0; c < channels; ++c) KVec::Copy(source[c], out[c], n);
}

void KFollowerStage::Reset(int32_t n, int32_t channels, KFollowerChannelState* const* states) {
    if (bypass_) return;
    if (filter_.IsActive()) {
        for (int32_t c = 0; c < channels; ++c) filter_.SilenceActiveStages(states[c]->filter);
    }
    if (std::fabs(link_ - 1.0) < 1e-10) {
        SetMeterChannels(1);
        SettleChannel(*states[0], n);
    } else {
        SetMeterChannels(channels);
        for (int32_t c = 0; c < channels; ++c) SettleChannel(*states[c], n);
    }
}
