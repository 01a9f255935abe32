#pragma once
// The audio sides an editor hangs on a plug-in's analysis tap: a spectrum
// analyzer takes the tap's channels as its input, side chain and output
// alike, a tuner element the tap's first channel.
#include "multiband/analyzer/KSpectrumAnalyzer.h"
#include "multiband/analyzer/tuners/KTunerElement.h"
#include "plugin/base/KAnalysisTaps.h"

class KSpectrumAnalyzerTap : public KAnalysisTapSink {
public:
    explicit KSpectrumAnalyzerTap(KSpectrumAnalyzer& analyzer) : analyzer_(analyzer) {}
    void FeedTap(const float* const* channels, int32_t frames, int32_t channelCount) override {
        FeedSpectrumAnalyzer(analyzer_, channels, channels, channels, frames, channelCount);
    }
    // The plug-in's lock becomes the analyzer's owner lock.
    void SetTapSampleRate(double rate, KLock* ownerLock) override;

private:
    KSpectrumAnalyzer& analyzer_;
};

class KTunerElementTap : public KAnalysisTapSink {
public:
    explicit KTunerElementTap(KTunerElement& element) : element_(element) {}
    void FeedTap(const float* const* channels, int32_t frames, int32_t /*channelCount*/) override {
        FeedAnalysisBuffer(element_, channels[0], frames);
    }
    void SetTapSampleRate(double rate, KLock* ownerLock) override;

private:
    KTunerElement& element_;
};
