#include "files/audio/SampleResampling.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "core/errors/KException.h"
#include "dsp/envelopes/KCurve.h"
#include "dsp/envelopes/KEnvelopeEvaluator.h"
#include "dsp/simd/vector/SampleKernels.h"
#include "dsp/simd/vector/VectorF32Kernels.h"
#include "io/audio/KAudioSample.h"

namespace {

constexpr int32_t kPhases = 128;
constexpr int32_t kHalfTaps = 18;
constexpr int32_t kLookAhead = 19;
constexpr int32_t kBlockFrames = 1024;
constexpr int32_t kReadChunk = 1024;
constexpr double kCutoff = 0.8314723729548406;
constexpr double kWindowBeta = 10.0;

// The kernel at the distances the table is known by; the window between them
// is a Kaiser window with a smooth correction through these points.
struct Knot {
    int32_t entry;
    double value;
};
constexpr Knot kKnots[] = {
    {0, 0.8314723729548406},      {64, 0.6124609274882937},      {128, 0.1586992324220288},
    {256, -0.13174368939679199},  {384, 0.09437042038205042},    {640, 0.021746367042796304},
    {1280, 0.006634270236629583}, {2304, 4.721331043794107e-06},
};

double BesselI0(double x) {
    double sum = 1.0, term = 1.0;
    for (int k = 1; k < 200; ++k) {
        const double h = x / (2.0 * k);
        term *= h * h;
        sum += term;
        if (term < 1e-18 * sum) break;
    }
    return sum;
}

double Sinc(double x) { return x == 0.0 ? kCutoff : std::sin(std::numbers::pi * kCutoff * x) / (std::numbers::pi * x); }

double Kaiser(double x, double length) {
    const double r = x / length;
    return BesselI0(kWindowBeta * std::sqrt(std::max(0.0, 1.0 - r * r))) / BesselI0(kWindowBeta);
}

// Monotone cubic (Fritsch-Carlson) through the points.
template <size_t N>
double Pchip(const std::array<double, N>& xs, const std::array<double, N>& ys, double x) {
    std::array<double, N> slopes{};
    std::array<double, N - 1> h{}, d{};
    for (size_t i = 0; i + 1 < N; ++i) {
        h[i] = xs[i + 1] - xs[i];
        d[i] = (ys[i + 1] - ys[i]) / h[i];
    }
    slopes[0] = d[0];
    slopes[N - 1] = d[N - 2];
    for (size_t i = 1; i + 1 < N; ++i) {
        if (d[i - 1] * d[i] <= 0.0) {
            slopes[i] = 0.0;
        } else {
            const double w1 = 2.0 * h[i] + h[i - 1], w2 = h[i] + 2.0 * h[i - 1];
            slopes[i] = (w1 + w2) / (w1 / d[i - 1] + w2 / d[i]);
        }
    }
    size_t i = 0;
    while (i + 2 < N && x > xs[i + 1]) ++i;
    const double t = (x - xs[i]) / h[i];
    const double t2 = t * t, t3 = t2 * t;
    return (2 * t3 - 3 * t2 + 1) * ys[i] + (t3 - 2 * t2 + t) * h[i] * slopes[i] + (-2 * t3 + 3 * t2) * ys[i + 1] +
           (t3 - t2) * h[i] * slopes[i + 1];
}

std::array<double, kResampleKernelLength> BuildKernel() {
    constexpr size_t kCount = std::size(kKnots) + 1;
    const double length = (kResampleKernelLength - 1) / static_cast<double>(kPhases);
    std::array<double, kCount> xs{}, ys{};
    for (size_t k = 0; k < std::size(kKnots); ++k) {
        const double x = kKnots[k].entry / static_cast<double>(kPhases);
        xs[k] = x;
        ys[k] = kKnots[k].value / (Sinc(x) * Kaiser(x, length));
    }
    xs[kCount - 1] = length;
    ys[kCount - 1] = 0.0;
    std::array<double, kResampleKernelLength> t{};
    for (int32_t n = 0; n < kResampleKernelLength; ++n) {
        const double x = n / static_cast<double>(kPhases);
        t[static_cast<size_t>(n)] = Sinc(x) * Kaiser(x, length) * Pchip(xs, ys, x);
    }
    t[kResampleKernelLength - 1] = 0.0;
    // The taps of phase b use the entries b + 128m and 128 - b + 128m; phases
    // b and 128 - b share them. Each set is scaled so its taps sum to 1,
    // leaving the known entries as they are.
    auto isKnot = [](int32_t n) {
        for (const Knot& k : kKnots) {
            if (k.entry == n) return true;
        }
        return n == kResampleKernelLength - 1;
    };
    for (int32_t b = 0; b <= kPhases / 2; ++b) {
        double fixed = 0.0, free = 0.0;
        auto visit = [&](auto&& f) {
            f(b, 1.0);  // the centre tap
            for (int32_t j = 0; j < kHalfTaps; ++j) {
                f(b + kPhases * (j + 1), 1.0);
                f(kPhases - b + kPhases * j, 1.0);
            }
        };
        visit([&](int32_t n, double) { (isKnot(n) ? fixed : free) += t[static_cast<size_t>(n)]; });
        if (free == 0.0) continue;
        const double scale = (1.0 - fixed) / free;
        // An entry used twice by the phase (b = 0 and b = 64) is scaled once.
        std::array<bool, kResampleKernelLength> done{};
        visit([&](int32_t n, double) {
            if (isKnot(n) || done[static_cast<size_t>(n)]) return;
            done[static_cast<size_t>(n)] = true;
            t[static_cast<size_t>(n)] *= scale;
        });
    }
    for (const Knot& k : kKnots) t[static_cast<size_t>(k.entry)] = k.value;
    return t;
}

inline double Tap(const double* t, double x) {
    const double f = std::floor(x);
    const auto i = static_cast<int32_t>(f);
    return t[i] + (t[i + 1] - t[i]) * (x - f);
}

void ResampleChannelSinc(const float* source, int32_t length, float* out, int32_t newLength, double ratio) {
    const double* t = ResampleKernelTable();
    std::array<float, kHalfTaps + kBlockFrames + kLookAhead> work{};
    double pos = 0.0;
    int32_t i = 0;
    for (int32_t blockStart = 0; blockStart < length && i < newLength; blockStart += kBlockFrames) {
        const int32_t inBlock = std::min(kBlockFrames, length - blockStart);
        const int32_t available = std::min(kBlockFrames + kLookAhead, length - blockStart);
        std::copy_n(source + blockStart, available, work.data() + kHalfTaps);
        std::fill(work.data() + kHalfTaps + available, work.data() + work.size(), 0.0f);
        const float* s = work.data() + kHalfTaps - blockStart;  // s[k] for source frame k
        for (; i < newLength && pos < static_cast<double>(blockStart + inBlock); ++i, pos += ratio) {
            const double k0f = std::floor(pos);
            const auto k0 = static_cast<int32_t>(k0f);
            const double b = (pos - k0f) * kPhases;
            const double d = kPhases - b;
            double acc = static_cast<double>(s[k0]) * Tap(t, b);
            for (int32_t j = 0; j < kHalfTaps; ++j) {
                acc += static_cast<double>(s[k0 - 1 - j]) * Tap(t, b + kPhases * (j + 1));
                acc += static_cast<double>(s[k0 + 1 + j]) * Tap(t, d + kPhases * j);
            }
            out[i] = static_cast<float>(acc);
        }
        // The block's last frames become the next block's history.
        std::copy_n(work.data() + kHalfTaps + inBlock - kHalfTaps, kHalfTaps, work.data());
        if (inBlock < kHalfTaps) break;
    }
}

// The cubic kernel reads four taps, the last one a frame past the position,
// so it stops where the next position would pass length - 2. The outputs
// from there to the last one at or before the final frame (those the
// readable count takes in) are made here, at the kernel's own fixed-point
// positions, with the final frame standing in for the taps past the end
// (as the kernel repeats the first frame before the start).
void CubicReadTail(float* out, int32_t count, const float* source, int32_t length, double start, double step) {
    constexpr double kFixedOne = 4294967296.0;  // 2^32
    const double scaledStart = start * kFixedOne, scaledStep = step * kFixedOne;
    if (count <= 0 || length < 1 || !(scaledStart >= 0.0 && scaledStart < 9.2e18) ||
        !(scaledStep >= 1.0 && scaledStep < 9.2e18))
        return;
    const auto first = static_cast<int64_t>(scaledStart);
    const auto delta = static_cast<int64_t>(scaledStep);
    // The kernel keeps an output while the one after it stays within its
    // limit, length - 2.
    const int64_t room = static_cast<int64_t>(length - 2) * 4294967296LL - first;
    const int64_t covered = room < delta ? 0 : std::min<int64_t>(room / delta, count);
    const int64_t last = length - 1;
    auto tap = [&](int64_t k) { return source[k < 0 ? 0 : (k > last ? last : k)]; };
    for (int64_t i = covered; i < count; ++i) {
        const int64_t position = first + i * delta;
        const int64_t k = position >> 32;
        const float t = static_cast<float>(static_cast<uint32_t>(position)) * (1.0f / 4294967296.0f);
        const float y0 = tap(k - 1), y1 = tap(k), y2 = tap(k + 1), y3 = tap(k + 2);
        out[i] =
            std::fma(t,
                     std::fma(t,
                              std::fma(0.5f, std::fma(t, std::fma(y1 - y2, 3.0f, y3 - y0), -std::fma(y1, 5.0f, y3)),
                                       std::fma(y2, 2.0f, y0)),
                              (y2 - y0) * 0.5f),
                     y1);
    }
}

}  // namespace

