#pragma once
// KSpectrumChannel: one analysis state of a spectrum analyzer. It collects
// the fed samples into frames at up to five resolution levels (each level
// at half the rate of the one before), hands full frames to the engine's
// frame analysis, feeds the spectra to one accumulator per level and curve
// kind, and tells its listeners of every new level-0 frame.
//
// Threads: Push runs on the analysis thread (the analyzer's worker, or
// whoever drains the analyzer's feed), never on the audio thread; it takes
// the lock for each frame's accumulation. Readers (GetSpectrum) hold the
// lock, which is re-entrant, and use the channel's own scratch.
#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/locks/KCriticalSectionLock.h"
#include "multiband/analyzer/engine/KSpectrumAccumulator.h"

class KSpectrumEngine;
class KSpectrumListener;

class KSpectrumChannel {
public:
    static constexpr int32_t kLevels = 5;
    static constexpr int32_t kKinds = 4;
    static constexpr int32_t kSections = 4;

    struct Configuration {
        int32_t fftSize = 0;
        int32_t overlap = 0;  // samples kept from one frame to the next
        double averageLength = 0.0;
        bool multiResolution = false;
        bool logAveraging = false;
        std::array<bool, kKinds> kinds = {};
        double rate = 0.0;  // analysis rate of level 0
    };

    KSpectrumChannel() = default;
    ~KSpectrumChannel();
    KSpectrumChannel(const KSpectrumChannel&) = delete;
    KSpectrumChannel& operator=(const KSpectrumChannel&) = delete;

    // What a state analyses before anything configured it: every kind at
    // every level with log averaging, no overlap and no averaging time.
    static Configuration Defaults(int32_t fftSize, double rate);

    // Sizes the frames, creates the accumulators of the enabled kinds that
    // are missing at every level (level 0 only without multi-resolution),
    // destroys those of disabled kinds, sets every accumulator up (one whose
    // bin count and length are unchanged keeps its history) and, with
    // reset, resets them all. Takes the lock; the caller keeps the feed away.
    void Configure(const Configuration& configuration, bool reset = true);
    // Forgets every accumulator's history.
    void Reset();

    // n samples at the engine's input rate. A channel that was never
    // configured is first set up with Defaults.
    void Push(const float* samples, int32_t n, KSpectrumEngine& engine);

    // One frame's spectrum (FFT size / 2 values, logarithms with log
    // averaging) at a level, into that level's accumulators; at level 0 the
    // listeners are told. Takes the lock; false for a level outside 0..4.
    bool AddSpectrum(int32_t level, const float* spectrum);

    KCriticalSectionLock& Lock() { return lock_; }
    // nullptr when the kind is not analysed at that level.
    const KSpectrumAccumulator* Analyzer(int32_t level, int32_t kind) const;
    // Samples held in the level's frame buffer (0 for an unused level).
    int32_t FillPosition(int32_t level) const { return levels_[static_cast<size_t>(level)].fill; }
    const Configuration& GetConfiguration() const { return configuration_; }
    bool IsMultiResolution() const { return configuration_.multiResolution; }
    bool IsLogAveraging() const { return configuration_.logAveraging; }
    // Frames accumulated at level 0.
    int64_t Frames() const { return frames_.load(std::memory_order_relaxed); }

    // Scratch of the readers: FFT size / 2 floats each, used under the lock.
    float* SpectrumScratch() { return spectrum_.data(); }
    float* WorkScratch() { return work_.data(); }

    void AddListener(KSpectrumListener& listener);
    int32_t ListenerCount() const { return static_cast<int32_t>(listeners_.size()); }

private:
    friend class KSpectrumListener;
    void ForgetListener(KSpectrumListener& listener);

    struct Level {
        std::vector<float> frame;
        int32_t fill = 0;
        bool odd = false;  // decimation phase of the next level's input
        std::array<double, kSections* 4> filter = {};
    };
    void PushLevel(int32_t level, float sample, KSpectrumEngine& engine);
    void AnalyseLevel(int32_t level, KSpectrumEngine& engine);

    KCriticalSectionLock lock_;
    Configuration configuration_;
    std::array<Level, kLevels> levels_;
    std::array<std::unique_ptr<KSpectrumAccumulator>, kLevels * kKinds> analyzers_;
    std::vector<KSpectrumListener*> listeners_;
    std::array<double, kSections* 4> antiAlias_ = {};
    int32_t decimationPhase_ = 0;
    std::vector<float> spectrum_;
    std::vector<float> work_;
    // Counted by the analysis thread, read by anyone.
    std::atomic<int64_t> frames_{0};
};
