#pragma once
// A follower's channel record: the detector state followed by the meter
// copies, the side-chain filter's channel state, the filtered signal and the
// audio delay. Per-channel arrays only grow (to the block length, a power of
// two from 3 on); ReserveFollowerChannel grows them ahead of processing.
#include "core/containers/KAlignedArray.h"
#include "dsp/dynamics/detector/KDetectorChannelState.h"
#include "dsp/dynamics/sidechain/KSideChainFilter.h"
#include "dsp/filters/KDelayLine.h"

struct KFollowerChannelState : KDetectorChannelState {
    KAlignedBuffer<float> levelMeter;
    KAlignedBuffer<float> gainMeter;
    KSideChainFilter::ChannelState filter;
    KAlignedBuffer<float> filtered;
    KDelayLine delay;

    // Frees everything the record holds (detector part as its Release gives,
    // the EQ state of the filter record released and deleted, the buffers and
    // the delay storage).
    void Release();
};

// Makes a per-channel array hold at least count floats (never shrinking) and
// returns its samples.
float* GrowChannelBuffer(KAlignedBuffer<float>& buffer, int32_t count);
