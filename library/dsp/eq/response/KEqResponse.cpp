#include <algorithm>
#include <cmath>
#include <numbers>

#include "core/locks/KLockGuard.h"
#include "core/math/KDecibels.h"
#include "dsp/eq/KEqShapeProcessor.h"
#include "dsp/eq/response/KEqResponseSnapshot.h"
#include "dsp/eq/response/SectionResponse.h"

namespace {

double Magnitude(const KComplex& v) { return std::hypot(v.re, v.im); }

// |product of the section responses| as the product of their magnitudes.
double CascadeMagnitude(const KBiquadFilter* sections, int32_t count, const KComplex& z1, const KComplex& z2) {
    double a = 1.0;
    for (int32_t i = 0; i < count; ++i) a *= SectionMagnitude(sections[i], z1, z2);
    return a;
}

}  // namespace

void KEqResponseSnapshot::SetSampleRate(double rate) {
    sampleRate = rate;
    log10Nyquist = std::log10(rate / 2.0);
}

double GetResponse(const KEqResponseSnapshot& s, double x) {
    if (s.soloBand != nullptr && s.countInUse == 0) return 0.0;
    if (x >= s.log10Nyquist) return -200.0;
    double a = 1.0;
    const bool anyPass = s.highPass || s.lowPass;
    if (s.countInUse <= 0 && !anyPass) return 0.0;
    const double w = 2.0 * std::numbers::pi * std::pow(10.0, x) / s.sampleRate;
    const double cw = std::cos(w);
    const double sw = std::sin(w);
    KComplex z1{1.0, 0.0};
    ComplexDivide(z1, KComplex{cw, sw});
    KComplex z2{1.0, 0.0};
    ComplexDivide(z2, KComplex{cw * cw - sw * sw, 2.0 * sw * cw});
    // The remainder takes the sign of the channel, so a negative channel
    // selects neither switch.
    const int32_t lane = s.channel % 2;
    auto enabled = [lane](const uint8_t* e) { return lane >= 0 && e[lane] != 0; };
    if (s.variant == KEqVariant::Compressor) {
        const int32_t n = std::min<int32_t>(s.countInUse, static_cast<int32_t>(s.copies.size()));
        for (int32_t i = 0; i < n; ++i) {
            const KEqResponseCopy& c = s.copies[static_cast<size_t>(i)];
            if (!enabled(c.channelEnable)) continue;
            const size_t g = c.perChannel ? static_cast<size_t>(s.channel) : 0;
            if (g >= c.groups.size()) continue;
            const KEqFilterGroup& group = c.groups[g];
            a *= CascadeMagnitude(group.sections.data(), group.Count(), z1, z2);
        }
    } else {
        const int32_t n = std::min<int32_t>(s.countInUse, static_cast<int32_t>(s.plainCopies.size()));
        if (s.parallel && s.parallelMode != 0 && n > 0) {
            KComplex sum{0.0, 0.0};
            for (int32_t i = 0; i < n; ++i) {
                const KEqPlainCopy& c = s.plainCopies[static_cast<size_t>(i)];
                const KComplex h = enabled(c.channelEnable) ? SectionResponse(c.filter, z1, z2) : KComplex{1.0, 0.0};
                sum.re += h.re;
                sum.im += h.im;
            }
            a = Magnitude(sum);
            if (s.parallelMode != 2 && n > 0) a /= n;
        } else {
            for (int32_t i = 0; i < n; ++i) {
                const KEqPlainCopy& c = s.plainCopies[static_cast<size_t>(i)];
                if (enabled(c.channelEnable)) a *= SectionMagnitude(c.filter, z1, z2);
            }
        }
    }
    if (s.highPass) a *= CascadeMagnitude(s.highPassSections, s.highPassCount, z1, z2);
    if (s.lowPass) a *= CascadeMagnitude(s.lowPassSections, s.lowPassCount, z1, z2);
    return GainToDecibels(std::max(a, 1e-10));
}

void KEqResponseSnapshot::TakeFrom(KEqShapeProcessor& eq, int32_t drawnChannel, const KEqBand* solo) {
    KLockGuard guard(eq.CascadeLock());
    CopySideChain(eq, drawnChannel, solo);
}

void KEqResponseSnapshot::CopySideChain(KEqShapeProcessor& eq, int32_t drawnChannel, const KEqBand* solo) {
    variant = KEqVariant::SideChain;
    channel = drawnChannel;
    SetSampleRate(eq.sampleRate);
    soloBand = solo;
    parallel = eq.parallel != 0;
    parallelMode = parallel ? eq.mode : 0;
    plainCopies.clear();
    for (int32_t i = 0; i < eq.sectionCount && i < static_cast<int32_t>(eq.sections.size()); ++i) {
        const KEqSection& section = *eq.sections[static_cast<size_t>(i)];
        if (solo != nullptr && section.band != solo) continue;
        KEqPlainCopy& c = plainCopies.emplace_back();
        c.filter = section.filter;
        c.channelEnable[0] = section.channelEnable[0];
        c.channelEnable[1] = section.channelEnable[1];
    }
    countInUse = static_cast<int32_t>(plainCopies.size());
    if (const KEqShapeProcessor::PassFilters* passes = eq.PassesIfMade()) {
        CopyModuleFilters(*passes);
    } else {
        highPass = lowPass = false;
        highPassCount = lowPassCount = 0;
    }
}
