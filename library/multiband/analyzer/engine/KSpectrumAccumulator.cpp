#include "multiband/analyzer/engine/KSpectrumAccumulator.h"

#include <algorithm>
#include <cmath>

namespace {

int32_t BinsOf(int32_t fftSize) { return std::max(fftSize, 0) / 2; }

void Scaled(const std::vector<float>& sum, int32_t count, float* out) {
    if (count <= 0) {
        std::fill(out, out + sum.size(), KSpectrumAccumulator::kEmptyAverage);
        return;
    }
    const auto f = static_cast<float>(1.0 / count);
    for (size_t k = 0; k < sum.size(); ++k) out[k] = sum[k] * f;
}

}  // namespace

std::unique_ptr<KSpectrumAccumulator> KSpectrumAccumulator::Create(int32_t kind) {
    switch (kind) {
    case 0: return std::make_unique<KSpectrumAverage>();
    case 1: return std::make_unique<KSpectrumLongTermAverage>();
    case 2: return std::make_unique<KSpectrumPeakDecay>();
    case 3: return std::make_unique<KSpectrumMaxHold>();
    default: return nullptr;
    }
}

void KSpectrumAverage::Setup(int32_t frames, int32_t fftSize, double) {
    const int32_t bins = BinsOf(fftSize);
    frames = std::max(frames, 1);
    if (bins == bins_ && static_cast<size_t>(frames) == ring_.size()) return;
    bins_ = bins;
    sum_.assign(static_cast<size_t>(bins), 0.0f);
    seen_ = 0;
    write_ = 0;
    ring_.assign(static_cast<size_t>(frames), std::vector<float>(static_cast<size_t>(bins), 0.0f));
}

void KSpectrumAverage::Reset(bool) {
    seen_ = 0;
    write_ = 0;
    std::fill(sum_.begin(), sum_.end(), 0.0f);
    for (std::vector<float>& r : ring_) std::fill(r.begin(), r.end(), 0.0f);
}

void KSpectrumAverage::Feed(const float* spectrum) {
    if (ring_.empty()) return;
    std::vector<float>& slot = ring_[static_cast<size_t>(write_)];
    for (size_t k = 0; k < sum_.size(); ++k) {
        sum_[k] -= slot[k];
        sum_[k] += spectrum[k];
        slot[k] = spectrum[k];
    }
    const auto frames = static_cast<int32_t>(ring_.size());
    write_ = (write_ + 1) % frames;
    seen_ = std::min(seen_ + 1, frames);
}

void KSpectrumAverage::Output(float* spectrum) const { Scaled(sum_, seen_, spectrum); }

void KSpectrumLongTermAverage::Setup(int32_t, int32_t fftSize, double) {
    const int32_t bins = BinsOf(fftSize);
    if (bins == bins_ && sum_.size() == static_cast<size_t>(bins)) return;
    bins_ = bins;
    sum_.assign(static_cast<size_t>(bins), 0.0f);
    count_ = 0;
}

void KSpectrumLongTermAverage::Reset(bool) {
    std::fill(sum_.begin(), sum_.end(), 0.0f);
    count_ = 0;
}

void KSpectrumLongTermAverage::Feed(const float* spectrum) {
    if (sum_.empty()) return;
    const float largest = *std::max_element(spectrum, spectrum + sum_.size());
    if (!(largest >= kSilence)) return;
    for (size_t k = 0; k < sum_.size(); ++k) sum_[k] += spectrum[k];
    ++count_;
}

void KSpectrumLongTermAverage::Output(float* spectrum) const { Scaled(sum_, count_, spectrum); }

void KSpectrumPeakDecay::Setup(int32_t, int32_t fftSize, double framesPerSecond) {
    const int32_t bins = BinsOf(fftSize);
    if (bins != bins_ || peak_.size() != static_cast<size_t>(bins)) {
        bins_ = bins;
        peak_.assign(static_cast<size_t>(bins), kEmptyPeak);
    }
    step_ = framesPerSecond > 0.0 ? static_cast<float>(-1.0 / framesPerSecond) : 0.0f;
}

void KSpectrumPeakDecay::Reset(bool) { std::fill(peak_.begin(), peak_.end(), kEmptyPeak); }

void KSpectrumPeakDecay::Feed(const float* spectrum) {
    if (step_ != 0.0f) {
        for (float& v : peak_) v += step_;
    }
    for (size_t k = 0; k < peak_.size(); ++k) peak_[k] = std::max(peak_[k], spectrum[k]);
}

void KSpectrumPeakDecay::Output(float* spectrum) const { std::copy(peak_.begin(), peak_.end(), spectrum); }

void KSpectrumMaxHold::Setup(int32_t, int32_t fftSize, double) {
    const int32_t bins = BinsOf(fftSize);
    if (bins == bins_ && peak_.size() == static_cast<size_t>(bins)) return;
    bins_ = bins;
    peak_.assign(static_cast<size_t>(bins), kEmptyPeak);
}

void KSpectrumMaxHold::Reset(bool) { std::fill(peak_.begin(), peak_.end(), kEmptyPeak); }

void KSpectrumMaxHold::Feed(const float* spectrum) {
    for (size_t k = 0; k < peak_.size(); ++k) peak_[k] = std::max(peak_[k], spectrum[k]);
}

void KSpectrumMaxHold::Output(float* spectrum) const { std::copy(peak_.begin(), peak_.end(), spectrum); }
