#include "dsp/eq/KEqShapeProcessor.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "core/events/KEventLock.h"
#include "core/events/KEventQueue.h"
#include "core/locks/KLockGuard.h"
#include "core/locks/KTryLockHold.h"
#include "dsp/eq/processing/KEqCompressorProcessing.h"
#include "dsp/simd/dispatch/SimdKernels.h"
#include "platform/vector/KVec.h"

void KEqShapeProcessor::ChannelState::Silence() {
    for (SectionState& s : sections) std::memset(s.s, 0, sizeof s.s);
    if (passes) *passes = PassMemories{};
}

void KEqShapeProcessor::ChannelState::Release() {
    if (passes) *passes = PassMemories{};
    sections.Free();
}

KEqShapeProcessor::KEqShapeProcessor(KEqVariant variant) : variant_(variant) {}

void KEqShapeProcessor::SetupChannels(int32_t channels, double rate) {
    sampleRate = rate;
    channelCount_ = channels;
    for (auto& band : bands) {
        if (band->dynamics) band->dynamics->ResizeLinkGrid(channels);
        band->SnapSmoothed();
    }
    if (variant_ == KEqVariant::Compressor) {
        if (!compressor_) compressor_ = std::make_unique<KEqCompressorProcessing>();
        compressor_->SetOwnerLock(ownerLock_);
        compressor_->Setup(std::max(bandCount, BandPointCount()), channels, rate);
        compressor_->ReserveDetectorDelays(*this);
    }
    MarkSettingsChanged();
}

void KEqShapeProcessor::SetOwnerLock(KLock* lock) {
    ownerLock_ = lock;
    if (compressor_) compressor_->SetOwnerLock(lock);
}

namespace {

[[gnu::noinline]] bool PassBlock(const float* const* input, float* const* output, int32_t frames, int32_t channels) {
    for (int32_t c = 0; c < channels && frames > 0; ++c)
        if (input[c] != output[c]) KVec::Copy(input[c], output[c], frames);
    return false;
}

}  // namespace

bool KEqShapeProcessor::ProcessBlock(const float* const* input, const float* const* sideChain, float* const* output,
                                     int32_t frames, int32_t channels, bool ownerLockHeld) {
    if (!compressor_ || frames <= 0) return PassBlock(input, output, frames, channels);
    if (TakeSettingsChanged()) return RebuildAndProcessBlock(input, sideChain, output, frames, channels, ownerLockHeld);
    return compressor_->Process(input, sideChain, output, frames, channels, ownerLockHeld);
}

bool KEqShapeProcessor::RebuildAndProcessBlock(const float* const* input, const float* const* sideChain,
                                               float* const* output, int32_t frames, int32_t channels,
                                               bool ownerLockHeld) {
    if (!compressor_->Rebuild(*this, false)) MarkSettingsChanged();
    return compressor_->Process(input, sideChain, output, frames, channels, ownerLockHeld);
}

void KEqShapeProcessor::ResetChannelDynamics() {
    if (compressor_) compressor_->ResetChannels();
}

bool KEqShapeProcessor::ReserveDetectorDelays() { return compressor_ && compressor_->ReserveDetectorDelays(*this); }

bool KEqShapeProcessor::NotifyChanged() {
    if (compressor_ && compressor_->Cascade().IsDelayReserveWanted()) compressor_->ReserveDetectorDelays(*this);
    if (!compressor_ || !compressor_->Cascade().TakeChanged()) return false;
    KEventLockHold hold;
    if (changedEvent.HandlerCount() == 0 || changedEvent.PendingCount() != 0) return false;
    KEventPayload payload{nullptr, this};
    return changedEvent.Post(&GetMainEventQueue(), payload);
}
KEqShapeProcessor::~KEqShapeProcessor() {
    if (binder != nullptr) binder->ReleaseEq(*this);
    // Pooled records live in sectionPools_, which goes after the body.
    sections.clear();
    spareSections_.clear();
}

