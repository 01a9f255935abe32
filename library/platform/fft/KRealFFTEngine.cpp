#include "platform/fft/KRealFFTEngine.h"

#define REAL_FFT_BUILD RealFFTStages::base
#include "platform/fft/RealFFTStageLoops.h"
#undef REAL_FFT_BUILD

#include <emmintrin.h>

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

inline __m128 Reverse(__m128 v) { return _mm_shuffle_ps(v, v, _MM_SHUFFLE(0, 1, 2, 3)); }

}  // namespace

namespace {

// Radix 4 while four divides what is left, then one radix 2; outer first, as
// the library factors n.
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
        floats += static_cast<std::size_t>(p - 1) * 2 * (n / (stride * static_cast<std::uint32_t>(p)));
        stride *= static_cast<std::uint32_t>(p);
    }
    return 2 * floats;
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
        outerFirst.push_back(st);
        stride *= static_cast<std::uint32_t>(p);
    }
    plan_.assign(outerFirst.rbegin(), outerFirst.rend());

    for (int dir = 0; dir < 2; ++dir) {
        const bool inverse = dir == 1;
        Direction& d = inverse ? inverse_ : forward_;
        // The library's twiddles: e^(-+2 pi i j / n) worked out in double as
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
        }
        // The split of the two real halves: e^(-+i pi ((i + 1) / n + 1/2)).
        const std::uint32_t quarter = n / 2;
        d.superRe.assign(quarter, 0.0f);
        d.superIm.assign(quarter, 0.0f);
        const double reciprocal = 1.0 / static_cast<double>(n);
        const double halfTurn = inverse ? std::numbers::pi : -std::numbers::pi;
        for (std::uint32_t i = 0; i < quarter; ++i) {
            const double phase = (static_cast<double>(i + 1) * reciprocal + 0.5) * halfTurn;
            d.superRe[i] = static_cast<float>(std::cos(phase));
            d.superIm[i] = static_cast<float>(std::sin(phase));
        }
        for (const Stage& st : plan_) {
            d.stages.push_back({st.radix, st.span, st.stride, d.twiddles.data() + st.twiddleOffset});
        }
    }
}

void KRealFFTEngine::RunStages(const Direction& direction, bool inverse, float* work, float*& outRe,
                               float*& outIm) const {
    const std::uint32_t n = size_ / 2;
    const auto count = static_cast<std::int32_t>(direction.stages.size());
    build_->run(direction.stages.data(), count, inverse, work, work + n, work + 2 * n, work + 3 * n);
    outRe = count % 2 == 0 ? work : work + 2 * n;
    outIm = outRe + n;
}

void KRealFFTEngine::Forward(const float* x, float* packed, float* work) const {
    ForwardPadded(x, size_, packed, work);
}

