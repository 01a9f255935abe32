#include "platform/fft/KRealFFTEngine.h"

#define REAL_FFT_BUILD RealFFTBuilds::base
#include "platform/fft/RealFFTLoops.h"
#undef REAL_FFT_BUILD

#include <cmath>
#include <numbers>

// Layout. The complex transform of n = N/2 points z[t] = x[2t] + i x[2t+1]
// is a chain of stages; a stage of radix p, span m and stride s combines, for
// every offset o < s, the p transforms of length m of the subsequences
// z[o + s q + s p j] (j < m) into the transform of length p m of z[o + s j].
// Between stages the partial transform of offset o, bin b, sits at b * s + o
// (split real / imaginary arrays): each stage reads and writes whole rows of
// offsets, the first stage reads z in its own order and the last (s = 1)
// leaves the bins in order, so no reordering pass is needed. Which buffer a
// value sits in never changes which operations make it.

namespace {

// Radix 4 while four divides what is left, then one radix 2; outer first.
std::vector<int> Radices(std::uint32_t n) {
    std::vector<int> radices;
    for (std::uint32_t left = n; left > 1;) {
        const int p = left % 4 == 0 ? 4 : 2;
        radices.push_back(p);
        left /= static_cast<std::uint32_t>(p);
    }
    return radices;
}

}  // namespace

std::size_t KRealFFTEngine::TableFloats(int order) {
    if (order <= 0) { return 0; }
    const std::uint32_t n = (1u << order) / 2;
    std::size_t floats = n / 2 * 2;  // the split's twiddles
    std::uint32_t stride = 1;
    for (int p : Radices(n)) {
        const std::uint32_t span = n / (stride * static_cast<std::uint32_t>(p));
        floats += static_cast<std::size_t>(p - 1) * 2 * span + PairedTwiddleFloats(p, span, stride);
        stride *= static_cast<std::uint32_t>(p);
    }
    return 2 * floats;
}

std::size_t KRealFFTEngine::PairedTwiddleFloats(int radix, std::uint32_t span, std::uint32_t stride) {
    return radix == 4 && stride == 4 && span % 2 == 0 ? 24 * static_cast<std::size_t>(span) : 0;
}

void KRealFFTEngine::Release() {
    size_ = 0;
    plan_.clear();
    forward_ = Direction{};
    inverse_ = Direction{};
}

void KRealFFTEngine::Setup(int order) {
    Release();
    if (order <= 0) { return; }
    size_ = 1u << order;
    const std::uint32_t n = size_ / 2;
    const std::vector<int> radices = Radices(n);
    std::size_t twiddleFloats = 0;
    std::uint32_t stride = 1;
    std::vector<Stage> outerFirst;
    for (int p : radices) {
        Stage st;
        st.radix = p;
        st.stride = stride;
        st.span = n / (stride * static_cast<std::uint32_t>(p));
        st.twiddleOffset = twiddleFloats;
        twiddleFloats += static_cast<std::size_t>(p - 1) * 2 * st.span;
        st.pairedOffset = twiddleFloats;
        twiddleFloats += PairedTwiddleFloats(p, st.span, st.stride);
        outerFirst.push_back(st);
        stride *= static_cast<std::uint32_t>(p);
    }
    plan_.assign(outerFirst.rbegin(), outerFirst.rend());

    for (int dir = 0; dir < 2; ++dir) {
        const bool inverse = dir == 1;
        Direction& d = inverse ? inverse_ : forward_;
        // The twiddles: e^(-+2 pi i j / n) worked out in double as
        // j * ((1 / n) * -2 pi), rounded to float.
        std::vector<float> baseRe(n);
        std::vector<float> baseIm(n);
        const double step = (1.0 / static_cast<double>(n)) * (-2.0 * std::numbers::pi);
        for (std::uint32_t j = 0; j < n; ++j) {
            double phase = static_cast<double>(j) * step;
            if (inverse) { phase = -phase; }
            baseRe[j] = static_cast<float>(std::cos(phase));
            baseIm[j] = static_cast<float>(std::sin(phase));
        }
        d.twiddles.assign(twiddleFloats, 0.0f);
        for (const Stage& st : plan_) {
            float* tw = d.twiddles.data() + st.twiddleOffset;
            for (int q = 1; q < st.radix; ++q) {
                float* wr = tw + static_cast<std::size_t>(q - 1) * 2 * st.span;
                float* wi = wr + st.span;
                for (std::uint32_t k = 0; k < st.span; ++k) {
                    const std::size_t j = static_cast<std::size_t>(q) * k * st.stride;
                    wr[k] = baseRe[j];
                    wi[k] = baseIm[j];
                }
            }
            if (PairedTwiddleFloats(st.radix, st.span, st.stride) == 0) { continue; }
            // The wide builds pair spans k and k + 4 (within each eight)
            // where the span is a multiple of 8, k and k + 1 elsewhere.
            float* paired = d.twiddles.data() + st.pairedOffset;
            const bool acrossFour = st.span % 8 == 0;
            const std::uint32_t apart = acrossFour ? 4 : 1;
            for (std::uint32_t p = 0; p < st.span / 2; ++p) {
                const std::uint32_t k = acrossFour ? p / 4 * 8 + p % 4 : 2 * p;
                for (std::uint32_t row = 0; row < 6; ++row) {
                    for (std::uint32_t lane = 0; lane < 8; ++lane) {
                        *paired++ = tw[row * st.span + k + (lane < 4 ? 0 : apart)];
                    }
                }
            }
        }
        // The split of the two real halves: e^(-+i pi ((i + 1) / n + 1/2)),
        // halved for the forward, whose bins are half sums.
        const std::uint32_t quarter = n / 2;
        d.superRe.assign(quarter, 0.0f);
        d.superIm.assign(quarter, 0.0f);
        const double reciprocal = 1.0 / static_cast<double>(n);
        const double halfTurn = inverse ? std::numbers::pi : -std::numbers::pi;
        for (std::uint32_t i = 0; i < quarter; ++i) {
            const double phase = (static_cast<double>(i + 1) * reciprocal + 0.5) * halfTurn;
            const double scale = inverse ? 1.0 : 0.5;
            d.superRe[i] = static_cast<float>(scale * std::cos(phase));
            d.superIm[i] = static_cast<float>(scale * std::sin(phase));
        }
        for (const Stage& st : plan_) {
            const bool paired = PairedTwiddleFloats(st.radix, st.span, st.stride) != 0;
            d.stages.push_back({st.radix, st.span, st.stride, d.twiddles.data() + st.twiddleOffset,
                                paired ? d.twiddles.data() + st.pairedOffset : nullptr});
        }
        d.plan = {n, d.stages.data(), static_cast<std::int32_t>(d.stages.size()), d.superRe.data(), d.superIm.data()};
    }
}

