// How one band of a detector EQ becomes filter sections: its main section,
// its harmonic copies (peak and shelf types) or repeated sections (pass
// types), and the listen form that passes only what the band changes.
#include <cmath>

#include "dsp/eq/KEqShapeProcessor.h"

namespace {

bool IsPassType(int32_t type) { return type >= 4 && type <= 8; }

int32_t ComplementType(int32_t type) {
    switch (type) {
    case 4: return 5;
    case 5: return 4;
    case 6: return 7;
    case 7: return 6;
    default: return type;  // band-pass stays band-pass
    }
}

}  // namespace

void KEqShapeProcessor::DesignBandSections(KEqBand& band, SectionList& list, int32_t& count, float designDepth) {
    const double fs = sampleRate;
    double f = std::pow(10.0, band.smoothedX) * frequencyScale;
    if (f > fs / 2.0 - 1.0) f = fs / 2.0 - 1.0;
    if (f < 20.0) f = 20.0;
    const double q = 20.0 - 19.95 * std::pow(band.smoothedQ, 0.25);

    double g = band.smoothedGain;
    const double skew = gainSkew;
    if (skew != 0.0) {
        const double t = std::fabs(g) / 24.0;
        double shaped;
        if (skew > 0.0) {
            shaped = t + skew * (t * t * t * t - t);
        } else {
            const double u = 1.0 - t;
            shaped = t + skew * (u * u * u * u - u);
        }
        g = (g < 0.0 ? -24.0 : 24.0) * shaped;
        if (band.smoothedGain == 0.0) g = 0.0;
    }
    const double gain = g * static_cast<double>(designDepth);

    const int32_t type = band.type;
    int32_t n = 0;
    if (type >= 4 && type <= 10)
        n = band.order + 1;
    else if (type >= 0 && type <= 3)
        n = (band.harmonicsMaxCount < 16 ? band.harmonicsMaxCount : 16) + 1;
    if (n < 0) n = 0;

    const bool listen = (autoListen || listening) && listenedBand >= 0;
    int32_t designed = 0;
    auto add = [&](int32_t sectionType, double sectionGain, double frequency, double sectionQ) -> KBiquadFilter& {
        KEqSection& s = *list[static_cast<size_t>(count + designed)];
        s.filter.Design(sectionType, sectionGain, frequency, fs, sectionQ);
        s.channelEnable[0] = band.channelEnable[0];
        s.channelEnable[1] = band.channelEnable[1];
        s.band = &band;
        ++designed;
        return s.filter;
    };

    if (listen) {
        if (type > 10 || type < 0) {
            EnsureSections(list, count);
            return;
        }
        if (!IsPassType(type)) {
            EnsureSections(list, count + 1);
            KBiquadFilter& s = add(type, std::fabs(20.0 * std::log10(1.0 + std::pow(10.0, gain / 20.0))), f, q);
            // H - 1: the numerator becomes b0 - 1, b1 - a1, b2 - a2.
            s.c[0] -= 1.0;
            s.c[2] += s.c[1];
            s.c[4] += s.c[3];
        } else {
            EnsureSections(list, count + n + 1);
            for (int32_t i = 0; i < n; ++i) add(ComplementType(type), std::fabs(gain), f, q);
        }
        count += designed;
        return;
    }

    EnsureSections(list, count + n);
    if (n == 0) return;
    add(type, gain, f, q);
    if (type >= 4) {
        for (int32_t i = 1; i < n; ++i)
            if (band.harmonicItems[i - 1]) add(type, gain, f, q);
    } else {
        const bool linear = band.harmonicsLinear != 0;
        const bool octave = std::fabs(band.harmonicsSemitones - 12.0) < 1e-10;
        const double r = std::pow(2.0, band.harmonicsSemitones / 12.0);
        const bool fold = parallel && mode != 0;
        double hg = gain;
        double hq = q;
        for (int32_t k = 1; k < n; ++k) {
            hg *= band.harmonicsDepth;
            if (std::fabs(hg) < 0.001) break;
            double fk;
            if (linear) {
                fk = octave ? f * static_cast<double>(k + 1) : f * std::pow(static_cast<double>(k + 1), r / 2.0);
                hq = 0.9 * hq + 2.0;
            } else {
                fk = octave ? f * std::ldexp(1.0, k) : f * std::pow(r, static_cast<double>(k));
            }
            if (fold) {
                if (fk >= 22050.0) {
                    const double l = std::log2(fk);
                    fk = std::pow(2.0, 5.0 + (l - std::floor(l)));
                }
                if (std::fabs(fk - f) <= 10.0) break;
            } else if (fk >= fs / 2.0) {
                break;
            }
            if (band.harmonicItems[k - 1]) add(type, hg, fk, hq);
        }
    }
    count += designed;
}