void KRealFFTEngine::ForwardPadded(const float* x, std::uint32_t count, float* packed, float* work) const {
    if (size_ < 2) { return; }
    const std::uint32_t n = size_ / 2;
    float* re = work;
    float* im = work + n;
    // The samples from count on are zeros (+0, as a zero-filled buffer holds).
    const std::uint32_t pairs = count >= size_ ? n : count / 2;
    std::uint32_t t = 0;
    for (; t + 4 <= pairs; t += 4) {
        const __m128 lo = _mm_loadu_ps(x + 2 * t);
        const __m128 hi = _mm_loadu_ps(x + 2 * t + 4);
        _mm_storeu_ps(re + t, _mm_shuffle_ps(lo, hi, _MM_SHUFFLE(2, 0, 2, 0)));
        _mm_storeu_ps(im + t, _mm_shuffle_ps(lo, hi, _MM_SHUFFLE(3, 1, 3, 1)));
    }
    for (; t < pairs; ++t) {
        re[t] = x[2 * t];
        im[t] = x[2 * t + 1];
    }
    if (t < n && count < size_ && count % 2 == 1) {
        re[t] = x[2 * t];
        im[t] = 0.0f;
        ++t;
    }
    const __m128 zero = _mm_setzero_ps();
    for (; t + 4 <= n; t += 4) {
        _mm_storeu_ps(re + t, zero);
        _mm_storeu_ps(im + t, zero);
    }
    for (; t < n; ++t) {
        re[t] = 0.0f;
        im[t] = 0.0f;
    }
    float* zr = nullptr;
    float* zi = nullptr;
    RunStages(forward_, false, work, zr, zi);

    // Bins k and n - k come from z[k] and z[n - k]. The middle bin (k = n/2)
    // is its own partner: the library writes it twice and keeps the second
    // (the n - k) form.
    const float* sr = forward_.superRe.data();
    const float* sj = forward_.superIm.data();
    const float dc = zr[0];
    const float odd = zi[0];
    const std::uint32_t middle = n / 2;
    const __m128 half4 = _mm_set1_ps(0.5f);
    std::uint32_t k = 1;
    for (; k + 4 <= middle; k += 4) {
        const __m128 ar = _mm_loadu_ps(zr + k);
        const __m128 ai = _mm_loadu_ps(zi + k);
        const __m128 br = Reverse(_mm_loadu_ps(zr + n - k - 3));
        const __m128 bi = Reverse(_mm_loadu_ps(zi + n - k - 3));
        const __m128 tr = _mm_loadu_ps(sr + k - 1);
        const __m128 ti = _mm_loadu_ps(sj + k - 1);
        const __m128 f2r = _mm_sub_ps(ar, br);
        const __m128 f1r = _mm_add_ps(ar, br);
        const __m128 f2i = _mm_add_ps(ai, bi);
        const __m128 f1i = _mm_sub_ps(ai, bi);
        const __m128 nf1i = _mm_sub_ps(bi, ai);
        const __m128 twi = _mm_add_ps(_mm_mul_ps(f2i, tr), _mm_mul_ps(f2r, ti));
        const __m128 lowR = _mm_mul_ps(_mm_sub_ps(_mm_add_ps(f1r, _mm_mul_ps(f2r, tr)), _mm_mul_ps(f2i, ti)), half4);
        const __m128 lowI = _mm_mul_ps(_mm_add_ps(f1i, twi), half4);
        const __m128 highR =
            Reverse(_mm_mul_ps(_mm_sub_ps(_mm_add_ps(f1r, _mm_mul_ps(f2i, ti)), _mm_mul_ps(f2r, tr)), half4));
        const __m128 highI = Reverse(_mm_mul_ps(_mm_add_ps(nf1i, twi), half4));
        _mm_storeu_ps(packed + 2 * k, _mm_unpacklo_ps(lowR, lowI));
        _mm_storeu_ps(packed + 2 * k + 4, _mm_unpackhi_ps(lowR, lowI));
        _mm_storeu_ps(packed + 2 * (n - k - 3), _mm_unpacklo_ps(highR, highI));
        _mm_storeu_ps(packed + 2 * (n - k - 3) + 4, _mm_unpackhi_ps(highR, highI));
    }
    for (; k <= middle && k >= 1; ++k) {
        const float ar = zr[k], ai = zi[k];
        const float br = zr[n - k], bi = zi[n - k];
        const float tr = sr[k - 1], ti = sj[k - 1];
        const float f2r = ar - br;
        const float f1r = ar + br;
        const float f2i = ai + bi;
        const float f1i = ai - bi;
        const float nf1i = bi - ai;
        const float twi = f2i * tr + f2r * ti;
        if (k != n - k) {
            packed[2 * k] = ((f1r + f2r * tr) - f2i * ti) * 0.5f;
            packed[2 * k + 1] = (f1i + twi) * 0.5f;
        }
        packed[2 * (n - k)] = ((f1r + f2i * ti) - f2r * tr) * 0.5f;
        packed[2 * (n - k) + 1] = (nf1i + twi) * 0.5f;
    }
    packed[0] = dc + odd;
    packed[1] = dc - odd;
}

