#include "dsp/crossover/KLinearPhaseCrossover.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "dsp/spectral/frames/SignalWindow.h"

namespace {

// 4.57 pi: the hybrid design's taps are 180 fs / (this x g).
constexpr double kHybridTapFactor = 14.357078426905355;
// The Kaiser window's stop-band attenuation in dB.
constexpr double kKaiserAttenuation = 170.0;

int32_t Rint(double x) { return static_cast<int32_t>(std::nearbyint(x)); }

}  // namespace

void KLinearPhaseState::SetBandCount(int32_t count) {
    const int32_t n = std::max(count, 0);
    if (n >= bands_.Count())
        bands_.SetCount(n, false);
    else
        bands_.Truncate(n, false);
}

void KLinearPhaseState::Reset() {
    for (int32_t b = 0; b < bands_.Count(); ++b)
        if (bands_[b] != nullptr) bands_[b]->Reset();
}

int32_t KLinearPhaseCrossover::NearestPowerOfTwo(int32_t n) {
    if (n < 3) return n;
    int32_t p = 1;
    while (p < n && p < (1 << 30)) p <<= 1;
    return std::abs(p - n) < std::abs(p / 2 - n) ? p : p / 2;
}

int32_t KLinearPhaseCrossover::FilterKernelSize(int32_t slope, double sampleRate) {
    const double n = (std::max(slope, 4) * 2048.0 - 6144.0) * sampleRate * 2.0833333333333333e-05;
    return NearestPowerOfTwo(Rint(n));
}

int32_t KLinearPhaseCrossover::SincKernelSize(double sampleRate) {
    return NearestPowerOfTwo(Rint(0.042666666666666665 * sampleRate));
}

int32_t KLinearPhaseCrossover::HybridTaps(double sampleRate, double g) {
    const double t = std::trunc(180.0 * sampleRate / (kHybridTapFactor * g));
    const double limited = std::min(t, 1073741823.0);
    return static_cast<int32_t>(limited) | 1;
}

int32_t KLinearPhaseCrossover::GetLatency() const {
    if (bands_ < 1 || convolvers_.empty()) return 0;
    return (kernelSize_ + convolvers_[0]->GetFFTSize()) / 2;
}

void KLinearPhaseCrossover::SetBandCountInternal(int32_t bands) {
    bands_ = bands;
    while (static_cast<int32_t>(convolvers_.size()) < bands) convolvers_.push_back(std::make_unique<KFFTConvolution>());
    convolvers_.resize(static_cast<std::size_t>(bands));
    kernels_.resize(static_cast<std::size_t>(bands));
}

void KLinearPhaseCrossover::Prepare(int32_t b, const std::vector<double>& kernel) {
    KFFTConvolution& c = *convolvers_[static_cast<std::size_t>(b)];
    KFloatArray& response = c.ImpulseResponse();
    const auto n = static_cast<int32_t>(kernel.size());
    response.SetCount(n);
    std::vector<float>& copy = kernels_[static_cast<std::size_t>(b)];
    copy.resize(kernel.size());
    for (int32_t i = 0; i < n; ++i) {
        response.Data()[i] = static_cast<float>(kernel[static_cast<std::size_t>(i)]);
        copy[static_cast<std::size_t>(i)] = response.Data()[i];
    }
    c.SetDesignLength(n);
    c.PrepareSpectrum();
}

void KLinearPhaseCrossover::DesignFromFilters(int32_t bands, const KCrossover& crossover, int32_t kernelSize) {
    SetBandCountInternal(std::clamp(bands, 1, KCrossover::kMaxBands));
    const int32_t a = std::max(kernelSize, 4);
    kernelSize_ = a;
    KCrossoverState state;
    transform_.SetSize(a);
    std::vector<float>& work = x_;
    work.resize(static_cast<std::size_t>(a));
    std::vector<double>& kernel = kernel_;
    kernel.resize(static_cast<std::size_t>(a));
    const float smallest = std::ldexp(1.0f, -126);
    for (int32_t b = 0; b < bands_; ++b) {
        std::fill(work.begin(), work.end(), 0.0f);
        work[0] = 1.0f;
        state.Clear();
        crossover.FilterBand(state, b, work.data(), work.data(), a);
        transform_.Forward(work.data());
        // Every complex bin becomes its magnitude: zero phase, same magnitude.
        for (int32_t k = 1; k < a / 2; ++k) {
            const float re = work[static_cast<std::size_t>(2 * k)];
            const float im = work[static_cast<std::size_t>(2 * k + 1)];
            const float power = re * re + im * im;
            work[static_cast<std::size_t>(2 * k)] = power < smallest ? 0.0f : std::sqrt(power);
            work[static_cast<std::size_t>(2 * k + 1)] = 0.0f;
        }
        transform_.Inverse(work.data());
        // Rotate the zero-phase response by a / 2: symmetric about a / 2.
        std::rotate(work.begin(), work.begin() + a / 2, work.end());
        for (int32_t i = 0; i < a; ++i) kernel[static_cast<std::size_t>(i)] = work[static_cast<std::size_t>(i)];
        Prepare(b, kernel);
    }
}

