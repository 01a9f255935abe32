// Design of KBiquadFilter sections from type, gain, frequency, rate and Q.
#include <cmath>
#include <numbers>

#include "core/errors/KException.h"

#include "dsp/simd/filters/KBiquadFilter.h"

namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;
constexpr double kGainToA = 0.05756462732485114;  // ln(10) / 40: A = 10^(gain/40)
constexpr double kPiSquared = std::numbers::pi * std::numbers::pi;
constexpr double kEps = 1e-8;

// Complementary first-order pair: k3 = k1 k2 and k1 + k3 = 1.
constexpr double kK1 = 0.8848307453347383;
constexpr double kK2 = 0.13015964383300485;
constexpr double kK3 = 0.11516925466526173;

[[noreturn]] void ThrowInvalidFilterType() {
    throw KException(KString("Invalid filter type."), KException::InvalidArgument);
}

// Root of a positive value, 0 for anything else: the Nyquist-matched peak
// never takes the root of a negative number.
inline double RootPos(double x) { return x > 0.0 ? std::sqrt(x) : 0.0; }

void Store(KBiquadFilter& f, double b0, double b1, double b2, double a0, double a1, double a2) {
    f.c[0] = b0 / a0;
    f.c[1] = -a1 / a0;
    f.c[2] = b1 / a0;
    f.c[3] = -a2 / a0;
    f.c[4] = b2 / a0;
}

// Peaking section whose Nyquist gain follows the analog prototype instead of
// falling back to 0 dB. Every difference that is divided by or rooted is taken
// as an absolute value plus 1e-8.
void DesignPeakAnalog(KBiquadFilter& f, double A) {
    const double W = f.w0;
    const double Q = f.q;
    const double G = A * A;
    const double P = kPiSquared;
    const double W2 = W * W;
    const double d = (W2 - P) * (W2 - P);
    const double R = (d + W2 * P * G / (Q * Q)) / (d + W2 * P / (Q * Q * G));
    const double G1 = RootPos(R);
    const double Rp = R > 0.0 ? R : 0.0;
    const double GB = G1 * G > 0.0 ? G1 * G : 0.0;
    const double G2 = G * G;

    const double t = std::tan(W / 2.0);
    const double F = t * t * RootPos((std::fabs(G2 - Rp) + kEps) / (std::fabs(G2 - 1.0) + kEps));
    const double delta = RootPos((GB - G2) / (1.0 - GB)) * (W / 2.0) / (Q * A);
    const double D = std::tan(delta) * (1.0 + F * RootPos((std::fabs(GB - 1.0) + kEps) / (std::fabs(GB - Rp) + kEps)));
    const double C =
        D * D * (std::fabs(GB - Rp) + kEps) +
        2.0 * F * (RootPos((std::fabs(GB - Rp) + kEps) * (std::fabs(GB - 1.0) + kEps)) - (std::fabs(GB - G1) + kEps));
    const double E =
        2.0 * F * ((std::fabs(G2 - G1) + kEps) - RootPos((std::fabs(G2 - 1.0) + kEps) * (std::fabs(G2 - Rp) + kEps)));
    const double Ka = RootPos((C + E) / (std::fabs(G2 - GB) + kEps));
    const double Kb = RootPos((G2 * C + GB * E) / (std::fabs(G2 - GB) + kEps));

    Store(f, G1 + F + Kb, -2.0 * (G1 - F), G1 + F - Kb, 1.0 + F + Ka, -2.0 * (1.0 - F), 1.0 + F - Ka);
}

}  // namespace

