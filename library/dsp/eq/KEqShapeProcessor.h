#pragma once
// The band EQ of both variants: the side-chain EQ inside every side-chain
// filter (ten band types, no dynamics) and the compressor EQ (fifteen band
// types, per-band dynamics): a list of bands, the filter sections designed
// from them, optional high-pass and low-pass cascades and the stored "Eq"
// description. The variant is fixed at construction.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/events/KEvent.h"
#include "core/events/KEventReceiver.h"
#include "core/locks/KCriticalSectionLock.h"
#include "core/math/KLogFrequency.h"
#include "core/memory/KUntouchedBlock.h"
#include "dsp/dynamics/KGraphAreas.h"
#include "dsp/eq/KEqBand.h"
#include "dsp/eq/KEqBandBinder.h"
#include "dsp/eq/KEqSectionStateList.h"
#include "dsp/simd/filters/KBiquadFilter.h"

// One designed section with the band's per-channel enables.
struct KEqSection {
    KBiquadFilter filter;
    uint8_t channelEnable[2] = {0, 0};
    KEqBand* band = nullptr;
};

class KEqCompressorProcessing;
class KLock;
class KXmlNode;
struct KStoreContext;

// The EQ graph's view of the bands: one point per band (x = log10 Hz,
// y = gain dB) and the axis ranges positions are clamped into.
struct KGraphPointList {
    std::vector<KEqBand*> points;  // the EQ's bands, not owned
    double minX = kLog10Of20;
    double maxX = kLog10Of20000;
    double minY = -24.0;
    double maxY = 24.0;

    // The "Graph" element: one "point" child per band; reading fills the
    // existing bands in order, clears the on flag of bands left over and
    // clamps every position into the ranges (a NaN to the minimum).
    void Store(KXmlNode& node, const KStoreContext& context);

    // The lock that guards the band values against the cascade rebuild: the
    // EQ's owner lock, handed over by every rebuild (null before the first,
    // or when the EQ has none). Readers of the bands take it shared, editors
    // exclusively (KEqBandListHold).
    void SetBandListLock(KLock* lock) { bandListLock_.store(lock, std::memory_order_release); }
    KLock* BandListLock() const { return bandListLock_.load(std::memory_order_acquire); }

private:
    std::atomic<KLock*> bandListLock_{nullptr};
};

// A receiver of events: handlers it adds are removed when it goes.
class KEqShapeProcessor : public KEventReceiver {
public:
    static constexpr int32_t kCascadeSections = 10;
    // A section record from the processor's pool (destroyed in place; the
    // pool's block goes with the processor) or one of its own.
    struct SectionRelease {
        bool pooled = false;
        void operator()(KEqSection* s) const noexcept {
            if (pooled)
                s->~KEqSection();
            else
                delete s;
        }
    };
    using SectionPointer = std::unique_ptr<KEqSection, SectionRelease>;
    using SectionList = std::vector<SectionPointer>;

    using SectionState = KEqSectionState;
    // The memories of the pass cascades in one channel.
    struct PassMemories {
        double highPass[kCascadeSections][kBiquadStateSize] = {};
        double lowPass[kCascadeSections][kBiquadStateSize] = {};
    };
    // One channel's filter memories. Created zeroed. The pass cascades'
    // are made with the cascades' room (ReserveChannelState), or by the
    // first block that runs a pass cascade on a state without them.
    struct ChannelState {
        KEqSectionStateList sections;
        std::unique_ptr<PassMemories> passes;

        // Zeroes every filter memory.
        void Silence();
        // Zeroes the cascade memories and empties the section-state array.
        void Release();
    };

    explicit KEqShapeProcessor(KEqVariant variant = KEqVariant::SideChain);
    ~KEqShapeProcessor() override;
    KEqShapeProcessor(const KEqShapeProcessor&) = delete;
    KEqShapeProcessor& operator=(const KEqShapeProcessor&) = delete;

    KEqVariant Variant() const { return variant_; }

    // Channel count and rate from the owner: every band takes its values as
    // its applied values, the compressor EQ's link grids become
    // max(channels, 2) square, and the settings-changed mark is set.
    void SetupChannels(int32_t channels, double rate);
    int32_t ChannelCount() const { return channelCount_; }

    // The settings-changed mark: set from any thread (parameter changes,
    // set-up), taken by the thread that rebuilds the filters. Taking it
    // clears it in the same step, so no change is lost between test and clear.
    void MarkSettingsChanged() { settingsChanged_.store(true, std::memory_order_release); }
    // Read before it is taken: nearly every block finds nothing changed,
    // and a plain load costs far less than the locked exchange, which
    // waits for the block's pending stores.
    bool TakeSettingsChanged() {
        return settingsChanged_.load(std::memory_order_acquire) &&
               settingsChanged_.exchange(false, std::memory_order_acq_rel);
    }
    bool IsSettingsChanged() const { return settingsChanged_.load(std::memory_order_acquire); }

