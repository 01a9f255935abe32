#pragma once
// KSpectrumChannel: one analysis channel of a spectrum analyzer. It collects
// the fed samples into frames at up to five resolution levels (each level
// at half the rate of the one before), hands full frames to the engine's
// frame analysis, accumulates the magnitudes in one analyzer per level and
// curve kind, and tells its listeners of every new level-0 frame.
//
// Threads: Push runs on the audio thread and never waits: when the lock is
// busy (a reader or a reconfiguration holds it) the frame's accumulation is
// skipped, the sample collection goes on. Readers (GetSpectrum) hold the
// lock, which is re-entrant, and use the channel's own scratch.
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/locks/KCriticalSectionLock.h"
#include "modules/analyzer/KSpectrumKindAnalyzer.h"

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

    // Set-up thread: sizes the frames and creates the analyzers of the
    // enabled kinds at every level (level 0 only without multi-resolution).
    // Takes the lock; the caller keeps the feed away.
    void Configure(const Configuration& configuration);

    // Audio thread: n samples at the engine's input rate.
    void Push(const float* samples, int32_t n, KSpectrumEngine& engine);

    // One frame's magnitudes (FFT size / 2) at a level, into that level's
    // analyzers; at level 0 the listeners are told. Without waiting: false
    // when the lock is busy and the frame was left out.
    bool AddSpectrum(int32_t level, const float* magnitudes);

    KCriticalSectionLock& Lock() { return lock_; }
    // nullptr when the kind is not analysed at that level.
    const KSpectrumKindAnalyzer* Analyzer(int32_t level, int32_t kind) const;
    const Configuration& GetConfiguration() const { return configuration_; }
    bool IsMultiResolution() const { return configuration_.multiResolution; }
    bool IsLogAveraging() const { return configuration_.logAveraging; }
    // Frames accumulated at level 0 and frames skipped for a busy lock.
    int64_t Frames() const { return frames_; }
    int64_t SkippedFrames() const { return skipped_; }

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
    std::array<std::unique_ptr<KSpectrumKindAnalyzer>, kLevels * kKinds> analyzers_;
    std::vector<KSpectrumListener*> listeners_;
    std::array<double, kSections* 4> antiAlias_ = {};
    int32_t decimationPhase_ = 0;
    std::vector<float> spectrum_;
    std::vector<float> work_;
    int64_t frames_ = 0;
    int64_t skipped_ = 0;
};