void KBiquadFilter::Design(int typeCode, double gainDb, double frequencyHz, double sampleRateHz, double qValue) {
    type = static_cast<std::uint32_t>(typeCode);
    frequency = frequencyHz;
    sampleRate = sampleRateHz;
    q = qValue;
    w0 = frequencyHz * kTwoPi / sampleRateHz;

    const double e = std::exp(-w0);
    const double s = std::sin(w0);
    const double cw = std::cos(w0);
    switch (type) {
    case 6:
    case 7:
    case 11:
    case 12:
    case 13:
    case 14:
    case 15: {
        changed = 1;
        double c0 = 0.0, c1 = 0.0, c2 = 0.0;
        const double m = 1.0 / (1.0 + s + cw);
        switch (type) {
        case 6:
            c0 = 1.0 - e;
            c1 = e;
            c2 = 0.0;
            break;
        case 7:
            c0 = (1.0 + e) / 2.0;
            c1 = e;
            c2 = -(1.0 + e) / 2.0;
            break;
        case 11:
            c0 = e;
            c1 = e;
            c2 = -1.0;
            break;
        case 12:
            c0 = kK1 * (1.0 - e);
            c1 = e;
            c2 = kK1 * (1.0 - e) * kK2;
            break;
        case 13:
            c0 = kK1 * e + kK3;
            c1 = e;
            c2 = -(kK1 * (1.0 - e) * kK2 + e);
            break;
        case 14:
            c0 = s * m;
            c1 = (1.0 - s + cw) * m;
            c2 = s * m;
            break;
        default:
            c0 = 1.0 - s * m;
            c1 = (1.0 - s + cw) * m;
            c2 = -((1.0 - s + cw) * m + s * m);
            break;
        }
        c[0] = c0;
        c[1] = c1;
        c[2] = c2;
        c[3] = 0.0;
        c[4] = 0.0;
        return;
    }
    default:
        cosW0 = cw;
        alpha = s / (2.0 * qValue);
        gain = gainDb;
        DesignCookbook(std::exp(gainDb * kGainToA));
        return;
    }
}

void KBiquadFilter::DesignCookbook(double A) {
    changed = 1;
    const double cw = cosW0;
    const double al = alpha;
    const double beta = 2.0 * std::sqrt(A) * al;
    switch (type) {
    case 0: Store(*this, 1.0 + al * A, -2.0 * cw, 1.0 - al * A, 1.0 + al / A, -2.0 * cw, 1.0 - al / A); return;
    case 1:
        if (std::fabs(A - 1.0) <= 0.00001) {
            Store(*this, 1.0 + al * A, -2.0 * cw, 1.0 - al * A, 1.0 + al / A, -2.0 * cw, 1.0 - al / A);
        } else {
            DesignPeakAnalog(*this, A);
        }
        return;
    case 2:
        Store(*this, A * ((A + 1.0) - (A - 1.0) * cw + beta), 2.0 * A * ((A - 1.0) - (A + 1.0) * cw),
              A * ((A + 1.0) - (A - 1.0) * cw - beta), (A + 1.0) + (A - 1.0) * cw + beta,
              -2.0 * ((A - 1.0) + (A + 1.0) * cw), (A + 1.0) + (A - 1.0) * cw - beta);
        return;
    case 3:
        Store(*this, A * ((A + 1.0) + (A - 1.0) * cw + beta), -2.0 * A * ((A - 1.0) + (A + 1.0) * cw),
              A * ((A + 1.0) + (A - 1.0) * cw - beta), (A + 1.0) - (A - 1.0) * cw + beta,
              2.0 * ((A - 1.0) - (A + 1.0) * cw), (A + 1.0) - (A - 1.0) * cw - beta);
        return;
    case 4: Store(*this, (1.0 - cw) / 2.0, 1.0 - cw, (1.0 - cw) / 2.0, 1.0 + al, -2.0 * cw, 1.0 - al); return;
    case 5: Store(*this, (1.0 + cw) / 2.0, -(1.0 + cw), (1.0 + cw) / 2.0, 1.0 + al, -2.0 * cw, 1.0 - al); return;
    case 8: Store(*this, al, 0.0, -al, 1.0 + al, -2.0 * cw, 1.0 - al); return;
    case 9: Store(*this, 1.0, -2.0 * cw, 1.0, 1.0 + al, -2.0 * cw, 1.0 - al); return;
    case 10: Store(*this, 1.0 - al, -2.0 * cw, 1.0 + al, 1.0 + al, -2.0 * cw, 1.0 - al); return;
    default: ThrowInvalidFilterType();
    }
}