const double* ResampleKernelTable() {
    static const std::array<double, kResampleKernelLength> table = BuildKernel();
    return table.data();
}

void WriteScaledChannel(float* destination, const float* values, int32_t count, float gain, bool accumulate) {
    if (accumulate) {
        SimdKernels::MultiplyAddConstant(destination, values, count, gain);
    } else {
        for (int32_t i = 0; i < count; ++i) destination[i] = values[i] * gain;
    }
}

void WriteWeightedChannel(float* destination, const float* values, const float* weights, int32_t count,
                          bool accumulate) {
    if (accumulate) {
        for (int32_t i = 0; i < count; ++i) destination[i] += values[i] * weights[i];
    } else {
        for (int32_t i = 0; i < count; ++i) destination[i] = values[i] * weights[i];
    }
}

double ReadSampleVariableRate(KAudioSample& destination, int32_t destinationOffset, int32_t count,
                              const KAudioSample& source, double position, double step, float gain, float pan,
                              float width, KEnvelopeEvaluator* gainCurve, bool accumulate) {
    if (count > kReadChunk) {
        for (int32_t done = 0; done < count; done += kReadChunk) {
            position = ReadSampleVariableRate(destination, destinationOffset + done, std::min(kReadChunk, count - done),
                                              source, position, step, gain, pan, width, gainCurve, accumulate);
        }
        return position;
    }
    if (count <= 0) return position;
    const int32_t outChannels = destination.GetChannelArrayCount();
    auto zero = [&](int32_t from, int32_t n) {
        if (accumulate || n <= 0) return;
        for (int32_t c = 0; c < outChannels; ++c)
            std::fill_n(destination.GetChannel(c) + destinationOffset + from, n, 0.0f);
    };
    if (position < 0.0) {
        const double before = std::ceil(-position * (1.0 / step));
        const int32_t n = before >= count ? count : static_cast<int32_t>(before);
        zero(0, n);
        position += n * step;
        if (count - n <= 0) return position;
        position = std::max(position, 0.0);
        destinationOffset += n;
        count -= n;
    }
    const int32_t sourceChannels = source.GetChannelArrayCount();
    const double readable =
        (static_cast<double>(static_cast<float>(source.GetLength())) - 1.0 - position) * (1.0 / step);
    const int32_t k = sourceChannels == 0
                          ? 0
                          : static_cast<int32_t>(std::clamp(std::trunc(readable), 0.0, static_cast<double>(count)));
    if (k > 0) {
        std::array<float, kReadChunk> weightStore;
        const float* weights = nullptr;
        if (gainCurve != nullptr) {
            for (int32_t i = 0; i < k; ++i)
                weightStore[static_cast<size_t>(i)] = static_cast<float>(position + i * step);
            KCurve::Evaluate(*gainCurve, weightStore.data(), weightStore.data(), k);
            for (int32_t i = 0; i < k; ++i) weightStore[static_cast<size_t>(i)] *= gain;
            weights = weightStore.data();
            gain = 1.0f;
        }
        std::array<float, kReadChunk> first, second;
        const int32_t limit = source.GetLength() - 2;
        auto read = [&](int32_t c, float* out) {
            SimdKernels::VariableRateCubicRead(out, k, source.GetChannel(c), limit, position, step);
            CubicReadTail(out, k, source.GetChannel(c), source.GetLength(), position, step);
        };
        auto write = [&](float* out, const float* values) {
            if (weights != nullptr)
                WriteWeightedChannel(out, values, weights, k, accumulate);
            else
                WriteScaledChannel(out, values, k, gain, accumulate);
        };
        float* out0 = outChannels > 0 ? destination.GetChannel(0) + destinationOffset : nullptr;
        if (outChannels == 2 && (std::fabs(pan) >= 1e-10f || std::fabs(width - 1.0f) >= 1e-10f)) {
            read(0, first.data());
            const bool mono = sourceChannels == 1;
            if (!mono) read(1, second.data());
            SimdKernels::WidthThenPan(out0, destination.GetChannel(1) + destinationOffset, first.data(),
                                      mono ? first.data() : second.data(), k, gain, pan, mono ? 0.0f : width,
                                      accumulate ? 1 : 0, weights);
        } else if (outChannels == 1) {
            read(0, first.data());
            write(out0, first.data());
        } else if (outChannels == 2) {
            read(0, first.data());
            write(out0, first.data());
            if (sourceChannels >= 2) read(1, first.data());
            write(destination.GetChannel(1) + destinationOffset, first.data());
        } else {
            for (int32_t c = 0; c < outChannels; ++c) {
                read(c % sourceChannels, first.data());
                write(destination.GetChannel(c) + destinationOffset, first.data());
            }
        }
    }
    zero(k, count - k);
    return position + k * step;
}

