#include "dsp/eq/design/KEqFilterDesign.h"

#include <algorithm>
#include <cmath>

#include "core/math/KDecibels.h"
#include "dsp/eq/design/KButterworthTable.h"
#include "dsp/eq/response/SectionResponse.h"

namespace KEqFilterDesign {

namespace {

constexpr double kSqrtHalf = 0.7071067811865476;
// Octave counts of the slope designs; a frequency of 0 or infinity would
// otherwise never reach its end.
constexpr int32_t kMaxOctaves = 64;

bool CarriesGain(int32_t biquadType) { return biquadType >= 0 && biquadType <= 3; }

// The edges of the band designs: f / m and f m, m = 8^w + 0.1, below Nyquist.
void BandEdges(double f, double fs, double w, double& lo, double& hi) {
    const double m = std::exp(w * std::log(8.0)) + 0.1;
    lo = std::min(f / m, fs / 2.0 - 1.0);
    hi = std::min(fs / 2.0 - 1.0, f * m);
}

double Square(double v) { return v * v; }

// 20 log10 |H| of the group at angular frequency w.
double GroupGainDb(const KEqFilterGroup& group, double w) {
    KComplex z1{1.0, 0.0};
    ComplexDivide(z1, KComplex{std::cos(w), std::sin(w)});
    KComplex z2{1.0, 0.0};
    ComplexDivide(z2, KComplex{std::cos(2.0 * w), std::sin(2.0 * w)});
    KComplex h{1.0, 0.0};
    for (const KBiquadFilter& s : group.sections) h = ComplexMultiply(h, SectionResponse(s, z1, z2));
    return 20.0 * std::log10(std::hypot(h.re, h.im));
}

void OctaveSlope(KEqFilterGroup& group, bool low, double g, double f, double fs) {
    double f0 = f;
    int32_t n = 1;
    double level;
    int32_t type;
    if (low) {
        while (f0 > 10.0 && n < kMaxOctaves) {
            f0 *= 0.5;
            ++n;
        }
        level = std::log2(f) - 3.8219280948873626;
        type = 2;
    } else {
        const double limit = std::min(fs / 2.0, 44000.0);
        n = 0;
        double x = f;
        do {
            x *= 2.0;
            ++n;
        } while (x < limit && n < kMaxOctaves);
        if (n == 1) {
            AppendSection(group, 3, g, f, fs, kSqrtHalf, 1.0);
            return;
        }
        level = 14.787712379549449 - std::log2(f);
        type = 3;
    }
    const double gs = g / level;
    DesignOctaveShelves(group, type, gs, 1.0 / level, f0, fs, n);
    const bool correct = low ? f < 40.0 : f > 10000.0;
    if (!correct) return;
    const double w = (low ? 125.66370614359172 : 125663.70614359173) / fs;
    const double d = GroupGainDb(group, w);
    if (std::fabs(d) >= 1e-10) DesignOctaveShelves(group, type, gs * g / d, gs / d, f0, fs, n);
}

// H - 1: b0 - 1, b1 - a1, b2 - a2 in the stored order.
void SubtractOne(KBiquadFilter& s) {
    s.c[0] -= 1.0;
    s.c[2] += s.c[1];
    s.c[4] += s.c[3];
}

void ScaleNumerator(KEqFilterGroup& group, double a) {
    if (group.sections.empty()) return;
    KBiquadFilter& s = group.sections.front();
    s.c[0] *= a;
    s.c[2] *= a;
    s.c[4] *= a;
}

}  // namespace

void AppendSection(KEqFilterGroup& group, int32_t biquadType, double gainDb, double frequency, double sampleRate,
                   double q, double weight) {
    group.sections.emplace_back();
    group.sections.back().Design(biquadType, gainDb, frequency, sampleRate, q);
    group.weights.push_back(weight);
}

void DesignButterworthCascade(KEqFilterGroup& group, int32_t biquadType, double gainDb, double frequency,
                              double sampleRate, int32_t row, double weight) {
    const int32_t r = ButterworthRow(row);
    const int32_t n = r + 1;
    const bool gain = CarriesGain(biquadType);
    for (int32_t j = 0; j < n; ++j) {
        const double w = gain && j == 0 ? weight / n : 0.0;
        AppendSection(group, biquadType, gain ? gainDb / n : 0.0, frequency, sampleRate, ButterworthQ(r, j), w);
    }
}

void DesignResonantCascade(KEqFilterGroup& group, int32_t biquadType, double gainDb, double frequency,
                           double sampleRate, double q, int32_t row, double weight) {
    const int32_t r = ButterworthRow(row);
    for (int32_t j = 0; j <= r; ++j) {
        const double sectionQ = j == 0 ? ButterworthQ(r, 0) * q * 1.41421356234619 : ButterworthQ(r, j);
        AppendSection(group, biquadType, gainDb, frequency, sampleRate, sectionQ, j == 0 ? weight : 0.0);
    }
}

void DesignSlope(KEqFilterGroup& group, int32_t biquadType, double gainDb, double frequency, double sampleRate,
                 double slope, double weight) {
    const double s = slope > kMaxSlope ? kMaxSlope : slope;
    const double whole = std::trunc(s);
    // Slopes of 0 and below give one section whatever their size.
    const int32_t n = whole > 0.0 ? static_cast<int32_t>(whole) : 0;
    const double fr = std::isfinite(whole) ? s - whole : 0.0;
    if (n <= 0) {
        AppendSection(group, biquadType, gainDb, frequency, sampleRate, 0.38 + 0.32710678118654757 * fr, weight);
    } else if (n <= 9 && CarriesGain(biquadType) && std::fabs(s - std::nearbyint(s)) > 1e-5) {
        DesignButterworthCascade(group, biquadType, gainDb * (1.0 - fr), frequency, sampleRate, n - 1,
                                 weight * (1.0 - fr));
        DesignButterworthCascade(group, biquadType, gainDb * fr, frequency, sampleRate, n, weight * fr);
    } else {
        DesignButterworthCascade(group, biquadType, gainDb, frequency, sampleRate, n - 1, weight);
    }
}

void DesignOctaveShelves(KEqFilterGroup& group, int32_t shelfType, double sectionGain, double firstWeight,
                         double startFrequency, double sampleRate, int32_t count) {
    group.Clear();
    if (count <= 0) return;
    AppendSection(group, shelfType, sectionGain, startFrequency, sampleRate, kSqrtHalf, firstWeight);
    for (int32_t k = 1; k < count; ++k) {
        const double f = startFrequency * std::ldexp(1.0, k);
        if (f >= sampleRate / 2.0) break;
        AppendSection(group, shelfType, sectionGain, f, sampleRate, kSqrtHalf, 0.0);
    }
}

void DesignPrototype(KEqFilterGroup& group, int32_t designType, double g, double f, double fs, double q, double w,
                     double order) {
    group.designType = designType;
    group.Clear();
    switch (designType) {
    case 0: AppendSection(group, 0, g, f, fs, q, 1.0); break;
    case 1: AppendSection(group, 1, g, f, fs, q, 1.0); break;
    case 11: AppendSection(group, 2, g, f, fs, q, 1.0); break;
    case 12: AppendSection(group, 3, g, f, fs, q, 1.0); break;
    case 15: AppendSection(group, 8, g, f, fs, q, 1.0); break;
    case 16: AppendSection(group, 9, g, f, fs, q, 1.0); break;
    case 2:
    case 3: {
        const double s = designType == 2 ? 10.0 * Square(1.0 - 0.7 * std::sqrt(w)) : order;
        double lo;
        double hi;
        BandEdges(f, fs, w, lo, hi);
        DesignSlope(group, 3, g, lo, fs, s, 1.0);
        DesignSlope(group, 3, -g, hi, fs, s, -1.0);
        break;
    }
    case 4: DesignSlope(group, 2, g, f, fs, 10.0 * Square(1.0 - w), 1.0); break;
    case 5: DesignSlope(group, 3, g, f, fs, 10.0 * Square(1.0 - w), 1.0); break;
    case 6: OctaveSlope(group, true, g, f, fs); break;
    case 7: OctaveSlope(group, false, g, f, fs); break;
    case 8: DesignSlope(group, 4, 0.0, f, fs, 10.0 * Square(1.0 - w), 1.0); break;
    case 9: DesignSlope(group, 5, 0.0, f, fs, 10.0 * Square(1.0 - w), 1.0); break;
    case 10: {
        double lo;
        double hi;
        BandEdges(f, fs, w, lo, hi);
        DesignSlope(group, 5, 0.0, lo, fs, order, 1.0);
        DesignSlope(group, 4, 0.0, hi, fs, order, 1.0);
        break;
    }
    case 13:
    case 14:
    case 17: {
        const int32_t biquad = designType == 13 ? 4 : (designType == 14 ? 5 : 10);
        const double rounded = std::nearbyint(order);
        const int32_t row = rounded >= 0.0 && rounded <= 9.0 ? static_cast<int32_t>(rounded) : (rounded > 9.0 ? 9 : 0);
        DesignResonantCascade(group, biquad, g, f, fs, q, row, 1.0);
        break;
    }
    default: break;
    }
    if (!group.weights.empty() && group.weights.front() < 0.0) group.weights.front() = 1.0;
}

void DesignContribution(KEqFilterGroup& group, int32_t designType, double g, double f, double fs, double q, double w,
                        double order, bool complement) {
    group.designType = designType;
    group.Clear();
    const double a = DecibelsToGain(g);
    switch (designType) {
    case 0:
    case 1:
    case 11:
    case 12: {
        const int32_t biquad = designType <= 1 ? designType : designType - 9;
        const double g2 = std::fabs(g) < 1e-10 ? 6.02059991327 : 20.0 * std::log10(1.0 + a);
        AppendSection(group, biquad, g2, f, fs, q, 1.0);
        SubtractOne(group.sections.front());
        break;
    }
    case 2:
    case 3: {
        const double s = designType == 2 ? 10.0 * Square(1.0 - w) : order;
        double lo;
        double hi;
        BandEdges(f, fs, w, lo, hi);
        DesignSlope(group, 5, 0.0, lo, fs, s, 1.0);
        DesignSlope(group, 4, 0.0, hi, fs, s, 1.0);
        ScaleNumerator(group, a);
        break;
    }
    case 4:
    case 5:
        DesignSlope(group, designType == 4 ? 4 : 5, 0.0, f, fs, 10.0 * Square(1.0 - w), 1.0);
        ScaleNumerator(group, a);
        break;
    case 6: AppendSection(group, 4, 0.0, f, fs, kSqrtHalf, 1.0); break;
    case 7: AppendSection(group, 5, 0.0, f, fs, kSqrtHalf, 1.0); break;
    case 8:
    case 9:
    case 13:
    case 14: {
        int32_t type = designType;
        if (complement) type = designType == 8 ? 9 : (designType == 9 ? 8 : (designType == 13 ? 14 : 13));
        DesignPrototype(group, type, 0.0, f, fs, q, w, order);
        break;
    }
    case 10:
    case 15:
    case 16:
    case 17: DesignPrototype(group, designType, 0.0, f, fs, q, w, order); break;
    default: break;
    }
}

}  // namespace KEqFilterDesign
