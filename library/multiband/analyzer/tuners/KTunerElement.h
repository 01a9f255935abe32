#pragma once
// KTunerElement: what an analysis tap's tuner holds beside its display: the
// settings record both tuners read, the monophonic and the polyphonic tuner,
// and the lock-free feed from the audio thread. The analysis worker (or an
// explicit ProcessPending) runs both tuners on what the feed holds.
#include <cstdint>
#include <vector>

#include "dsp/spectral/KSampleRing.h"
#include "multiband/analyzer/engine/KAnalysisWorker.h"
#include "multiband/analyzer/tuners/KPolyTuner.h"
#include "multiband/analyzer/tuners/KTuner.h"
#include "multiband/analyzer/tuners/KTunerSettings.h"

class KTunerElement : public KAnalysisClient {
public:
    static constexpr int32_t kChunk = 4096;
    static constexpr double kFeedSeconds = 0.5;

    KTunerElement();
    ~KTunerElement() override;
    KTunerElement(const KTunerElement&) = delete;
    KTunerElement& operator=(const KTunerElement&) = delete;

    // Set-up thread (the audio thread does not feed meanwhile): the string
    // frequencies, both tuners at the rate, the feed sized for it; with
    // background analysis the worker takes the element on.
    void SetSampleRate(double rate);
    void SetBackgroundAnalysis(bool on) { background_ = on; }

    // Audio thread: hands the block to the feed while either tuner is on.
    void Feed(const float* channel, int32_t frames);
    // Analysis thread.
    void ProcessPending() override;

    KTunerSettings& Settings() { return settings_; }
    KTuner& Tuner() { return tuner_; }
    KPolyTuner& PolyTuner() { return polyTuner_; }
    const KSampleRing& FeedRing() const { return feed_; }

private:
    KTunerSettings settings_;
    KTuner tuner_;
    KPolyTuner polyTuner_;
    KSampleRing feed_;
    std::vector<float> drain_;
    KCriticalSectionLock drainLock_;
    bool background_ = true;
};

// Audio thread: the tuner feed of an analysis tap (its first channel).
void FeedAnalysisBuffer(KTunerElement& element, const float* channel, int32_t frames);