void KEqShapeProcessor::EnsureSections(SectionList& list, int32_t length) {
    // A redesign runs on the audio thread: records given up are kept for
    // the next design instead of being freed and made again.
    while (static_cast<int32_t>(list.size()) < length) {
        if (!spareSections_.empty()) {
            list.push_back(std::move(spareSections_.back()));
            spareSections_.pop_back();
        } else if (unbuiltSectionCount_ > 0) {
            list.push_back(TakeUnbuiltSection());
        } else {
            list.push_back(SectionPointer(new KEqSection));
        }
    }
    while (static_cast<int32_t>(list.size()) > length) {
        spareSections_.push_back(std::move(list.back()));
        list.pop_back();
    }
}

int32_t KEqShapeProcessor::MostSections() const { return std::max(BandPointCount(), bandCount) * kMostBandSections; }

void KEqShapeProcessor::ReserveSections() {
    const auto most = static_cast<std::size_t>(MostSections());
    KLockGuard cascade(lock_);
    sections.reserve(most);
    spareSections_.reserve(most);
    const size_t have = sections.size() + spareSections_.size() + unbuiltSectionCount_;
    if (have >= most) return;
    // Room left in an older block is made into spare records, so that only
    // the newest block has unbuilt room (an EQ grows rarely).
    while (unbuiltSectionCount_ > 0) spareSections_.push_back(TakeUnbuiltSection());
    // The missing records in one block: an EQ reserves hundreds of them, and
    // one allocation each was a large share of an instance's heap calls. Its
    // pages are its own: most records are never built, and on pages the heap
    // had used before they cost resident memory all the same.
    static_assert(alignof(KEqSection) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__, "records are laid end to end in a block");
    const size_t more = most - have;
    sectionPools_.emplace_back(more * sizeof(KEqSection));
    unbuiltSections_ = sectionPools_.back().get();
    unbuiltSectionCount_ = more;
}

KEqShapeProcessor::SectionPointer KEqShapeProcessor::TakeUnbuiltSection() {
    KEqSection* s = ::new (unbuiltSections_) KEqSection;
    unbuiltSections_ += sizeof(KEqSection);
    --unbuiltSectionCount_;
    return SectionPointer(s, SectionRelease{true});
}

void KEqShapeProcessor::ReserveChannelState(ChannelState& state) const {
    // The power of two above the most, as the heap growth of the list would
    // give it: the pages that hold it are written only as they are used.
    int32_t room = 1;
    while (room <= MostSections()) room <<= 1;
    state.sections.Reserve(room);
    if (passes_ && !state.passes) state.passes = std::make_unique<PassMemories>();
}

bool KEqShapeProcessor::Redesign() {
    if (sampleRate < 1.0) return true;
    if (!DesignSections()) return false;
    // The processing cascade under the owner lock, after the section lock is
    // given back, so the two are never held in the other order.
    return !compressor_ || compressor_->Rebuild(*this, false);
}

bool KEqShapeProcessor::DesignSections() {
    const KTryLockHold cascade = KTryLockHold::TryExclusive(&lock_);
    if (!cascade.Held()) return false;
    sectionCount = 0;
    const bool listen = (autoListen || listening) && listenedBand >= 0;
    if (depth > 1e-10f) {
        for (int32_t b = 0; b < BandPointCount(); ++b) {
            KEqBand& band = Band(b);
            if (listen) {
                if (b != listenedBand) continue;
            } else if (!band.on || band.mute) {
                continue;
            }
            DesignBandSections(band, sections, sectionCount, depth);
        }
    }
    return true;
}

void KEqShapeProcessor::ResizeSectionStates(ChannelState& state) const {
    // New entries are zeroed; fewer keep the room for the next larger
    // design, and a block never frees it.
    state.sections.SetCount(sectionCount);
}

