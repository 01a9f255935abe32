#include "dsp/dynamics/KFollowerStage.h"

#include <cmath>
#include <cstring>

#include "platform/vector/KVec.h"

KFollowerStage::KFollowerStage() = default;
KFollowerStage::~KFollowerStage() = default;

void KFollowerStage::Setup(KLevelFollowerSettings& s) {
    s.trueRms = trueRmsOverride;
    s.levelFloor = floorAtThreshold ? s.threshold : 0.0;
    SetupFollower(s);
    if (bypass) {
        delayActive = 0;
        return;
    }
    filter.sampleRate = s.sampleRate;
    filter.SetupBandLimits(s.sampleRate);
    delayActive = delay > 0 ? 1 : 0;
    sideChainSource = sideChainRequest;
}

void KFollowerStage::InitChannel(KFollowerChannelState& c) {
    KLevelDetector::InitChannel(c);
    if (bypass) return;
    if (delay > 0)
        c.delay.SetLength(delay);
    else
        c.delay.Free();
}

void KFollowerStage::ResetChannel(KFollowerChannelState& c) {
    KLevelDetector::ResetChannel(c);
    filter.ResetChannel(c.filter);
    c.delay.Free();
}

void KFollowerStage::ReserveChannel(KFollowerChannelState& c, int32_t count, int32_t channels) {
    GrowChannelBuffer(c.filtered, count);
    if (levelMeterOn) GrowChannelBuffer(c.levelMeter, count);
    if (gainMeterOn) GrowChannelBuffer(c.gainMeter, count);
    if (!c.filter.eq) c.filter.eq = std::make_unique<KEqShapeProcessor::ChannelState>();
    if (static_cast<int32_t>(sources_.size()) < channels) sources_.resize(static_cast<size_t>(channels));
}

void KFollowerStage::Process(const float* const* in, float* const* out, const float* const* sc, int32_t n,
                             int32_t channels, KFollowerChannelState* const* states, bool writeGain) {
    if (n <= 0 || channels <= 0) return;
    if (bypass) {
        const float k = static_cast<float>(dryShare + outputFactor);
        for (int32_t c = 0; c < channels; ++c) {
            if (writeGain)
                KVec::Set(k, out[c], n);
            else
                KVec::MulC(in[c], k, out[c], n);
        }
        delayActive = 0;
        ProcessIdle(*states[0], n);
        return;
    }
    if (static_cast<int32_t>(sources_.size()) < channels) sources_.resize(static_cast<size_t>(channels));
    const float* const* source = sideChainSource ? sc : in;
    // A neutral filter would only copy the source: measure the source itself.
    if ((filter.IsActive() && !filter.IsNeutral()) || listen) {
        for (int32_t c = 0; c < channels; ++c) {
            float* filtered = GrowChannelBuffer(states[c]->filtered, n);
            filter.Process(states[c]->filter, source[c], filtered, n, listen ? 0 : 1);
            sources_[static_cast<size_t>(c)] = filtered;
        }
        source = sources_.data();
    }
    if (delayActive) {
        bool sameAsOutput = true;
        for (int32_t c = 0; c < channels; ++c)
            if (source[c] != out[c]) sameAsOutput = false;
        if (sameAsOutput) {
            // The audio is about to be delayed in place: measure a copy.
            for (int32_t c = 0; c < channels; ++c) {
                float* copy = GrowChannelBuffer(states[c]->filtered, n);
                KVec::Copy(out[c], copy, n);
                sources_[static_cast<size_t>(c)] = copy;
            }
            source = sources_.data();
        }
        if (!writeGain)
            for (int32_t c = 0; c < channels; ++c) states[c]->delay.Process(in[c], out[c], n);
    } else if (!writeGain) {
        for (int32_t c = 0; c < channels; ++c) KVec::Copy(in[c], out[c], n);
    }
    ProcessLinked(source, out, n, channels, states, link, writeGain);
    if (!writeGain && filter.enabled && listen)
        for (int32_t c = 0; c < channels; ++c) KVec::Copy(source[c], out[c], n);
}

void KFollowerStage::Reset(int32_t n, int32_t channels, KFollowerChannelState* const* states) {
    if (bypass) return;
    if (filter.IsActive()) {
        for (int32_t c = 0; c < channels; ++c) {
            KSideChainFilter::ChannelState& f = states[c]->filter;
            if (filter.psychoAcoustic) std::memset(f.prefilter, 0, sizeof f.prefilter);
            if (filter.kWeighting) std::memset(f.weighting, 0, sizeof f.weighting);
            if (filter.lowPassActive) std::memset(f.lowPass, 0, sizeof f.lowPass);
            if (filter.highPassActive) std::memset(f.highPass, 0, sizeof f.highPass);
            if (filter.threePhase) std::memset(f.allPass, 0, sizeof f.allPass);
        }
    }
    if (std::fabs(link - 1.0) < 1e-10) {
        meterChannels = 1;
        SettleChannel(*states[0], n);
    } else {
        meterChannels = channels;
        for (int32_t c = 0; c < channels; ++c) SettleChannel(*states[c], n);
    }
}