void Resample(KAudioSample& sample, int32_t newLength, bool highQuality, bool scaleGain) {
    if (newLength == sample.GetLength()) return;
    if (newLength < 0) throw KException(KString("Invalid sample length."), KException::InvalidArgument);
    const double ratio = newLength == 0 ? 0.0 : static_cast<double>(sample.GetLength()) / newLength;
    const float gain = scaleGain ? static_cast<float>(ratio) : 1.0f;
    const int32_t channels = sample.GetChannelArrayCount();
    KAudioSample temp;
    // Cleared, so that outputs no source frame reaches read silence.
    temp.Setup(channels, sample.GetSampleRate(), newLength, true);
    if (highQuality) {
        for (int32_t c = 0; c < channels; ++c) {
            ResampleChannelSinc(sample.GetChannel(c), sample.GetLength(), temp.GetChannel(c), newLength, ratio);
        }
        if (scaleGain && std::fabs(gain - 1.0f) >= 1e-10f) {
            for (int32_t c = 0; c < channels; ++c) {
                float* x = temp.GetChannel(c);
                for (int32_t i = 0; i < newLength; ++i) x[i] *= gain;
            }
        }
    } else if (newLength > 0) {
        ReadSampleVariableRate(temp, 0, newLength, sample, 0.0, ratio, gain, 0.0f, 1.0f, nullptr, false);
    }
    const double rate = sample.GetSampleRate();
    sample.TakeChannels(temp);
    sample.SetSampleRate(rate);
}
