#pragma once
// The per-channel running state of one follower of the dynamics engine: its
// detector states (with the pointer list the detector takes), its side-chain
// filter states, its delay lines and the prepared evaluators of its two
// curves. SetupProcessing sizes all of it for the channel count; the block
// processing only reads and advances it.
#include <memory>
#include <vector>

#include "dsp/dynamics/detector/KDetectorChannelState.h"
#include "dsp/dynamics/sidechain/KSideChainFilter.h"
#include "dsp/envelopes/KEnvelopeEvaluator.h"
#include "dsp/filters/KDelayLine.h"

struct KVandrelFollowerState {
    // Sizes every list for channels (0 empties them); new and kept entries
    // are silent afterwards.
    void Resize(int32_t channels);

    int32_t channels = 0;
    std::unique_ptr<KDetectorChannelState[]> detectors;
    std::vector<KDetectorChannelState*> detectorPointers;
    std::vector<KSideChainFilter::ChannelState> filters;
    std::vector<KDelayLine> delays;
    KEnvelopeEvaluator transformation;
    KEnvelopeEvaluator inputTransformation;
};
