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
    int32_t SectionCapacity() const { return static_cast<int32_t>(memoryPlaces_.size()); }
    // Section k's level detector state, built in its place the first time it
    // is asked for (no heap call), as the set-up and the resets since would
    // have left it: most sections never run dynamics, and the places of
    // those never built stay untouched pages.
    KDetectorChannelState& Detector(size_t k) {
        if (detectorKinds_[k] != kBuilt) BuildDetector(k);
        return *detectorPlaces_[k];
    }
    size_t DetectorCount() const { return detectorPlaces_.size(); }
    // Section k's other memories, built in their place the same way the
    // first time any of them is asked for: the section's biquad states, its
    // detector filter's biquad states, its detector delay and its transient
    // windows. A cascade has room for every band at its most sections, and
    // a channel's memories of the sections that never run stay untouched.
    KEqGroupStates& Section(size_t k) { return Memory(k).filter; }
    KEqGroupStates& DetectorFilter(size_t k) { return Memory(k).detectorFilter; }
    KDelayLine& Delay(size_t k) { return Memory(k).delay; }
    KEqTransientDetector& Transient(size_t k) { return Memory(k).transient; }
    // Section k's delay when it was built, else null (a new line: no ring).
    const KDelayLine* BuiltDelay(size_t k) const { return memoryBuilt_[k] != 0 ? &memoryPlaces_[k]->delay : nullptr; }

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

    struct SectionMemory {
        KEqGroupStates filter;
        KEqGroupStates detectorFilter;
        KDelayLine delay;
        KEqTransientDetector transient;
    };
    SectionMemory& Memory(size_t k) {
        if (memoryBuilt_[k] == 0) BuildMemory(k);
        return *memoryPlaces_[k];
    }
    // Builds section k's memories as the set-up and the resets since would
    // have left them: the groups on their slices, the transient windows on
    // theirs at the set-up rate.
    void BuildMemory(size_t k);
    // Section k's two groups on their slices of the group block.
    void AttachGroups(size_t k);
    // The places of the section memories (one block per set-up that added
    // sections, at fixed addresses) and whether each was built.
    std::vector<SectionMemory*> memoryPlaces_;
    std::vector<uint8_t> memoryBuilt_;
    std::vector<KUntouchedBlock> memoryBlocks_;

    // One block for every section's and detector filter's biquad states,
    // each group a slice of groupBiquads_ biquads (not cleared here: a group
    // clears the states it prepares): the sections' first, then the
    // detector filters'.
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
    // The sections the block has windows for, and each one's floats.
    size_t transientCount_ = 0;
    size_t transientRoom_ = 0;
    size_t groupStorageGroups_ = 0;
    int32_t groupBiquads_ = 0;
};