    // Sets the number of bands (the band points follow with ResetEqBands).
    void SetBandCount(int32_t count) { bandCount = count < 0 ? 0 : count; }
    int32_t BandCount() const { return bandCount; }
    KEqBand& Band(int32_t index) { return *bands[static_cast<size_t>(index)]; }
    const KEqBand& Band(int32_t index) const { return *bands[static_cast<size_t>(index)]; }
    int32_t BandPointCount() const { return static_cast<int32_t>(bands.size()); }

    // Rebuilds the section list from the bands (and, in the compressor
    // variant, its processing cascade); does nothing below a rate of 1 Hz.
    // When a lock is held elsewhere the design is left for the next call and
    // false is returned.
    virtual bool Redesign();

    // The most sections one band designs: a peak or shelf with all its
    // harmonic copies (a pass type at its highest order, listened to, has
    // fewer).
    static constexpr int32_t kMostBandSections = KEqBand::kHarmonicItems + 1;
    // Off the audio thread (set-up): section records for the most every
    // band can design, so that a design, which may run inside a block,
    // takes records made here instead of making them.
    void ReserveSections();
    // Off the audio thread: room in one channel's filter memories for as
    // many sections, so that a block that follows a larger design never
    // grows them, and the pass cascades' memories once the cascades were
    // made. The room is on pages of its own, written only as the designs
    // take it into use.
    void ReserveChannelState(ChannelState& state) const;

    // Appends the sections of one band at count and advances count.
    void DesignBandSections(KEqBand& band, SectionList& list, int32_t& count, float depth);

    // The stored form: the side-chain EQ inside its owner's "SideChainEq"
    // element, the compressor EQ as its "Eq" element. Reading lays the bands
    // out anew first (so bands missing from the data end up disabled in their
    // default places) and keeps the link grids at the channel count.
    void Store(KXmlNode& node, const KStoreContext& context);

    // The lock under which the cascade is rebuilt; a response snapshot takes
    // its copy under it.
    KCriticalSectionLock& CascadeLock() { return lock_; }

    // Filters one channel's block from x to y (the same buffer is fine).
    void ProcessChannel(int32_t channel, ChannelState& state, const float* x, float* y, int32_t n);
    // Filters `channels` blocks as ProcessChannel(channel, *states[k], x[k],
    // y[k], n) would, bit for bit, every channel taking channel's band
    // enables; serial bands filter all the channels at once. x[k] may be
    // y[k]; no channel's output may overlap another channel's buffers.
    void ProcessChannels(int32_t channel, ChannelState* const* states, const float* const* x, float* const* y,
                         int32_t channels, int32_t n);

    // ---- the compressor EQ's processing (compressor variant only) ----
    // SetupChannels sizes it for the bands present then (create the bands
    // first); the side-chain variant has none and these entries pass
    // through.
    //
    // The owning plug-in's lock: rebuilds hold it exclusively, blocks try it
    // shared (see KEqBlockProcessor::Process). Null: no locking.
    void SetOwnerLock(KLock* lock);
    KLock* OwnerLock() const { return ownerLock_; }
    // One block on the audio thread: when the settings-changed mark is set
    // it is taken and the cascade rebuilt first (without waiting; a busy
    // lock keeps the mark for the next block). sideChain may be null.
    // Returns false when the block passed through unfiltered.
    // ownerLockHeld: the calling thread holds the owner lock already (see
    // KEqBlockProcessor::Process); a rebuild takes it as it always does.
    bool ProcessBlock(const float* const* input, const float* const* sideChain, float* const* output, int32_t frames,
                      int32_t channels, bool ownerLockHeld = false);
    // Every channel state back to silence (the owner calls it when the
    // stream restarts); the next rebuild designs from the static gains.
    void ResetChannelDynamics();
    // Off the audio thread: grows the detector delay rings to what the
    // bands' delays ask for (see KEqCompressorProcessing::
    // ReserveDetectorDelays). Set-up, loading and NotifyChanged call it; an
    // owner calls it after changing a band's "Dynamics.DetectorDelay" away
    // from the audio thread. Until then a block delays by what its rings
    // hold and never allocates. True when some ring grew.
    bool ReserveDetectorDelays();
    // Off the audio thread (the editor's timer): when a rebuild changed the
    // cascade since the last call, posts the band-change event to the main
    // event queue, at most one notice pending. True when it posted. Grows
    // the detector delay rings first when a block found one too short.
    bool NotifyChanged();
    // Null in the side-chain variant and before SetupChannels.
    KEqCompressorProcessing* CompressorProcessing() { return compressor_.get(); }

