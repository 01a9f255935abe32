#include "multiband/analyzer/engine/KSpectrumChannel.h"

#include <algorithm>
#include <cmath>

#include "core/locks/KLockGuard.h"
#include "multiband/analyzer/engine/KSpectrumEngine.h"
#include "multiband/analyzer/engine/KSpectrumListener.h"

KSpectrumChannel::~KSpectrumChannel() {
    for (KSpectrumListener* listener : listeners_) {
        auto& back = listener->channels_;
        if (auto it = std::find(back.begin(), back.end(), this); it != back.end()) back.erase(it);
    }
}

void KSpectrumChannel::AddListener(KSpectrumListener& listener) {
    // The analysis thread walks the list under the lock.
    KLockGuard guard(lock_);
    listeners_.push_back(&listener);
    listener.channels_.push_back(this);
}

void KSpectrumChannel::ForgetListener(KSpectrumListener& listener) {
    KLockGuard guard(lock_);
    if (auto it = std::find(listeners_.begin(), listeners_.end(), &listener); it != listeners_.end()) {
        listeners_.erase(it);
    }
}

const KSpectrumAccumulator* KSpectrumChannel::Analyzer(int32_t level, int32_t kind) const {
    if (level < 0 || level >= kLevels || kind < 0 || kind >= kKinds) return nullptr;
    return analyzers_[static_cast<size_t>(level * kKinds + kind)].get();
}

KSpectrumChannel::Configuration KSpectrumChannel::Defaults(int32_t fftSize, double rate) {
    Configuration c;
    c.fftSize = fftSize;
    c.overlap = 0;
    c.averageLength = 0.0;
    c.multiResolution = true;
    c.logAveraging = true;
    c.kinds = {true, true, true, true};
    c.rate = rate;
    return c;
}

void KSpectrumChannel::Configure(const Configuration& configuration, bool reset) {
    KLockGuard guard(lock_);
    configuration_ = configuration;
    const int32_t n = std::max(configuration.fftSize, 0);
    configuration_.overlap = std::clamp(configuration.overlap, 0, std::max(n - 4, 0)) & ~3;
    const int32_t hop = n - configuration_.overlap;
    const size_t bins = static_cast<size_t>(n / 2);
    spectrum_.assign(bins, 0.0f);
    work_.assign(bins, 0.0f);
    for (int32_t j = 0; j < kLevels; ++j) {
        Level& level = levels_[static_cast<size_t>(j)];
        const bool used = n > 0 && (j == 0 || configuration.multiResolution);
        level.frame.assign(used ? static_cast<size_t>(n) : 0, 0.0f);
        level.frame.shrink_to_fit();
        level.fill = 0;
        level.odd = false;
        level.filter.fill(0.0);
        const double framesPerSecond = hop > 0 ? configuration.rate / std::ldexp(1.0, j) / hop : 0.0;
        // The average spans the averaging time; NaN or huge stored lengths
        // are kept to a bounded ring.
        const double span = std::clamp(configuration.averageLength * framesPerSecond, 1.0, 1e5);
        const int32_t frames = static_cast<int32_t>(span);
        for (int32_t k = 0; k < kKinds; ++k) {
            auto& slot = analyzers_[static_cast<size_t>(j * kKinds + k)];
            if (!used || !configuration.kinds[static_cast<size_t>(k)]) {
                slot.reset();
                continue;
            }
            if (!slot) slot = KSpectrumAccumulator::Create(k);
            slot->Setup(frames, n, framesPerSecond);
            if (reset) slot->Reset(configuration.logAveraging);
        }
    }
    antiAlias_.fill(0.0);
    decimationPhase_ = 0;
}

void KSpectrumChannel::Reset() {
    KLockGuard guard(lock_);
    for (auto& slot : analyzers_) {
        if (slot) slot->Reset(configuration_.logAveraging);
    }
}

void KSpectrumChannel::Push(const float* samples, int32_t n, KSpectrumEngine& engine) {
    if (samples == nullptr) return;
    if (levels_[0].frame.empty()) {
        if (engine.FftSize() == 0) return;
        Configure(Defaults(engine.FftSize(), engine.AnalysisRate()));
    }
    const int32_t factor = engine.DecimationFactor();
    for (int32_t i = 0; i < n; ++i) {
        float x = samples[i];
        if (factor > 1) {
            // The phase runs on across blocks: every factor-th filtered
            // sample, wherever the blocks end.
            x = engine.AntiAlias(antiAlias_.data(), x);
            if (++decimationPhase_ < factor) continue;
            decimationPhase_ = 0;
        }
        PushLevel(0, x, engine);
    }
}

void KSpectrumChannel::PushLevel(int32_t j, float x, KSpectrumEngine& engine) {
    for (; j < kLevels; ++j) {
        Level& level = levels_[static_cast<size_t>(j)];
        if (level.frame.empty()) return;
        level.frame[static_cast<size_t>(level.fill++)] = x;
        if (level.fill >= static_cast<int32_t>(level.frame.size())) AnalyseLevel(j, engine);
        if (!configuration_.multiResolution || j + 1 >= kLevels) return;
        // The next level takes every second sample of the low-passed signal.
        x = engine.LevelFilter(level.filter.data(), x);
        level.odd = !level.odd;
        if (level.odd) return;
    }
}

void KSpectrumChannel::AnalyseLevel(int32_t j, KSpectrumEngine& engine) {
    Level& level = levels_[static_cast<size_t>(j)];
    if (const float* spectrum = engine.AnalyseFrame(level.frame.data(), configuration_.logAveraging)) {
        AddSpectrum(j, spectrum);
    }
    const int32_t overlap = configuration_.overlap;
    const auto size = static_cast<int32_t>(level.frame.size());
    std::copy(level.frame.begin() + (size - overlap), level.frame.end(), level.frame.begin());
    level.fill = overlap;
}

bool KSpectrumChannel::AddSpectrum(int32_t j, const float* spectrum) {
    if (j < 0 || j >= kLevels) return false;
    lock_.Lock();
    for (int32_t k = 0; k < kKinds; ++k) {
        if (auto& a = analyzers_[static_cast<size_t>(j * kKinds + k)]) a->Feed(spectrum);
    }
    if (j == 0) {
        frames_.fetch_add(1, std::memory_order_relaxed);
        for (KSpectrumListener* listener : listeners_) listener->OnSpectrumFrame(*this);
    }
    lock_.Unlock();
    return true;
}
