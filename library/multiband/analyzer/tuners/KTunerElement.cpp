#include "multiband/analyzer/tuners/KTunerElement.h"

#include <algorithm>

#include "core/locks/KLockGuard.h"

KTunerElement::KTunerElement() {
    tuner_.SetSettings(&settings_);
    polyTuner_.SetSettings(&settings_);
    polyTuner_.UpdateStringFrequencies();
}

KTunerElement::~KTunerElement() { analysisworker::Unregister(*this); }

void KTunerElement::SetSampleRate(double rate) {
    if (!(rate >= 1.0)) return;
    analysisworker::Unregister(*this);
    {
        KLockGuard guard(drainLock_);
        polyTuner_.UpdateStringFrequencies();
        tuner_.SetSampleRate(rate);
        polyTuner_.SetSampleRate(rate);
        feed_.Allocate(static_cast<int32_t>(std::max<double>(kChunk, std::min(rate, 1e7) * kFeedSeconds)));
        drain_.assign(static_cast<size_t>(kChunk), 0.0f);
    }
    if (background_) analysisworker::Register(*this);
}

void KTunerElement::Feed(const float* channel, int32_t frames) {
    if (channel == nullptr || frames <= 0) return;
    if (!settings_.TunerEnabled && !settings_.PolyTunerEnabled) return;
    feed_.Write(channel, frames);
}

void KTunerElement::ProcessPending() {
    KLockGuard guard(drainLock_);
    if (drain_.empty()) return;
    int32_t left = feed_.Available();
    while (left > 0) {
        const int32_t got = feed_.Read(drain_.data(), std::min(left, kChunk));
        if (got <= 0) break;
        left -= got;
        if (settings_.TunerEnabled) {
            KLockGuard tuner(tuner_.Lock());
            tuner_.Process(drain_.data(), got);
        }
        if (settings_.PolyTunerEnabled) polyTuner_.Process(drain_.data(), got);
    }
}

void FeedAnalysisBuffer(KTunerElement& element, const float* channel, int32_t frames) { element.Feed(channel, frames); }
