#include "multiband/analyzer/engine/KSpectrumEngine.h"

#include <algorithm>
#include <cmath>

#include "core/locks/KLockGuard.h"
#include "multiband/analyzer/engine/KSpectrumChannel.h"
#include "multiband/analyzer/engine/SpectrumDeharmonize.h"
#include "multiband/analyzer/engine/SpectrumPeakDetection.h"

namespace {
constexpr int kLowPass = 4;
// Quality factors of an eighth-order Butterworth low-pass as four sections.
constexpr std::array<double, 4> kDecimatorButterworthQ = {0.50979558, 0.60134489, 0.89997622, 2.56291545};
constexpr double kAntiAliasHz = 24900.0;
// The level filter passes 80% of the next level's band.
constexpr double kLevelCutoff = 0.2;
constexpr double kMaxUndecimatedRate = 100000.0;
constexpr float kMagnitudeFloor = 1e-10f;
}  // namespace

KSpectrumEngine::KSpectrumEngine() {
    for (size_t i = 0; i < levelFilter_.size(); ++i) {
        levelFilter_[i].Design(kLowPass, 0.0, kLevelCutoff, 1.0, kDecimatorButterworthQ[i]);
    }
}

KSpectrumEngine::~KSpectrumEngine() = default;

float KSpectrumEngine::Cascade(const Sections& sections, double* state, float x) {
    double v = x;
    for (const KBiquadFilter& s : sections) {
        const double y = s.c[0] * v + s.c[2] * state[1] + s.c[4] * state[3] + s.c[1] * state[0] + s.c[3] * state[2];
        state[3] = state[1];
        state[1] = v;
        state[2] = state[0];
        state[0] = y;
        v = y;
        state += 4;
    }
    return static_cast<float>(v);
}

void KSpectrumEngine::Resize(double rate, int32_t fftSize, double topFrequency, double timeResolution,
                             uint32_t windowType) {
    inputRate_ = rate > 0.0 && std::isfinite(rate) ? rate : 0.0;
    decimation_ = DecimationFor(inputRate_);
    if (decimation_ > 1) {
        for (size_t i = 0; i < antiAlias_.size(); ++i) {
            antiAlias_[i].Design(kLowPass, 0.0, kAntiAliasHz, inputRate_, kDecimatorButterworthQ[i]);
        }
    }
    rate_ = inputRate_ / decimation_;
    if (!fft_.SetSize(fftSize) || rate_ <= 0.0) {
        fft_.SetSize(0);
        frame_.clear();
        magnitudes_.clear();
        windowLength_ = 0;
        for (KSpectrumBinMapper& m : mappers_) m.Setup(0, 0, 0.0, 0.0, 0.0);
        design_ = Design{};
        return;
    }
    fft_.AllocateWorkBuffer();
    const int32_t n = fftSize;
    const Design wanted{rate, fftSize, topFrequency, timeResolution, windowType};
    if (wanted == design_) {
        // The window and the maps are made from these values alone.
        std::fill(frame_.begin(), frame_.end(), 0.0f);
        std::fill(magnitudes_.begin(), magnitudes_.end(), 0.0f);
        return;
    }
    windowLength_ = WindowLengthFor(n, rate_, timeResolution);
    window_.Generate(windowLength_, std::min(windowType, SignalWindow::kTypeCount - 1), false);
    windowNorm_ = window_.GetSum() > 0.0f ? 1.0 / window_.GetSum() : 0.0;
    frame_.assign(static_cast<size_t>(n), 0.0f);
    magnitudes_.assign(static_cast<size_t>(n / 2), 0.0f);

    mappers_[0].Setup(n, kPoints, rate_, kLowestFrequency, topFrequency);
    const std::vector<float>& grid = mappers_[0].Map().Grid();
    for (int32_t j = 0; j < kLevels; ++j) {
        const int32_t first = kFirstPoint[static_cast<size_t>(j)];
        const int32_t last = kLastPoint[static_cast<size_t>(j)];
        mappers_[static_cast<size_t>(j + 1)].Setup(n, last - first + 1, std::ldexp(rate_, -j),
                                                   grid[static_cast<size_t>(first)], grid[static_cast<size_t>(last)]);
    }
    design_ = wanted;
}

int32_t KSpectrumEngine::DecimationFor(double rate) {
    if (!(rate > kMaxUndecimatedRate)) return 1;
    const int64_t whole = static_cast<int64_t>(rate);
    int64_t d = whole / 50000;
    if (whole >= 150000) {
        int64_t p = 1;
        while (p < d) p *= 2;
        d = p;
    }
    if (rate / static_cast<double>(d) < 50000.0) d /= 2;
    return static_cast<int32_t>(std::max<int64_t>(d, 1));
}

int32_t KSpectrumEngine::WindowLengthFor(int32_t fftSize, double rate, double timeResolution) {
    const int32_t e = std::max(std::min(fftSize, static_cast<int32_t>(std::min(rate * 0.02, 1e9))), 1);
    // NaN counts as the longest window.
    const double t = 1.0 - (std::isnan(timeResolution) ? 0.0 : std::clamp(timeResolution, 0.0, 1.0));
    return std::clamp(e + static_cast<int32_t>(t * t * (fftSize - e)), e, std::max(fftSize, e));
}