void KLinearPhaseCrossover::DesignLowPass(std::vector<double>& taps, SignalWindow& window, double fc, double fs,
                                          int32_t h, int32_t used) {
    const int32_t m = h / 2;
    taps.assign(static_cast<std::size_t>(h + 1), 0.0);
    const int32_t half = used / 2;
    // The symmetric Kaiser window of `used` taps: the generator's periodic
    // form over used - 1 samples has its centre on the middle tap.
    window.SetKaiserAttenuation(kKaiserAttenuation);
    if (used > 1) window.Update(used - 1, SignalWindow::kKaiser, false);
    auto w = [&](int32_t i) -> double {  // i from -half to half
        if (used <= 1) return 1.0;
        const int32_t k = i + half;
        return window.Samples()[k == used - 1 ? 0 : k];
    };
    taps[static_cast<std::size_t>(m)] = 2.0 * fc / fs * w(0);
    for (int32_t i = 1; i <= half; ++i) {
        const double v = std::sin(2.0 * std::numbers::pi * fc / fs * i) / (std::numbers::pi * i);
        taps[static_cast<std::size_t>(m + i)] = v * w(i);
        taps[static_cast<std::size_t>(m - i)] = v * w(-i);
    }
}

void KLinearPhaseCrossover::DesignWindowedSinc(int32_t bands, const double* splits, double sampleRate,
                                               int32_t kernelSize, bool hybrid) {
    if (bands < 2) {
        bands_ = std::max(bands, 0);
        return;
    }
    SetBandCountInternal(std::min(bands, KCrossover::kMaxBands));
    const int32_t a = std::max(kernelSize, 4);
    kernelSize_ = a;
    const int32_t h = a / 2;
    const int32_t quarter = a / 4;
    const int32_t splitsCount = bands_ - 1;
    // Low-pass j over h + 1 taps, centred on h / 2 = a / 4.
    if (static_cast<int32_t>(lowPass_.size()) < splitsCount) lowPass_.resize(static_cast<std::size_t>(splitsCount));
    auto& lowPass = lowPass_;
    for (int32_t j = 0; j < splitsCount; ++j) {
        const auto fc = static_cast<double>(static_cast<float>(splits[j]));
        const auto fs = static_cast<double>(static_cast<float>(sampleRate));
        int32_t used = h | 1;
        if (hybrid) used = std::min(used, HybridTaps(fs, fc));
        while (static_cast<int32_t>(windows_.size()) <= j) windows_.push_back(std::make_unique<SignalWindow>());
        DesignLowPass(lowPass[static_cast<std::size_t>(j)], *windows_[static_cast<std::size_t>(j)], fc, fs, h, used);
    }
    // Every band kernel has a + 1 taps centred on a / 2.
    std::vector<double>& kernel = kernel_;
    // Band 0: the lowest low-pass, moved to the common centre.
    kernel.assign(static_cast<std::size_t>(a + 1), 0.0);
    for (int32_t i = 0; i <= h; ++i)
        kernel[static_cast<std::size_t>(quarter + i)] = lowPass[0][static_cast<std::size_t>(i)];
    Prepare(0, kernel);
    // Top band: 1 minus the highest low-pass.
    kernel.assign(static_cast<std::size_t>(a + 1), 0.0);
    const auto& top = lowPass[static_cast<std::size_t>(splitsCount - 1)];
    for (int32_t i = 0; i <= h; ++i) kernel[static_cast<std::size_t>(quarter + i)] = -top[static_cast<std::size_t>(i)];
    kernel[static_cast<std::size_t>(h)] += 1.0;
    Prepare(bands_ - 1, kernel);
    // Middle band k: LP_k convolved with (1 - LP_(k-1)), by FFT of size 2 a.
    if (bands_ > 2) {
        const int32_t n = 2 * a;
        transform_.SetSize(n);
        std::vector<float>& x = x_;
        std::vector<float>& y = y_;
        x.resize(static_cast<std::size_t>(n));
        y.resize(static_cast<std::size_t>(n));
        for (int32_t k = 1; k <= bands_ - 2; ++k) {
            std::fill(x.begin(), x.end(), 0.0f);
            std::fill(y.begin(), y.end(), 0.0f);
            const auto& lp = lowPass[static_cast<std::size_t>(k)];
            const auto& below = lowPass[static_cast<std::size_t>(k - 1)];
            for (int32_t i = 0; i <= h; ++i) {
                x[static_cast<std::size_t>(i)] = static_cast<float>(lp[static_cast<std::size_t>(i)]);
                y[static_cast<std::size_t>(i)] = static_cast<float>(-below[static_cast<std::size_t>(i)]);
            }
            y[static_cast<std::size_t>(h / 2)] += 1.0f;
            transform_.Forward(x.data());
            transform_.Forward(y.data());
            MultiplyPackedSpectra(y.data(), x.data(), n);
            transform_.Inverse(x.data());
            kernel.assign(static_cast<std::size_t>(a + 1), 0.0);
            for (int32_t i = 0; i <= a; ++i) kernel[static_cast<std::size_t>(i)] = x[static_cast<std::size_t>(i)];
            Prepare(k, kernel);
        }
    }
}

void KLinearPhaseCrossover::Process(KLinearPhaseState& state, int32_t band, const float* in, float* out, int32_t n) {
    if (band < 0 || band >= bands_) return;
    if (state.BandCount() != bands_) state.SetBandCount(bands_);
    convolvers_[static_cast<std::size_t>(band)]->Process(state.Band(band), in, out, n);
}