    // The high-pass and low-pass cascades the side-chain variant runs after
    // its bands when they are on (the compressor variant designs its own in
    // its processing). Nothing in the side-chain filters designs them, so
    // they are made only when first asked for: a processor keeps twenty
    // filter records fewer, and a product instance holds dozens of these.
    struct PassFilters {
        KBiquadFilter highPass[kCascadeSections];
        int32_t highPassCount = 0;
        uint8_t highPassOn = 0;
        KBiquadFilter lowPass[kCascadeSections];
        int32_t lowPassCount = 0;
        uint8_t lowPassOn = 0;
    };
    // Off the audio thread: the cascades, made (both off) on the first call.
    PassFilters& Passes() {
        if (!passes_) passes_ = std::make_unique<PassFilters>();
        return *passes_;
    }
    // The cascades when they were ever asked for, else null (both off).
    const PassFilters* PassesIfMade() const { return passes_.get(); }

    // Fields read by processing and design.
    int32_t bandCount = 0;
    std::vector<std::unique_ptr<KEqBand>> bands;  // band points, in band order
    KGraphPointList graph;
    KGraphAreas areas;
    // The holder of the band parameters (not owned; null when none) and
    // what a parameter change tells the EQ: a settings-changed mark that its
    // graph reads and clears when it paints, and a change event whose
    // deferred notifications the GUI runs.
    KEqBandBinder* binder = nullptr;
    KEvent<KEventPayload> changedEvent;
    SectionList sections;
    int32_t sectionCount = 0;
    uint8_t eqOn = 1;
    uint8_t parallel = 0;
    int32_t mode = 0;  // 0 serial, 2 parallel sum, others parallel mean
    double sampleRate = 0.0;
    double frequencyScale = 1.0;
    float depth = 1.0f;
    float gainSkew = 0.0f;
    uint8_t autoListen = 0;
    uint8_t listening = 0;
    int32_t listenedBand = -1;
    // Cascade settings as stored: corner as log10 Hz and the slope item.
    uint8_t hasHighPass = 1;
    uint8_t hasLowPass = 1;
    double highPassFrequency = kLog10Of20;
    int32_t highPassType = 2;
    double lowPassFrequency = kLog10Of20000;
    int32_t lowPassType = 2;

private:
    // The state's section array follows the section count. In line: the
    // arrays already fit in every block the design did not change.
    void FitSectionStates(ChannelState& state) const {
        if (state.sections.Count() != sectionCount) ResizeSectionStates(state);
    }
    void ResizeSectionStates(ChannelState& state) const;
    // ProcessBlock's roads other than a block of a compressor whose design
    // did not change: in frames of their own, reached by jumps, so that
    // the usual block saves no register before its cascade's.
    [[gnu::noinline]] bool RebuildAndProcessBlock(const float* const* input, const float* const* sideChain,
                                                  float* const* output, int32_t frames, int32_t channels,
                                                  bool ownerLockHeld);
    int32_t MostSections() const;
    void ProcessParallel(int32_t lane, ChannelState& state, const float* x, float* y, int32_t n);
    // Sizes list to length; records it gives up wait in spareSections_ for
    // the next design (designs run on the audio thread), which takes them
    // before it makes any.
    void EnsureSections(SectionList& list, int32_t length);
    // The next record of the unbuilt room, made in its place.
    SectionPointer TakeUnbuiltSection();
    bool DesignSections();
    SectionList spareSections_;
    // The room ReserveSections makes for records, in one block per call that
    // added any; the lists above are emptied before these go.
    std::vector<KUntouchedBlock> sectionPools_;
    // The part of the newest block in which no record was made yet: a record
    // is made there when a design first needs it, so that a set-up reserving
    // hundreds of them writes none (most are never used).
    std::byte* unbuiltSections_ = nullptr;
    size_t unbuiltSectionCount_ = 0;
    std::unique_ptr<PassFilters> passes_;
    KCriticalSectionLock lock_;
    std::unique_ptr<KEqCompressorProcessing> compressor_;
    KLock* ownerLock_ = nullptr;
    KEqVariant variant_;
    int32_t channelCount_ = 1;
    std::atomic<bool> settingsChanged_{true};
};

// Creates the missing band points (of the EQ's variant) and, on reset or a
// changed band count, lays the bands out in their default places (the
// compressor EQ's with their dynamics reset); then snaps every band's
// applied values to its targets and lets the binder re-bind.
void ResetEqBands(KEqShapeProcessor& eq, bool reset);