const float* KSpectrumEngine::AnalyseFrame(const float* frame, bool logarithms) {
    const int32_t n = FftSize();
    if (n == 0) return nullptr;
    // The window covers the frame's first samples; the rest is zero-padded.
    const float* w = window_.Samples();
    for (int32_t i = 0; i < windowLength_; ++i) frame_[static_cast<size_t>(i)] = frame[i] * w[i];
    std::fill(frame_.begin() + windowLength_, frame_.end(), 0.0f);
    fft_.Forward(frame_.data());
    // One-sided: every bin but DC carries half of a sine's energy.
    const auto norm = static_cast<float>(windowNorm_);
    magnitudes_[0] = std::fabs(frame_[0]) * norm;
    for (int32_t k = 1; k < n / 2; ++k) {
        const float re = frame_[static_cast<size_t>(2 * k)];
        const float im = frame_[static_cast<size_t>(2 * k + 1)];
        magnitudes_[static_cast<size_t>(k)] = 2.0f * norm * std::sqrt(re * re + im * im);
    }
    spectrum::KeepPeaks(magnitudes_.data(), n / 2, peakDetection_, peakThresholdDb_);
    if (logarithms) {
        for (float& m : magnitudes_) m = std::log(std::max(m, kMagnitudeFloor));
    }
    return magnitudes_.data();
}

bool KSpectrumEngine::FetchLinear(KSpectrumChannel& channel, int32_t level, int32_t kind, double deharmonize) {
    const KSpectrumAccumulator* a = channel.Analyzer(level, kind);
    const int32_t bins = FftSize() / 2;
    if (a == nullptr || bins == 0 || a->Bins() != bins) return false;
    float* s = channel.SpectrumScratch();
    a->Output(s);
    if (channel.IsLogAveraging()) {
        for (int32_t k = 0; k < bins; ++k) s[k] = std::exp(s[k]);
    } else {
        // Empty averages and peaks hold their log-domain floors.
        for (int32_t k = 0; k < bins; ++k) s[k] = std::max(s[k], 0.0f);
    }
    // The amount comes from stored settings: NaN or values outside 0..1 would
    // spoil the whole curve.
    spectrum::Deharmonize(s, bins, deharmonize >= 0.0 ? std::min(deharmonize, 1.0) : 0.0);
    return true;
}

void KSpectrumEngine::GetSpectrum(KSpectrumChannel& channel, float* curve, int32_t kind, double deharmonize) {
    KLockGuard guard(channel.Lock());
    if (channel.IsMultiResolution()) {
        MultiResolution(channel, curve, kind, deharmonize);
        return;
    }
    if (!FetchLinear(channel, 0, kind, deharmonize) || mappers_[0].PointCount() != kPoints) {
        std::fill(curve, curve + kPoints, 0.0f);
        return;
    }
    mappers_[0].Map(channel.SpectrumScratch(), curve, true, false, channel.WorkScratch());
}

void KSpectrumEngine::MultiResolution(KSpectrumChannel& channel, float* curve, int32_t kind, double deharmonize) {
    std::fill(curve, curve + kPoints, 0.0f);
    std::array<float, kPoints> w;
    for (int32_t j = 0; j < kLevels; ++j) {
        const size_t uj = static_cast<size_t>(j);
        const KSpectrumBinMapper& mapper = mappers_[uj + 1];
        const int32_t first = kFirstPoint[uj];
        const int32_t last = kLastPoint[uj];
        if (mapper.PointCount() != last - first + 1 || !FetchLinear(channel, j, kind, deharmonize)) {
            // A level without its analyzer: no partial curve, as in single resolution.
            std::fill(curve, curve + kPoints, 0.0f);
            return;
        }
        w.fill(0.0f);
        mapper.Map(channel.SpectrumScratch(), w.data() + first, true, false, channel.WorkScratch());
        for (float& v : w) v = std::log(std::max(v, kMagnitudeFloor));
        if (j >= 1) {
            const float offset = static_cast<float>(j) * kLevelOffset;
            for (int32_t i = first; i <= last; ++i) w[static_cast<size_t>(i)] += offset;
        }
        if (j <= 3) {
            const int32_t from = kBounds[uj + 2];
            const int32_t m = kBounds[uj + 1] - from + 1;
            const double s = static_cast<float>(1.0 / m);
            double weight = 0.0;
            for (int32_t i = 0; i < m; ++i, weight += s) w[static_cast<size_t>(from + i)] *= static_cast<float>(weight);
        }
        if (j >= 1) {
            const int32_t from = kBounds[uj + 1];
            const int32_t m = kBounds[uj] - from + 1;
            const double s = static_cast<float>(-1.0 / m);
            double weight = 1.0;
            for (int32_t i = 0; i < m; ++i, weight += s) w[static_cast<size_t>(from + i)] *= static_cast<float>(weight);
        }
        for (int32_t i = first; i <= last; ++i) curve[i] += w[static_cast<size_t>(i)];
    }
    for (int32_t i = 0; i < kPoints; ++i) curve[i] = std::exp(curve[i]);
}