void KRealFFTEngine::Inverse(const float* packed, float* x, float factor, float* work) const {
    if (size_ < 2) { return; }
    const std::uint32_t n = size_ / 2;
    float* re = work;
    float* im = work + n;
    const float* sr = inverse_.superRe.data();
    const float* sj = inverse_.superIm.data();
    const std::uint32_t middle = n / 2;
    re[0] = packed[0] + packed[1];
    im[0] = packed[0] - packed[1];
    std::uint32_t k = 1;
    for (; k + 4 <= middle; k += 4) {
        const __m128 l0 = _mm_loadu_ps(packed + 2 * k);
        const __m128 l1 = _mm_loadu_ps(packed + 2 * k + 4);
        const __m128 h0 = _mm_loadu_ps(packed + 2 * (n - k - 3));
        const __m128 h1 = _mm_loadu_ps(packed + 2 * (n - k - 3) + 4);
        const __m128 ar = _mm_shuffle_ps(l0, l1, _MM_SHUFFLE(2, 0, 2, 0));
        const __m128 ai = _mm_shuffle_ps(l0, l1, _MM_SHUFFLE(3, 1, 3, 1));
        const __m128 br = Reverse(_mm_shuffle_ps(h0, h1, _MM_SHUFFLE(2, 0, 2, 0)));
        const __m128 bi = Reverse(_mm_shuffle_ps(h0, h1, _MM_SHUFFLE(3, 1, 3, 1)));
        const __m128 tr = _mm_loadu_ps(sr + k - 1);
        const __m128 ti = _mm_loadu_ps(sj + k - 1);
        const __m128 fekr = _mm_add_ps(ar, br);
        const __m128 tmpr = _mm_sub_ps(ar, br);
        const __m128 tmpi = _mm_add_ps(ai, bi);
        const __m128 feki = _mm_sub_ps(ai, bi);
        const __m128 nfeki = _mm_sub_ps(bi, ai);
        const __m128 foki = _mm_add_ps(_mm_mul_ps(tmpi, tr), _mm_mul_ps(tmpr, ti));
        _mm_storeu_ps(re + k, _mm_sub_ps(_mm_add_ps(fekr, _mm_mul_ps(tmpr, tr)), _mm_mul_ps(tmpi, ti)));
        _mm_storeu_ps(im + k, _mm_add_ps(feki, foki));
        _mm_storeu_ps(re + n - k - 3,
                      Reverse(_mm_sub_ps(_mm_add_ps(fekr, _mm_mul_ps(tmpi, ti)), _mm_mul_ps(tmpr, tr))));
        _mm_storeu_ps(im + n - k - 3, Reverse(_mm_add_ps(nfeki, foki)));
    }
    for (; k <= middle && k >= 1; ++k) {
        const float ar = packed[2 * k], ai = packed[2 * k + 1];
        const float br = packed[2 * (n - k)], bi = packed[2 * (n - k) + 1];
        const float tr = sr[k - 1], ti = sj[k - 1];
        const float fekr = ar + br;
        const float tmpr = ar - br;
        const float tmpi = ai + bi;
        const float feki = ai - bi;
        const float nfeki = bi - ai;
        const float foki = tmpi * tr + tmpr * ti;
        if (k != n - k) {
            re[k] = (fekr + tmpr * tr) - tmpi * ti;
            im[k] = feki + foki;
        }
        re[n - k] = (fekr + tmpi * ti) - tmpr * tr;
        im[n - k] = nfeki + foki;
    }
    float* zr = nullptr;
    float* zi = nullptr;
    RunStages(inverse_, true, work, zr, zi);
    std::uint32_t t = 0;
    const bool scale = factor != 1.0f;
    const __m128 f = _mm_set1_ps(factor);
    for (; t + 4 <= n; t += 4) {
        __m128 a = _mm_loadu_ps(zr + t);
        __m128 b = _mm_loadu_ps(zi + t);
        if (scale) {
            a = _mm_mul_ps(a, f);
            b = _mm_mul_ps(b, f);
        }
        _mm_storeu_ps(x + 2 * t, _mm_unpacklo_ps(a, b));
        _mm_storeu_ps(x + 2 * t + 4, _mm_unpackhi_ps(a, b));
    }
    for (; t < n; ++t) {
        x[2 * t] = scale ? zr[t] * factor : zr[t];
        x[2 * t + 1] = scale ? zi[t] * factor : zi[t];
    }
}

const KRealFFTStageBuild kBaseRealFFTStageBuild = {"base", RealFFTStages::base::RunStages};
