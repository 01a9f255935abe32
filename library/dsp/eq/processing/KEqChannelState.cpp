#include "dsp/eq/processing/KEqChannelState.h"

#include <algorithm>
#include <initializer_list>
#include <memory>
#include <new>

#include "dsp/dynamics/detector/KLevelDetector.h"
#include "dsp/eq/processing/KEqBandSection.h"
#include "platform/vector/KVec.h"

void KEqChannelState::Setup(int32_t count, int32_t biquads, double rate) {
    const size_t wanted = static_cast<size_t>(std::max(count, 0));
    if (memoryPlaces_.size() < wanted) {
        // The places only, on pages of their own: a section's memories are
        // built when it first runs, so the pages of those never built stay
        // untouched.
        static_assert(alignof(SectionMemory) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__, "places end to end");
        const size_t more = wanted - memoryPlaces_.size();
        memoryBlocks_.push_back(KUntouchedBlock::Pages(more * sizeof(SectionMemory)));
        std::byte* place = memoryBlocks_.back().get();
        for (size_t i = 0; i < more; ++i)
            memoryPlaces_.push_back(reinterpret_cast<SectionMemory*>(place + i * sizeof(SectionMemory)));
        memoryBuilt_.resize(memoryPlaces_.size(), 0);
    }
    const size_t sections = memoryPlaces_.size();
    // Every group's reserve in one allocation, not one per group; Reset
    // below forgets the states anyway, so a new block loses nothing.
    biquads = std::max(biquads, 0);
    const size_t groups = 2 * sections;
    if (groups > groupStorageGroups_ || biquads > groupBiquads_) {
        groupStorage_.reset(new double[groups * static_cast<size_t>(biquads) * kBiquadStateSize]);
        groupStorageGroups_ = groups;
        groupBiquads_ = biquads;
        for (size_t k = 0; k < sections; ++k)
            if (memoryBuilt_[k] != 0) AttachGroups(k);
    }
    const size_t firstNewDetector = detectorPlaces_.size();
    if (detectorPlaces_.size() < sections) {
        // The places only: a state is built when its section first runs
        // dynamics, so the pages of those never built stay untouched.
        static_assert(alignof(KDetectorChannelState) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__, "places end to end");
        const size_t more = sections - detectorPlaces_.size();
        detectorBlocks_.emplace_back(more * sizeof(KDetectorChannelState));
        std::byte* place = detectorBlocks_.back().get();
        for (size_t i = 0; i < more; ++i)
            detectorPlaces_.push_back(
                reinterpret_cast<KDetectorChannelState*>(place + i * sizeof(KDetectorChannelState)));
        detectorKinds_.resize(detectorPlaces_.size(), kFresh);
    }
    if (rate > 0.0 && (rate != transientRate_ || sections != transientCount_)) {
        // Every section's windows in one block: a channel holds hundreds of
        // them, and one allocation in place of two each is what set-up
        // saves. The block before is let go only after every window has
        // moved to the new one.
        transientRoom_ = static_cast<size_t>(KEqTransientDetector::RoomFor(KEqBandSection::kTransientWindow, rate));
        std::unique_ptr<float[]> block = std::make_unique_for_overwrite<float[]>(sections * transientRoom_);
        for (size_t k = 0; k < sections; ++k)
            if (memoryBuilt_[k] != 0)
                memoryPlaces_[k]->transient.Setup(KEqBandSection::kTransientWindow, rate,
                                                  block.get() + k * transientRoom_);
        transientStorage_ = std::move(block);
        transientRate_ = rate;
        transientCount_ = sections;
    } else if (rate > 0.0) {
        for (size_t k = 0; k < sections; ++k)
            if (memoryBuilt_[k] != 0) memoryPlaces_[k]->transient.Setup(KEqBandSection::kTransientWindow, rate);
    }
    ResetExceptNew(firstNewDetector);
}

KEqChannelState::~KEqChannelState() {
    for (size_t k = 0; k < detectorPlaces_.size(); ++k)
        if (detectorKinds_[k] == kBuilt) std::destroy_at(detectorPlaces_[k]);
    for (size_t k = 0; k < memoryPlaces_.size(); ++k)
        if (memoryBuilt_[k] != 0) std::destroy_at(memoryPlaces_[k]);
}

void KEqChannelState::BuildDetector(size_t k) {
    KDetectorChannelState* state = ::new (static_cast<void*>(detectorPlaces_[k])) KDetectorChannelState();
    if (detectorKinds_[k] == kResetFresh) KLevelDetector::ResetChannel(*state);
    detectorKinds_[k] = kBuilt;
}

void KEqChannelState::AttachGroups(size_t k) {
    // The sections' groups first, then the detector filters', as the set-up
    // that made the block laid them out.
    const size_t perGroup = static_cast<size_t>(groupBiquads_) * kBiquadStateSize;
    const size_t laidOut = groupStorageGroups_ / 2;
    SectionMemory& m = *memoryPlaces_[k];
    m.filter.Attach(groupStorage_.get() + k * perGroup, groupBiquads_);
    m.detectorFilter.Attach(groupStorage_.get() + (laidOut + k) * perGroup, groupBiquads_);
}

void KEqChannelState::BuildMemory(size_t k) {
    // A new memory is what a reset leaves of one that was built at the set-up
    // and never ran: the groups attached and cleared, the delay line new, the
    // transient windows on their slice at the set-up rate and cleared.
    SectionMemory* m = ::new (static_cast<void*>(memoryPlaces_[k])) SectionMemory();
    if (groupStorage_ && k < groupStorageGroups_ / 2) AttachGroups(k);
    if (transientStorage_ && k < transientCount_)
        m->transient.Setup(KEqBandSection::kTransientWindow, transientRate_,
                           transientStorage_.get() + k * transientRoom_);
    memoryBuilt_[k] = 1;
}

void KEqChannelState::Reset() { ResetExceptNew(detectorPlaces_.size()); }

void KEqChannelState::ResetExceptNew(size_t firstNew) {
    // Only the memories built so far: one never built is built as a reset
    // leaves it.
    for (size_t k = 0; k < memoryPlaces_.size(); ++k) {
        if (memoryBuilt_[k] == 0) continue;
        SectionMemory& m = *memoryPlaces_[k];
        m.filter.Clear();
        m.detectorFilter.Clear();
        // The next block sets the delay again from an empty ring; the
        // storage stays for it.
        KDelayLine& d = m.delay;
        if (d.samples.size > 0) KVec::Zero(d.samples.data, d.samples.size);
        d.length = 0;
        d.requested = 0;
        d.position = 0;
        m.transient.Clear();
    }
    for (size_t i = 0; i < firstNew; ++i) {
        if (detectorKinds_[i] == kBuilt) {
            KLevelDetector::ResetChannel(*detectorPlaces_[i]);
        } else {
            detectorKinds_[i] = kResetFresh;
        }
    }
    boundGeneration = 0xffffffffu;
    activeSections = 0;
    std::fill(std::begin(highPass), std::end(highPass), 0.0);
    std::fill(std::begin(lowPass), std::end(lowPass), 0.0);
    std::fill(std::begin(detectorHighPass), std::end(detectorHighPass), 0.0);
    std::fill(std::begin(detectorLowPass), std::end(detectorLowPass), 0.0);
}
