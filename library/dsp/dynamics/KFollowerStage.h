#pragma once
// A whole follower stage: a level follower with a choice between the main
// input and a second source, an embedded side-chain filter, a channel link,
// a look-ahead delay of the audio path, a bypass and a listen mode.
#include <cstdint>
#include <vector>

#include "dsp/dynamics/KLevelFollower.h"
#include "dsp/dynamics/KSideChainFilter.h"

class KFollowerStage : public KLevelFollower {
public:
    KFollowerStage();
    ~KFollowerStage() override;

    // Takes the true-RMS override and the floor choice into the settings,
    // sets the follower up and, unless bypassed, the filter's band limits.
    void Setup(KLevelFollowerSettings& settings);
    // The embedded filter's second-stage set-up, with the owner recorded.
    void InitializeFilter(void* newOwner) { filter.Initialize(newOwner); }
    void SetupPrefilters(double rate) { filter.SetupPrefilters(rate); }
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

    uint8_t bypass = 0;
    double link = 0.0;
    int32_t delay = 0;
    uint8_t trueRmsOverride = 1;
    uint8_t floorAtThreshold = 0;
    KSideChainFilter filter;
    uint8_t listen = 0;
    uint8_t sideChainRequest = 0;
    uint8_t sideChainSource = 0;
    uint8_t delayActive = 0;

private:
    std::vector<const float*> sources_;
};
