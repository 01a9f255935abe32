#pragma once
// What the compressor EQ runs on the audio thread: its filter cascade and one
// channel state per channel, sized together at set-up so that rebuilds and
// blocks never allocate. KEqShapeProcessor owns one in its compressor
// variant and forwards its processing entries here.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

#include "dsp/eq/processing/KEqBlockProcessor.h"
#include "dsp/eq/processing/KEqCascade.h"
#include "dsp/eq/processing/KEqChannelState.h"

class KEqShapeProcessor;
class KLock;

class KEqCompressorProcessing {
public:
    // Room for `bands` bands at `channels` channels and `rate`, every channel
    // state reset for dynamics. Set-up only: allocates.
    void Setup(int32_t bands, int32_t channels, double rate);
    void SetOwnerLock(KLock* lock) { cascade_.SetOwnerLock(lock); }

    // The cascade from the EQ's band values (see KEqCascade::Rebuild).
    bool Rebuild(KEqShapeProcessor& eq, bool wait) { return cascade_.Rebuild(eq, wait); }
    // One block (see KEqBlockProcessor::Process, also for ownerLockHeld);
    // channels beyond the set-up count pass through.
    // In line: the shape EQ's block entry is its only caller, and a block
    // whose channels all have states reaches the cascade's block from a
    // frame that saves no register.
    bool Process(const float* const* input, const float* const* sideChain, float* const* output, int32_t frames,
                 int32_t channels, bool ownerLockHeld = false) {
        if (channels <= 0 || channels > ChannelCount())
            return ProcessPassingExtra(input, sideChain, output, frames, channels, ownerLockHeld);
        return KEqBlockProcessor::Process(cascade_, pointers_.data(), input, sideChain, output, frames, channels,
                                          ownerLockHeld);
    }
    // Every channel back to silence; the next rebuild designs from the
    // static gains.
    void ResetChannels();
    // Off the audio thread: grows every channel's detector delay rings to
    // what the EQ's bands ask for now, each band's own ring and one per
    // harmonic it has switched on, whatever its depth, type or dynamics
    // switch (those may change on the audio thread). The new storage is
    // made before the owner lock is taken exclusively (waiting) to swap it
    // in with the ring's history; rings never shrink here. The blocks never
    // grow a ring themselves. Without an owner lock no block may run
    // meanwhile. True when some ring grew.
    bool ReserveDetectorDelays(const KEqShapeProcessor& eq);

    KEqCascade& Cascade() { return cascade_; }
    int32_t ChannelCount() const { return static_cast<int32_t>(states_.size()); }
    KEqChannelState& Channel(int32_t c) { return *states_[static_cast<size_t>(c)]; }

private:
    // Process with channels beyond the set-up count, which pass through, or
    // with none.
    [[gnu::noinline]] bool ProcessPassingExtra(const float* const* input, const float* const* sideChain,
                                               float* const* output, int32_t frames, int32_t channels,
                                               bool ownerLockHeld);

    KEqCascade cascade_;
    std::vector<std::unique_ptr<KEqChannelState>> states_;
    std::vector<KEqChannelState*> pointers_;
    // Two threads other than the audio thread may reserve at once.
    std::mutex reserveMutex_;
};
