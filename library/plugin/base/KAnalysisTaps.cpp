#include "plugin/base/KAnalysisTaps.h"

#include <algorithm>

#include "core/locks/KLockGuard.h"
#include "core/locks/KTryLockHold.h"

void KAnalysisTaps::Capture(int32_t tap, const float* const* channels, int32_t channelCount, int32_t frames) {
    if (!active_.load(std::memory_order_relaxed) || tap < 1 || tap > kTaps) return;
    Tap& t = taps_[static_cast<size_t>(tap - 1)];
    if (t.analyzer.load(std::memory_order_relaxed) == nullptr && t.tuner.load(std::memory_order_relaxed) == nullptr)
        return;
    if (channels == nullptr || frames <= 0) return;
    const int32_t n = std::clamp(channelCount, 0, kMaxChannels);
    int32_t used = 0;
    // A channel the plug-in does not process ends the tap's channels.
    while (used < n && channels[used] != nullptr) {
        t.channels[static_cast<size_t>(used)] = channels[used];
        ++used;
    }
    t.channelCount = used;
    t.frames = used > 0 ? frames : 0;
}

void KAnalysisTaps::FeedPending() {
    const KTryLockHold hold = KTryLockHold::TryExclusive(&lock_);
    for (Tap& t : taps_) {
        if (t.frames <= 0) continue;
        if (hold.Held()) {
            if (KAnalysisTapSink* a = t.analyzer.load(std::memory_order_relaxed))
                a->FeedTap(t.channels.data(), t.frames, t.channelCount);
            if (KAnalysisTapSink* tuner = t.tuner.load(std::memory_order_relaxed))
                tuner->FeedTap(t.channels.data(), t.frames, 1);
        }
        t.frames = 0;
    }
}

void KAnalysisTaps::Attach(int32_t tap, KAnalysisTapSink* analyzer, KAnalysisTapSink* tuner) {
    if (tap < 1 || tap > kTaps) return;
    Tap& t = taps_[static_cast<size_t>(tap - 1)];
    for (;;) {
        double rate = 0.0;
        KLock* owner = nullptr;
        uint32_t generation = 0;
        {
            KLockGuard guard(lock_);
            rate = rate_;
            owner = ownerLock_;
            generation = generation_;
        }
        // The sinks' set-up takes the plug-in's lock, which the plug-in's
        // own set-up holds before it takes the taps' lock: done outside the
        // taps' lock, while the audio thread does not know the sinks yet.
        if (rate > 0.0) {
            if (analyzer != nullptr) analyzer->SetTapSampleRate(rate, owner);
            if (tuner != nullptr) tuner->SetTapSampleRate(rate, owner);
        }
        KLockGuard guard(lock_);
        if (generation != generation_) continue;  // the rate changed meanwhile
        t.analyzer.store(analyzer, std::memory_order_relaxed);
        t.tuner.store(tuner, std::memory_order_relaxed);
        UpdateActive();
        return;
    }
}

void KAnalysisTaps::DetachAll() {
    KLockGuard guard(lock_);
    for (Tap& t : taps_) {
        t.analyzer.store(nullptr, std::memory_order_relaxed);
        t.tuner.store(nullptr, std::memory_order_relaxed);
    }
    UpdateActive();
}

void KAnalysisTaps::SetSampleRate(double rate, KLock* ownerLock) {
    KLockGuard guard(lock_);
    rate_ = rate;
    ownerLock_ = ownerLock;
    ++generation_;
    if (rate <= 0.0) return;
    for (Tap& t : taps_) {
        if (KAnalysisTapSink* a = t.analyzer.load(std::memory_order_relaxed)) a->SetTapSampleRate(rate, ownerLock);
        if (KAnalysisTapSink* tuner = t.tuner.load(std::memory_order_relaxed)) tuner->SetTapSampleRate(rate, ownerLock);
    }
}

void KAnalysisTaps::UpdateActive() {
    bool any = false;
    for (const Tap& t : taps_)
        any = any || t.analyzer.load(std::memory_order_relaxed) != nullptr ||
              t.tuner.load(std::memory_order_relaxed) != nullptr;
    active_.store(any, std::memory_order_relaxed);
}
