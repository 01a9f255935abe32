#pragma once
// One channel's memory of the compressor EQ: the biquad states of every
// cascade section and of the module high-pass and low-pass cascades. Sized
// at set-up for the cascade's capacity, so a block of fixed sections never
// allocates.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/memory/KUntouchedBlock.h"
#include "dsp/dynamics/detector/KDetectorChannelState.h"
#include "dsp/eq/processing/KEqGroupStates.h"
#include "dsp/eq/processing/KEqTransientDetector.h"
#include "dsp/filters/KDelayLine.h"
#include "dsp/simd/filters/KBiquadFilter.h"

struct KEqChannelState {
    static constexpr int32_t kModuleSections = 10;

    KEqChannelState() = default;
    ~KEqChannelState();
    KEqChannelState(const KEqChannelState&) = delete;
    KEqChannelState& operator=(const KEqChannelState&) = delete;

    // Room for `sections` sections of up to `biquads` biquads (set-up only);
    // a rate above 0 also sizes the transient windows for it.
    void Setup(int32_t sections, int32_t biquads, double rate = 0.0);
    // Every filter, detector, delay and transient window back to silence
    // (storage kept).
    void Reset();
    int32_t SectionCapacity() const { return static_cast<int32_t>(sections.size()); }
    // Section k's level detector state, built in its place the first time it
    // is asked for (no heap call), as the set-up and the resets since would
    // have left it: most sections never run dynamics, and the places of
    // those never built stay untouched pages.
    KDetectorChannelState& Detector(size_t k) {
        if (detectorKinds_[k] != kBuilt) BuildDetector(k);
        return *detectorPlaces_[k];
    }
    size_t DetectorCount() const { return detectorPlaces_.size(); }

    std::vector<KEqGroupStates> sections;
    // Per section: the detector filter's biquad states. The detector states
    // (Detector) live in detectorBlocks_ (one block per set-up that added
    // sections, at fixed addresses).
    std::vector<KEqGroupStates> detectorFilters;
    // Per section: the detector delay and the transient windows.
    std::vector<KDelayLine> delays;
    std::vector<KEqTransientDetector> transients;
    // Sections in use at the last block.
    int32_t activeSections = 0;
    // The cascade generation the detector states were last bound for.
    uint32_t boundGeneration = 0xffffffffu;
    double highPass[kModuleSections * kBiquadStateSize] = {};
    double lowPass[kModuleSections * kBiquadStateSize] = {};
    // The detector band-pass states, shared by every dynamic section of the
    // channel.
    double detectorHighPass[kBiquadStateSize] = {};
    double detectorLowPass[kBiquadStateSize] = {};

private:
    // Reset, with the detector states from firstNew on left as made: a new
    // state is what ResetChannel makes of one, and a set-up makes hundreds.
    void ResetExceptNew(size_t firstNew);

    // One block for every section's and detector filter's biquad states,
    // each group a slice of groupBiquads_ biquads (not cleared here: a group
    // clears the states it prepares).
    std::unique_ptr<double[]> groupStorage_;
    void BuildDetector(size_t k);
    // A place's state: never built (as made), never built but reset since,
    // or built.
    static constexpr uint8_t kFresh = 0, kResetFresh = 1, kBuilt = 2;
    std::vector<KDetectorChannelState*> detectorPlaces_;
    std::vector<uint8_t> detectorKinds_;
    std::vector<KUntouchedBlock> detectorBlocks_;
    // The transient windows' samples, every detector's in its slice.
    std::unique_ptr<float[]> transientStorage_;
    double transientRate_ = 0.0;
    size_t transientCount_ = 0;
    size_t groupStorageGroups_ = 0;
    int32_t groupBiquads_ = 0;
};
