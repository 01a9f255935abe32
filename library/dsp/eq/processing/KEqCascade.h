#pragma once
// The compressor EQ's filter cascade: the sections built from the bands of a
// compressor-variant KEqShapeProcessor (each enabled band, its harmonics, or
// the one section of a listen state) and the module high-pass and low-pass
// cascades. Rebuilt on the audio thread whenever the EQ changed, so every
// list is sized at set-up for the most sections the band set can need and a
// rebuild designs into kept storage.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <vector>

#include "core/memory/KUntouchedBlock.h"
#include "dsp/eq/processing/KEqBandSection.h"
#include "dsp/eq/processing/KEqChannelState.h"
#include "dsp/simd/filters/KBiquadFilter.h"

class KEqShapeProcessor;
class KLock;
struct KEqBand;

class KEqCascade {
public:
    KEqCascade() = default;
    KEqCascade(const KEqCascade&) = delete;
    KEqCascade& operator=(const KEqCascade&) = delete;
    ~KEqCascade();

    static constexpr int32_t kModuleSections = 10;
    // A band builds its own section and up to 16 harmonics.
    static constexpr int32_t kSectionsPerBand = 17;
    // Biquads reserved per filter group: the most any design makes is two
    // fractional slopes of 19 sections each (the band shelves).
    static constexpr int32_t kReservedBiquads = 40;

    // Sizes the section list for `bands` bands (plus one listen section) at
    // `channels` channels. Set-up only: allocates.
    void Setup(int32_t bands, int32_t channels);

    // The owning plug-in's lock: a rebuild holds it exclusively, a block
    // shared. Null: neither locks.
    void SetOwnerLock(KLock* lock) { ownerLock_ = lock; }
    KLock* OwnerLock() const { return ownerLock_; }

    // Module filters from the EQ's high-pass and low-pass settings; both are
    // off while a listen state is active.
    void SetupPassFilters(const KEqShapeProcessor& eq);
    // The whole cascade from the EQ's current band values under the owner
    // lock, held exclusively; it hands the lock to the EQ's graph, whose
    // band edits it then guards (KGraphPointList::SetBandListLock). Does nothing below a rate of 1 Hz. With wait
    // false (the audio thread) a lock held elsewhere leaves the cascade as it
    // was and gives false, so the caller keeps its change mark and tries
    // again at the next block; with wait true it waits.
    bool Rebuild(KEqShapeProcessor& eq, bool wait = true);
    // Appends the sections of one band (at bandIndex in the EQ's band list);
    // true when the band has a dynamic gain.
    bool BuildBandSections(const KEqShapeProcessor& eq, KEqBand& band, int32_t bandIndex, float wet);
    // The detector delay ring of band `band`, harmonic `harmonic` (0 the
    // band itself).
    static int32_t DelaySlot(int32_t band, int32_t harmonic) { return band * kSectionsPerBand + harmonic; }
    // Set by a block that found a detector delay ring shorter than its
    // section's delay (it then delays by what the ring holds); the owner
    // grows the rings off the audio thread (KEqCompressorProcessing::
    // ReserveDetectorDelays) and clears the mark.
    void MarkDelayReserveWanted() { delayReserveWanted_.store(true, std::memory_order_release); }
    bool TakeDelayReserveWanted() { return delayReserveWanted_.exchange(false, std::memory_order_acq_rel); }
    bool IsDelayReserveWanted() const { return delayReserveWanted_.load(std::memory_order_acquire); }
    // Fills the frequency-listen section: one fixed, fully linked group of
    // the design type, both channels on, no dynamics.
    static void DesignListenSection(KEqBandSection& s, bool sideChain, int32_t designType, double gain,
                                    double frequency, double sampleRate, double q, double width, double order);

    // A channel state made ready for the current detectors after the channel
    // count or the rate changed: every filter, detector, delay and transient
    // window silent; the next rebuild designs from the static gains again.
    void ResetChannelDynamics(KEqChannelState& state);
    // Binds a channel's detector states to the detectors of the current
    // cascade (keeping their levels); the block processing calls it once
    // after every rebuild.
    void InitChannelDynamics(KEqChannelState& state);

    // Set by every rebuild (not by frequency listen); the owner takes it to
    // tell the editor, away from the audio thread.
    bool TakeChanged() { return changed_.exchange(false, std::memory_order_acq_rel); }
    bool IsChanged() const { return changed_.load(std::memory_order_acquire); }

    int32_t Count() const { return count_; }
    int32_t Capacity() const { return static_cast<int32_t>(sections_.size()); }
    // Below Count() only: a section is built when a rebuild first takes it.
    KEqBandSection& Section(int32_t index) { return *sections_[static_cast<size_t>(index)]; }
    int32_t ChannelCount() const { return channels_; }
    // Counts rebuilds, so channel states know when to bind their detector
    // states to the detectors again.
    uint32_t Generation() const { return generation_; }
    // Work storage of the block processing, sized by Setup, each block
    // kChunkFrames long: one detector block per channel, then the gain curve,
    // the biquad scratch, the transient block, then one dry-input copy per
    // channel.
    static constexpr int32_t kChunkFrames = 1024;
    float* GainBlock() { return WorkBlock(channels_); }
    float* ScratchBlock() { return WorkBlock(channels_ + 1); }
    float* TransientBlock() { return WorkBlock(channels_ + 2); }
    float* DryBlock(int32_t channel) { return WorkBlock(channels_ + 3 + channel); }
    // Channels one linked gain-curve run takes together.
    static constexpr int32_t kMaxRunChannels = 8;
    float* WorkBlock(int32_t index) {
        return reinterpret_cast<float*>(work_.get()) + static_cast<size_t>(index) * kChunkFrames;
    }
    // The last block's extreme dynamic gain plus the static gain, dB, per
    // section and channel.
    double& RunningGain(int32_t section, int32_t channel) {
        return runningGains_[static_cast<size_t>(section) * static_cast<size_t>(channels_) +
                             static_cast<size_t>(channel)];
    }

