#include "dsp/spectral/frames/SignalWindow.h"

#include "core/errors/KException.h"
#include "platform/vector/KVec.h"

#include <cmath>
#include <numbers>

namespace {

constexpr double kPi = std::numbers::pi;

// The symmetric shapes the vector library supplies for Hann, Blackman and
// Bartlett reject lengths below 3 and leave their data alone, so those three
// types are all ones there.
double Hann(int n, double d) { return 0.5 - 0.5 * std::cos(2.0 * kPi * n / d); }

double Blackman(int n, double d) {
    const double alpha = -0.16;
    return (alpha + 1.0) / 2.0 - 0.5 * std::cos(2.0 * kPi * n / d) - (alpha / 2.0) * std::cos(4.0 * kPi * n / d);
}

double Bartlett(int n, double d) { return 1.0 - std::fabs(2.0 * n / d - 1.0); }

}  // namespace

double BesselI0(double x) {
    const double h = x / 2.0;
    double sum = 1.0;
    double term = 1.0;
    for (int k = 1; k <= 24; ++k) {
        term = term * h / k;
        const double square = term * term;
        sum += square;
        if (1e-8 * sum - square > 0.0) { return sum; }
    }
    term = term * h / 25.0;
    return sum + term * term;
}

const char* SignalWindow::TypeName(std::uint32_t type) {
    static const char* const kNames[kTypeCount] = {"Rectangular", "Hamming",  "Hann",  "Blackman", "Cosine",
                                                   "Lanczos",     "Bartlett", "Gauss", "Kaiser"};
    return type < kTypeCount ? kNames[type] : nullptr;
}

double SignalWindow::KaiserBeta(double attenuation) {
    return attenuation < 20.0 ? 0.0 : 0.1102 * attenuation - 0.95874;
}

void SignalWindow::Free() {
    samples_.Free();
    size_ = 0;
    sum_ = 0.0f;
    sumOfSquares_ = 0.0f;
}

void SignalWindow::Update(int size, std::uint32_t type, bool complementary) {
    if (type != type_ || static_cast<std::uint32_t>(size) != size_) { Generate(size, type, complementary); }
}

void SignalWindow::Generate(int size, std::uint32_t type, bool complementary) {
    // Rejected before anything is stored, so the window keeps its last valid
    // state and a later Update with the same arguments tries again.
    if (type >= kTypeCount) { throw KException("Unknown signal window type.", KException::General); }
    sum_ = 0.0f;
    type_ = type;
    size_ = static_cast<std::uint32_t>(size);
    samples_.SetCount(size);
    if (size < 1) {
        sumOfSquares_ = 0.0f;
        return;
    }

    const int n = size;
    const double d = n - 1;
    float* w = samples_.Data();
    // Shapes that divide by N - 1 are undefined for one sample: give 1.
    const bool single = n == 1;
    switch (type) {
    case kRectangular: KVec::Set(1.0f, w, n); break;
    case kHamming:
        for (int i = 0; i < n; ++i) {
            w[i] = single ? 1.0f : static_cast<float>(0.53836 - 0.46164 * std::cos(2.0 * kPi * i / d));
        }
        break;
    case kHann:
    case kBlackman:
    case kBartlett:
        for (int i = 0; i < n; ++i) {
            double v = 1.0;
            if (n >= 3) { v = type == kHann ? Hann(i, d) : type == kBlackman ? Blackman(i, d) : Bartlett(i, d); }
            w[i] = static_cast<float>(v);
        }
        break;
    case kCosine:
        for (int i = 0; i < n; ++i) { w[i] = single ? 1.0f : static_cast<float>(std::sin(kPi * i / d)); }
        break;
    case kLanczos:
        for (int i = 0; i < n; ++i) {
            const double x = single ? 0.0 : 2.0 * i / d - 1.0;
            w[i] = std::fabs(x) < 1e-10 ? 1.0f : static_cast<float>(std::sin(x) / x);
        }
        break;
    case kGauss:
        for (int i = 0; i < n; ++i) {
            const double x = single ? 0.0 : 5.0 * (i - d / 2.0) / d;
            w[i] = static_cast<float>(std::exp(-x * x / 2.0));
        }
        break;
    case kKaiser: {
        // The periodic form: width N, centre N / 2.
        const double beta = KaiserBeta(kaiserAttenuation_);
        const double norm = BesselI0(beta);
        const double centre = n / 2.0;
        for (int i = 0; i < n; ++i) {
            const double r = 2.0 * (i - centre) / n;
            double u = 1.0 - r * r;
            if (u < 0.0) { u = 0.0; }
            w[i] = static_cast<float>(BesselI0(beta * std::sqrt(u)) / norm);
        }
        break;
    }
    default: break;
    }

    if (complementary) {
        const int half = n / 2;
        for (int i = 0; i < half; ++i) { w[i] = 1.0f - w[i + half]; }
    }

    sum_ = KVec::Sum(w, n);
    sumOfSquares_ = KVec::Dot(w, w, n);
}
