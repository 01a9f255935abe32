#include "dsp/eq/processing/KEqCompressorProcessing.h"

#include <algorithm>
#include <cstring>

#include "core/errors/KException.h"
#include "core/locks/KTryLockHold.h"
#include "dsp/eq/KEqShapeProcessor.h"
#include "dsp/eq/processing/KEqBlockProcessor.h"
#include "platform/vector/KVec.h"

bool KEqCompressorProcessing::ProcessPassingExtra(const float* const* input, const float* const* sideChain,
                                                  float* const* output, int32_t frames, int32_t channels,
                                                  bool ownerLockHeld) {
    const int32_t run = std::min(channels, ChannelCount());
    for (int32_t c = run; c < channels; ++c)
        if (input[c] != output[c]) std::memcpy(output[c], input[c], sizeof(float) * static_cast<size_t>(frames));
    if (run <= 0) return false;
    return KEqBlockProcessor::Process(cascade_, pointers_.data(), input, sideChain, output, frames, run, ownerLockHeld);
}

void KEqCompressorProcessing::Setup(int32_t bands, int32_t channels, double rate) {
    const int32_t n = std::max(channels, 1);
    cascade_.Setup(bands, n);
    states_.resize(static_cast<size_t>(n));
    pointers_.resize(static_cast<size_t>(n));
    for (size_t c = 0; c < states_.size(); ++c) {
        if (!states_[c]) states_[c] = std::make_unique<KEqChannelState>();
        // The state's set-up leaves it reset, and the cascade's cleared the
        // running gains: ResetChannelDynamics here would only walk the
        // hundreds of detector states a second time.
        states_[c]->Setup(cascade_.Capacity(), KEqCascade::kReservedBiquads, rate);
        pointers_[c] = states_[c].get();
    }
}

void KEqCompressorProcessing::ResetChannels() {
    for (auto& s : states_) cascade_.ResetChannelDynamics(*s);
}

bool KEqCompressorProcessing::ReserveDetectorDelays(const KEqShapeProcessor& eq) {
    std::lock_guard<std::mutex> serial(reserveMutex_);
    // Cleared first: a shortage a block finds after this look is marked again.
    cascade_.TakeDelayReserveWanted();
    const int32_t slots = states_.empty() ? 0 : states_[0]->SectionCapacity();
    std::vector<int32_t> need(static_cast<size_t>(slots), 0);
    for (int32_t b = 0; b < eq.BandPointCount(); ++b) {
        const KEqBand& band = *eq.bands[static_cast<size_t>(b)];
        if (!band.dynamics) continue;
        const int32_t samples = band.dynamics->DetectorDelaySamples(eq.sampleRate);
        if (samples <= 0) continue;
        const int32_t harmonics = std::clamp(band.harmonicsMaxCount, 0, KEqBand::kHarmonicItems);
        for (int32_t h = 0; h <= harmonics; ++h) {
            const int32_t slot = KEqCascade::DelaySlot(b, h);
            if (slot >= slots) break;
            if (h == 0 || band.harmonicItems[h - 1]) need[static_cast<size_t>(slot)] = samples;
        }
    }
    // A line not built yet is built under the lock below, where no block
    // runs: blocks build the lines they reach themselves.
    struct Grown {
        KEqChannelState* state;
        size_t slot;
        KSampleVector storage;
    };
    std::vector<Grown> grown;
    for (auto& state : states_) {
        for (int32_t k = 0; k < slots; ++k) {
            const KDelayLine* line = state->BuiltDelay(static_cast<size_t>(k));
            const int32_t n = need[static_cast<size_t>(k)];
            if (n <= (line != nullptr ? line->samples.capacity : 0)) continue;
            Grown g{state.get(), static_cast<size_t>(k), KSampleVector()};
            g.storage.Reallocate(KSampleCapacityFor(n));
            grown.push_back(std::move(g));
        }
    }
    if (grown.empty()) return false;
    {
        KTryLockHold hold(cascade_.OwnerLock(), true, true);
        if (hold.Failed()) throw KException(KString("Could not acquire lock."), KException::General);
        for (Grown& g : grown) {
            KSampleVector& old = g.state->Delay(g.slot).samples;
            if (old.size > 0) KVec::Copy(old.data, g.storage.data, old.size);
            g.storage.size = old.size;
            std::swap(old, g.storage);
        }
    }
    // The old storage goes with `grown`, after the lock is given back.
    return true;
}
