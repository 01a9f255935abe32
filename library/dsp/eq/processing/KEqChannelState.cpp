#include "dsp/eq/processing/KEqChannelState.h"

#include <algorithm>
#include <initializer_list>
#include <memory>
#include <new>

#include "dsp/dynamics/detector/KLevelDetector.h"
#include "dsp/eq/processing/KEqBandSection.h"
#include "platform/vector/KVec.h"

void KEqChannelState::Setup(int32_t count, int32_t biquads, double rate) {
    if (sections.size() < static_cast<size_t>(std::max(count, 0))) sections.resize(static_cast<size_t>(count));
    if (detectorFilters.size() < sections.size()) detectorFilters.resize(sections.size());
    // Every group's reserve in one allocation, not one per group; Reset
    // below forgets the states anyway, so a new block loses nothing.
    biquads = std::max(biquads, 0);
    const size_t groups = sections.size() + detectorFilters.size();
    if (groups > groupStorageGroups_ || biquads > groupBiquads_) {
        const size_t perGroup = static_cast<size_t>(biquads) * kBiquadStateSize;
        groupStorage_.reset(new double[groups * perGroup]);
        groupStorageGroups_ = groups;
        groupBiquads_ = biquads;
        double* next = groupStorage_.get();
        for (std::vector<KEqGroupStates>* list : {&sections, &detectorFilters})
            for (KEqGroupStates& s : *list) {
                s.Attach(next, biquads);
                next += perGroup;
            }
    }
    const size_t firstNewDetector = detectorPlaces_.size();
    if (detectorPlaces_.size() < sections.size()) {
        // The places only: a state is built when its section first runs
        // dynamics, so the pages of those never built stay untouched.
        static_assert(alignof(KDetectorChannelState) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__, "places end to end");
        const size_t more = sections.size() - detectorPlaces_.size();
        detectorBlocks_.emplace_back(more * sizeof(KDetectorChannelState));
        std::byte* place = detectorBlocks_.back().get();
        for (size_t i = 0; i < more; ++i)
            detectorPlaces_.push_back(
                reinterpret_cast<KDetectorChannelState*>(place + i * sizeof(KDetectorChannelState)));
        detectorKinds_.resize(detectorPlaces_.size(), kFresh);
    }
    if (delays.size() < sections.size()) delays.resize(sections.size());
    if (transients.size() < sections.size()) transients.resize(sections.size());
    if (rate > 0.0 && (rate != transientRate_ || transients.size() != transientCount_)) {
        // Every section's windows in one block: a channel holds hundreds of
        // them, and one allocation in place of two each is what set-up
        // saves. The block before is let go only after every window has
        // moved to the new one.
        const size_t room = static_cast<size_t>(KEqTransientDetector::RoomFor(KEqBandSection::kTransientWindow, rate));
        std::unique_ptr<float[]> block = std::make_unique_for_overwrite<float[]>(transients.size() * room);
        float* next = block.get();
        for (KEqTransientDetector& t : transients) {
            t.Setup(KEqBandSection::kTransientWindow, rate, next);
            next += room;
        }
        transientStorage_ = std::move(block);
        transientRate_ = rate;
        transientCount_ = transients.size();
    } else if (rate > 0.0) {
        for (KEqTransientDetector& t : transients) t.Setup(KEqBandSection::kTransientWindow, rate);
    }
    ResetExceptNew(firstNewDetector);
}

KEqChannelState::~KEqChannelState() {
    for (size_t k = 0; k < detectorPlaces_.size(); ++k)
        if (detectorKinds_[k] == kBuilt) std::destroy_at(detectorPlaces_[k]);
}

void KEqChannelState::BuildDetector(size_t k) {
    KDetectorChannelState* state = ::new (static_cast<void*>(detectorPlaces_[k])) KDetectorChannelState();
    if (detectorKinds_[k] == kResetFresh) KLevelDetector::ResetChannel(*state);
    detectorKinds_[k] = kBuilt;
}

void KEqChannelState::Reset() { ResetExceptNew(detectorPlaces_.size()); }

void KEqChannelState::ResetExceptNew(size_t firstNew) {
    for (KEqGroupStates& s : sections) s.Clear();
    for (KEqGroupStates& s : detectorFilters) s.Clear();
    for (size_t i = 0; i < firstNew; ++i) {
        if (detectorKinds_[i] == kBuilt) {
            KLevelDetector::ResetChannel(*detectorPlaces_[i]);
        } else {
            detectorKinds_[i] = kResetFresh;
        }
    }
    // The next block sets each delay again from an empty ring; the storage
    // stays for it.
    for (KDelayLine& d : delays) {
        if (d.samples.size > 0) KVec::Zero(d.samples.data, d.samples.size);
        d.length = 0;
        d.requested = 0;
        d.position = 0;
    }
    for (KEqTransientDetector& t : transients) t.Clear();
    boundGeneration = 0xffffffffu;
    activeSections = 0;
    std::fill(std::begin(highPass), std::end(highPass), 0.0);
    std::fill(std::begin(lowPass), std::end(lowPass), 0.0);
    std::fill(std::begin(detectorHighPass), std::end(detectorHighPass), 0.0);
    std::fill(std::begin(detectorLowPass), std::end(detectorLowPass), 0.0);
}