    // Bands the editor watches, and the index of each one's first cascade
    // section after the last rebuild (-1 when it built none).
    int32_t monitoredBand[2] = {-1, -1};
    int32_t monitoredFirstSection[2] = {-1, -1};

    // Frequency listen: one band-pass at the listen frequency replaces every
    // band and the module filters.
    uint8_t frequencyListen = 0;
    double listenFrequency = 1000.0;  // Hz
    double listenWidth = 0.5;         // 0..1

    KBiquadFilter highPass[kModuleSections];
    int32_t highPassCount = 0;
    uint8_t highPassOn = 0;
    KBiquadFilter lowPass[kModuleSections];
    int32_t lowPassCount = 0;
    uint8_t lowPassOn = 0;
    // How much of each pass filter's output the signal carries (0 dry, 1
    // filtered): a filter that comes or goes fades in or out over a few
    // milliseconds instead of switching between two samples.
    float highPassWeight = 0.0f;
    float lowPassWeight = 0.0f;
    // Set: the next block's pass filters are where the settings put them at
    // once (a new cascade, a set-up, a load), without a fade.
    uint8_t passWeightsAtOnce = 1;
    // The coefficients (C0..C4 per section) a running pass filter had before
    // a redesign moved it, kept until the next chunk has moved from them to
    // the new ones: a glide redesigns the filter at every block, and each
    // step would otherwise change the tone's level and phase between two
    // samples (near the top of the band the step rings out as a click).
    struct PassFilterBefore {
        double c[kModuleSections][5] = {};
        int32_t count = 0;
        uint8_t due = 0;  // the next chunk crossfades from these
    };
    PassFilterBefore highPassBefore;
    PassFilterBefore lowPassBefore;
    uint8_t channelsDiffer = 0;
    uint8_t anyDynamics = 0;
    uint8_t dryInputNeeded = 0;
    // Set by every rebuild: each section is a fixed one (no dynamic gain)
    // that both channels of a pair take, and none reads the dry input, so a
    // stereo block whose pass filters rest off is those pairs and nothing
    // else (the block processing's short road).
    uint8_t fixedPairsOnly = 0;
    // Set by every processed block; while set, the rebuild designs dynamic
    // sections from the running gains. The owner clears it when the channels
    // or the rate change (with the channel states' Reset).
    uint8_t runningGainsValid = 0;

private:
    void RebuildLocked(const KEqShapeProcessor& eq);
    bool FixedPairsOnly();
    // The next free section, or null when the set-up reserve is used up.
    KEqBandSection* NextSection();
    // What a dynamic section's detector is designed from: the frequency, Q
    // and width of its detector filter and range compensation (the
    // section's own, or the fundamental's for a band that measures its
    // harmonics by it), and the band's design frequency, which sets the
    // automatic attack and release of every section of the band alike.
    struct DetectorBase {
        double frequency = 0.0;
        double q = 0.0;
        double width = 0.0;
        double bandFrequency = 0.0;
    };

    void SetupBandSection(KEqBandSection& s, KEqBand& band, int32_t designType, double staticGain, double depth,
                          double frequency, double sampleRate, double q, double width, int32_t delaySlot,
                          const DetectorBase& base);

    void SetupDynamics(KEqBandSection& s, const KEqBand& band, int32_t designType, double sampleRate,
                       const DetectorBase& base);

    // Declared before the sections, whose filter groups keep their
    // reserves in these blocks, so that the sections go first.
    std::vector<std::unique_ptr<std::byte[]>> reserveBlocks_;
    // Storage for the sections, one block per set-up that added any (a
    // cascade holds hundreds, and one heap block each cost set-up and
    // release a heap call apiece); sections_ lists them in order. A section
    // is built in its place when a rebuild first takes it (no heap call, so
    // the audio thread may): most are never used, and storage never written
    // costs no resident memory, where hundreds of kilobytes of built
    // sections did, per cascade.
    struct SectionStorageDelete {
        void operator()(std::byte* p) const { ::operator delete[](p, std::align_val_t{alignof(KEqBandSection)}); }
    };
    std::vector<std::unique_ptr<std::byte[], SectionStorageDelete>> sectionBlocks_;
    std::vector<KEqBandSection*> sections_;
    // Each section's state: built yet, and while not, the reserve room kept
    // for it and the channel count that room fits.
    struct PendingSection {
        std::byte* near = nullptr;
        std::byte* far = nullptr;
        int32_t channels = 0;
        bool built = false;
    };
    std::vector<PendingSection> pending_;
    void Build(size_t index);
    // The work blocks, zeroed at every set-up. Only a band with dynamics
    // writes them: on pages of their own they cost no resident memory in an
    // instance that never runs one.
    KUntouchedBlock work_;
    std::vector<double> runningGains_;
    int32_t count_ = 0;
    int32_t channels_ = 1;
    uint32_t generation_ = 0;
    KLock* ownerLock_ = nullptr;
    std::atomic<bool> changed_{false};
    std::atomic<bool> delayReserveWanted_{false};
};