void KEqShapeProcessor::ProcessParallel(int32_t lane, ChannelState& state, const float* x, float* y, int32_t n) {
    // Every section filters x and the outputs are summed, chunk by chunk on
    // the stack (x may be y, so each chunk's input is kept first).
    const int32_t count = sectionCount;
    constexpr int32_t kChunk = 1024;
    float input[kChunk];
    float sum[kChunk];
    float part[kChunk];
    for (int32_t start = 0; start < n; start += kChunk) {
        const int32_t m = n - start < kChunk ? n - start : kChunk;
        KVec::Copy(x + start, input, m);
        for (int32_t i = 0; i < count; ++i) {
            KEqSection& s = *sections[static_cast<size_t>(i)];
            float* target = i == 0 ? sum : part;
            if (s.channelEnable[lane])
                SimdKernels::IirSection02(&s.filter, state.sections[i].s, input, target, m);
            else
                KVec::Copy(input, target, m);
            if (i > 0) KVec::Add(sum, part, sum, m);
        }
        if (mode != 2) KVec::MulCInPlace(static_cast<float>(1.0 / count), sum, m);
        KVec::Copy(sum, y + start, m);
    }
}

void KEqShapeProcessor::ProcessChannel(int32_t channel, ChannelState& state, const float* x, float* y, int32_t n) {
    ChannelState* states[1] = {&state};
    ProcessChannels(channel, states, &x, &y, 1, n);
}

void KEqShapeProcessor::ProcessChannels(int32_t channel, ChannelState* const* states, const float* const* x,
                                        float* const* y, int32_t channels, int32_t n) {
    if (n <= 0 || channels <= 0) return;
    // Pointer rows on the stack, eight channels at a time.
    constexpr int32_t kGroup = 8;
    if (channels > kGroup) {
        for (int32_t first = 0; first < channels; first += kGroup)
            ProcessChannels(channel, states + first, x + first, y + first, std::min(kGroup, channels - first), n);
        return;
    }
    const int32_t count = sectionCount;
    for (int32_t k = 0; k < channels; ++k) FitSectionStates(*states[k]);
    // Every channel takes the same lane's enables, so the same sections run
    // on all of them and each has written its output at the same point.
    const int32_t lane = channel & 1;
    bool written = false;
    if (count > 0 && eqOn) {
        if (!parallel || mode == 0) {
            // Only the first `channels` entries are read: filled, not cleared.
            const float* source[kGroup];
            double* sectionStates[kGroup];
            for (int32_t i = 0; i < count; ++i) {
                KEqSection& s = *sections[static_cast<size_t>(i)];
                if (s.channelEnable[lane]) {
                    for (int32_t k = 0; k < channels; ++k) {
                        source[k] = written ? y[k] : x[k];
                        sectionStates[k] = states[k]->sections[i].s;
                    }
                    SimdKernels::IirProcessSectionChannelsF32(&s.filter, sectionStates, source, y, channels, n);
                    written = true;
                } else if (!written) {
                    for (int32_t k = 0; k < channels; ++k) KVec::Copy(x[k], y[k], n);
                    written = true;
                }
            }
        } else {
            for (int32_t k = 0; k < channels; ++k) ProcessParallel(lane, *states[k], x[k], y[k], n);
            written = true;
        }
    }
    // Written and no pass filter on: every channel is done (the side chain's
    // usual EQ, without its module filters).
    PassFilters* const passes = passes_.get();
    const bool high = passes != nullptr && passes->highPassOn && passes->highPassCount > 0;
    const bool low = passes != nullptr && passes->lowPassOn && passes->lowPassCount > 0;
    if (written && !high && !low) return;
    for (int32_t k = 0; k < channels; ++k) {
        ChannelState& state = *states[k];
        // Only a state the cascades' room was not reserved in lacks them.
        if ((high || low) && !state.passes) state.passes = std::make_unique<PassMemories>();
        bool done = written;
        if (high) {
            SimdKernels::IirSection09(passes->highPass, &state.passes->highPass[0][0], passes->highPassCount,
                                      done ? y[k] : x[k], y[k], n, 1);
            done = true;
        }
        if (low) {
            SimdKernels::IirSection09(passes->lowPass, &state.passes->lowPass[0][0], passes->lowPassCount,
                                      done ? y[k] : x[k], y[k], n, 1);
            done = true;
        }
        if (!done) KVec::Copy(x[k], y[k], n);
    }
}