void KRealFFTEngine::Forward(const float* x, float* packed, float* work) const {
    ForwardPadded(x, size_, packed, work);
}

void KRealFFTEngine::ForwardPadded(const float* x, std::uint32_t count, float* packed, float* work) const {
    if (size_ < 2) { return; }
    build_->forward(forward_.plan, x, count, packed, work);
}

void KRealFFTEngine::Inverse(const float* packed, float* x, float factor, float* work) const {
    if (size_ < 2) { return; }
    build_->inverse(inverse_.plan, packed, x, factor, work);
}

void KRealFFTEngine::ConvolveBlock(const float* spectrum, const float* x, float factor, float scale, float* tail,
                                   float* out, float* work) const {
    if (size_ < 2) { return; }
    build_->convolveBlock(forward_.plan, inverse_.plan, spectrum, x, factor, scale, tail, out, work);
}

std::size_t KRealFFTEngine::ConvolutionSpectrumFloats(std::uint32_t size) { return 4 * (size / 4 + 1); }

void KRealFFTEngine::LayOutConvolutionSpectrum(const float* packed, std::uint32_t size, float* layout) {
    const std::uint32_t n = size / 2;
    const std::uint32_t middle = n / 2;
    float* lowRe = layout;
    float* lowIm = lowRe + middle + 1;
    float* highRe = lowIm + middle + 1;
    float* highIm = highRe + middle + 1;
    lowRe[0] = packed[0];
    lowIm[0] = packed[1];
    highRe[0] = 0.0f;
    highIm[0] = 0.0f;
    for (std::uint32_t k = 1; k <= middle; ++k) {
        lowRe[k] = packed[2 * k];
        lowIm[k] = packed[2 * k + 1];
        highRe[k] = packed[2 * (n - k)];
        highIm[k] = packed[2 * (n - k) + 1];
    }
}

void KRealFFTEngine::ConvolveStuffedBlock(const KRealFFTEngine& shortEngine, const float* spectrum, const float* x,
                                          float factor, float scale, float* tail, float* out, float* work) const {
    if (size_ < 4 || shortEngine.size_ < 4 || size_ % shortEngine.size_ != 0) { return; }
    build_->convolveStuffedBlock(shortEngine.forward_.plan, inverse_.plan, spectrum, x, size_ / shortEngine.size_,
                                 factor, scale, tail, out, work);
}

void KRealFFTEngine::ConvolveStuffedSamples(const KRealFFTEngine& shortEngine, const float* spectrum, const float* x,
                                            float factor, float scale, float* tail, float* out, float* work) const {
    if (size_ < 4 || shortEngine.size_ < 4 || size_ % shortEngine.size_ != 0) { return; }
    build_->convolveStuffedBlock(shortEngine.forward_.plan, inverse_.plan, spectrum, x, 1, factor, scale, tail, out,
                                 work);
}

void KRealFFTEngine::ConvolveDecimatedBlock(const KRealFFTEngine& shortEngine, const float* spectrum, const float* x,
                                            float factor, float scale, float* tail, float* out, float* work) const {
    if (size_ < 4 || shortEngine.size_ < 4 || size_ % shortEngine.size_ != 0) { return; }
    build_->convolveDecimatedBlock(forward_.plan, shortEngine.inverse_.plan, spectrum, x, factor, scale, tail, out,
                                   work);
}

std::size_t KRealFFTEngine::MultirateWorkFloats(std::uint32_t size, std::uint32_t shortSize) {
    return 3 * static_cast<std::size_t>(size) + 12 * static_cast<std::size_t>(shortSize) + 16;
}

const KRealFFTBuild kBaseRealFFTBuild = {"base",
                                         RealFFTBuilds::base::Forward,
                                         RealFFTBuilds::base::Inverse,
                                         RealFFTBuilds::base::MultiplyPacked,
                                         RealFFTBuilds::base::ConvolveBlock,
                                         RealFFTBuilds::base::ConvolveStuffedBlock,
                                         RealFFTBuilds::base::ConvolveDecimatedBlock};
