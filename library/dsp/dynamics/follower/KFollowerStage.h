#pragma once
// A whole follower stage: a level follower with a choice between the main
// input and a second source, an embedded side-chain filter, a channel link,
// a look-ahead delay of the audio path, a bypass and a listen mode.
#include <cstdint>
#include <vector>

#include "dsp/dynamics/follower/KLevelFollower.h"
#include "dsp/dynamics/sidechain/KSideChainFilter.h"

class KFollowerStage : public KLevelFollower {
public:
    KFollowerStage();
    ~KFollowerStage() override;

    // Takes the true-RMS override and the floor choice into the settings,
    // sets the follower up and, unless bypassed, the filter's band limits.
    void Setup(KLevelFollowerSettings& settings);
    // The embedded filter's second-stage set-up, with the owner recorded.
    void InitializeFilter(void* newOwner) { filter_.Initialize(newOwner); }
    void SetupPrefilters(double rate) { filter_.SetupPrefilters(rate); }
    // Binds a channel; sizes its delay line (set-up, never per block).
    void InitChannel(KFollowerChannelState& channel);
    // Forgets a channel's history; InitChannel must follow.
    void ResetChannel(KFollowerChannelState& channel);
    // Grows a channel's working arrays for blocks of up to count samples, so
    // processing makes no heap call.
    void ReserveChannel(KFollowerChannelState& channel, int32_t count, int32_t channels);

    // One block: the gain of the source's level applied to (writeGain off)
    // or written into (writeGain on) the output.
    void Process(const float* const* input, float* const* output, const float* const* secondSource, int32_t count,
                 int32_t channels, KFollowerChannelState* const* states, bool writeGain);
    // The host's reset: filter memories silenced, detectors settled.
    void Reset(int32_t count, int32_t channels, KFollowerChannelState* const* states);

    // Settings taken at the next Setup: bypass, the channel link (0
    // independent, 1 fully linked), the audio delay in samples, the true-RMS
    // override, the floor at the threshold, listen and the second source.
    void SetBypass(bool on) { bypass_ = on; }
    void SetLink(double amount) { link_ = amount; }
    void SetDelay(int32_t samples) { delay_ = samples; }
    int32_t Delay() const { return delay_; }
    void SetTrueRmsOverride(bool on) { trueRmsOverride_ = on; }
    void SetFloorAtThreshold(bool on) { floorAtThreshold_ = on; }
    void SetListen(bool on) { listen_ = on; }
    void SetSideChainRequest(bool on) { sideChainRequest_ = on; }

    // The embedded side-chain filter, whose settings the owner drives.
    KSideChainFilter& Filter() { return filter_; }
    const KSideChainFilter& Filter() const { return filter_; }

private:
    bool bypass_ = false;
    double link_ = 0.0;
    int32_t delay_ = 0;
    bool trueRmsOverride_ = true;
    bool floorAtThreshold_ = false;
    KSideChainFilter filter_;
    bool listen_ = false;
    bool sideChainRequest_ = false;
    bool sideChainSource_ = false;  // the request as taken at the last Setup
    bool delayActive_ = false;
    std::vector<const float*> sources_;
};
