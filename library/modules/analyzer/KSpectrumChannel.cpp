#include "modules/analyzer/KSpectrumChannel.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "core/locks/KLockGuard.h"
#include "modules/analyzer/KSpectrumEngine.h"
#include "modules/analyzer/KSpectrumListener.h"

namespace {
// How fast the falling peak drops: 20 dB per second.
constexpr double kPeakFallLnPerSecond = std::numbers::ln10;
}  // namespace

KSpectrumChannel::~KSpectrumChannel() {
    for (KSpectrumListener* listener : listeners_) {
        auto& back = listener->channels_;
        if (auto it = std::find(back.begin(), back.end(), this); it != back.end()) back.erase(it);
    }
}

void KSpectrumChannel::AddListener(KSpectrumListener& listener) {
    listeners_.push_back(&listener);
    listener.channels_.push_back(this);
}

void KSpectrumChannel::ForgetListener(KSpectrumListener& listener) {
    if (auto it = std::find(listeners_.begin(), listeners_.end(), &listener); it != listeners_.end()) {
        listeners_.erase(it);
    }
}

const KSpectrumKindAnalyzer* KSpectrumChannel::Analyzer(int32_t level, int32_t kind) const {
    if (level < 0 || level >= kLevels || kind < 0 || kind >= kKinds) return nullptr;
    return analyzers_[static_cast<size_t>(level * kKinds + kind)].get();
}

void KSpectrumChannel::Configure(const Configuration& configuration) {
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
        for (int32_t k = 0; k < kKinds; ++k) {
            auto& slot = analyzers_[static_cast<size_t>(j * kKinds + k)];
            if (!used || !configuration.kinds[static_cast<size_t>(k)]) {
                slot.reset();
                continue;
            }
            const double fallLn = framesPerSecond > 0.0 ? kPeakFallLnPerSecond / framesPerSecond : 0.0;
            slot = std::make_unique<KSpectrumKindAnalyzer>(static_cast<KSpectrumKind>(k), static_cast<int32_t>(bins),
                                                           configuration.averageLength * framesPerSecond,
                                                           configuration.logAveraging,
                                                           configuration.logAveraging ? fallLn : std::exp(-fallLn));
        }
    }
    antiAlias_.fill(0.0);
    decimationPhase_ = 0;
}

void KSpectrumChannel::Push(const float* samples, int32_t n, KSpectrumEngine& engine) {
    if (samples == nullptr || levels_[0].frame.empty()) return;
    const int32_t factor = engine.DecimationFactor();
    for (int32_t i = 0; i < n; ++i) {
        float x = samples[i];
        if (factor > 1) {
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
    if (const float* magnitudes = engine.AnalyseFrame(level.frame.data())) AddSpectrum(j, magnitudes);
    const int32_t overlap = configuration_.overlap;
    const auto size = static_cast<int32_t>(level.frame.size());
    std::copy(level.frame.begin() + (size - overlap), level.frame.end(), level.frame.begin());
    level.fill = overlap;
}

bool KSpectrumChannel::AddSpectrum(int32_t j, const float* magnitudes) {
    if (j < 0 || j >= kLevels) return false;
    if (!lock_.Lock(false)) {
        if (j == 0) ++skipped_;
        return false;
    }
    for (int32_t k = 0; k < kKinds; ++k) {
        if (auto& a = analyzers_[static_cast<size_t>(j * kKinds + k)]) a->AddFrame(magnitudes);
    }
    if (j == 0) {
        ++frames_;
        for (KSpectrumListener* listener : listeners_) listener->OnSpectrumFrame(*this);
    }
    lock_.Unlock();
    return true;
}
