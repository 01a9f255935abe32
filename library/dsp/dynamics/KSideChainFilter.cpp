#include "dsp/dynamics/KSideChainFilter.h"

#include <cmath>
#include <cstring>
#include <numbers>

#include "dsp/filters/ReleaseChannelBlocks.h"
#include "dsp/simd/dispatch/SimdKernels.h"
#include "platform/vector/KVec.h"

namespace {

struct FixedBand {
    int type;
    double logFrequency;
    double gain;
    double q;
};
constexpr FixedBand kPrefilterTable[KSideChainFilter::kPrefilterSections] = {
    {5, 1.973123, 0.0, 0.273167},
    {2, 1.347759, -17.494531, 0.457839},
    {0, 3.137128, -3.0, 2.248291},
    {3, 3.805944, 13.152, 0.41},
};

constexpr double kWeightingScale = 1.0049859725991726;

struct AllPassRow {
    double frequency;
    double q;
};
// A1, B1, A2, B2, A3, B3, A4, B4.
constexpr AllPassRow kQuadrature[KSideChainFilter::kAllPassSections] = {
    {11629.519168, 0.089854}, {14284.124297, 0.186869}, {13678.52373, 0.282245}, {16529.744963, 0.106929},
    {10391.091572, 0.365443}, {15265.468762, 0.432385}, {72.411621, 0.289566},   {222.787805, 0.342432},
};
// The rate the table was designed for.
constexpr double kQuadratureRate = 44100.0;

}  // namespace

void DesignQuadratureNetwork(KBiquadFilter* sections, double rate) {
    // The table is a 44.1 kHz design. Each all-pass section is the bilinear
    // image of an analogue all-pass whose pole frequency is the table
    // frequency pre-warped at 44.1 kHz; designing every section at the
    // frequency that maps to the same analogue section at the actual rate
    // keeps the 90-degree band in hertz (50 Hz to 20 kHz) at every rate,
    // where the unchanged coefficients would slide it up with the rate.
    for (int32_t i = 0; i < KSideChainFilter::kAllPassSections; ++i) {
        double f = kQuadrature[i].frequency;
        if (rate != kQuadratureRate) {
            const double analogue =
                kQuadratureRate / std::numbers::pi * std::tan(std::numbers::pi * f / kQuadratureRate);
            f = rate / std::numbers::pi * std::atan(std::numbers::pi * analogue / rate);
        }
        sections[i].Design(10, 0.0, f, rate, kQuadrature[i].q);
    }
}

KSideChainFilter::KSideChainFilter() { ResetSettings(); }

KSideChainFilter::KSideChainFilter(void* newOwner) : KSideChainFilter() { Initialize(newOwner); }

KSideChainFilter::~KSideChainFilter() {
    ReleaseChannelBlocks(allPass);
    ReleaseChannelBlocks(prefilter);
    ReleaseChannelBlocks(weighting);
    ReleaseChannelBlocks(&lowPass, 1);
    ReleaseChannelBlocks(&highPass, 1);
}

void KSideChainFilter::ResetSettings() {
    enabled = 0;
    minimumFrequency = 20.0;
    maximumFrequency = 20000.0;
    resonance = kDefaultResonance;
    highPassQ = 0.5;
    gain = 1.0;
    psychoAcoustic = 0;
    kWeighting = 0;
    threePhase = 0;
    eqEnabled = 0;
}

void KSideChainFilter::Initialize(void* newOwner) {
    ResetSettings();
    owner = newOwner;
    eq.SetBandCount(kEqBands);
    eq.parallel = 0;
    eq.mode = 0;
    if (eq.parameters.bands.empty()) DefineEqBandParameters(eq.parameters, eq, KString());
    ResetEqBands(eq, false);
    sampleRate = 0.0;
}

void KSideChainFilter::SetupPrefilters(double rate) {
    sampleRate = rate;
    if (rate < 1.0) return;
    for (int32_t i = 0; i < kPrefilterSections; ++i) {
        const FixedBand& b = kPrefilterTable[i];
        const double f = std::pow(10.0, b.logFrequency);
        if (f > rate / 2.0) {
            KBiquadFilter& s = prefilter[i];
            s.c[0] = 1.0;
            s.c[1] = s.c[2] = s.c[3] = s.c[4] = 0.0;
            s.changed = 1;
        } else {
            prefilter[i].Design(b.type, b.gain, f, rate, b.q);
        }
    }
    weighting[0].Design(3, 4.0, 1501.5, rate, 0.7072);
    weighting[1].Design(5, 0.0, 38.05, rate, 0.5);
    weighting[1].c[0] *= kWeightingScale;
    weighting[1].c[2] *= kWeightingScale;
    weighting[1].c[4] *= kWeightingScale;
    DesignQuadratureNetwork(allPass, rate);
    eq.sampleRate = rate;
    for (int32_t b = 0; b < eq.BandPointCount(); ++b) eq.Band(b).SnapSmoothed();
    eqChanged = 1;
    SetupBandLimits(rate);
}

void KSideChainFilter::SetupBandLimits(double rate) {
    sampleRate = rate;
    if (!enabled) {
        lowPassActive = 0;
        highPassActive = 0;
        return;
    }
    if (std::fabs(maximumFrequency - 20000.0) < 1.0) {
        lowPassActive = 0;
    } else {
        lowPassActive = maximumFrequency <= 0.499 * rate ? 1 : 0;
        if (lowPassActive) lowPass.Design(4, 0.0, maximumFrequency, rate, resonance);
    }
    if (std::fabs(20.0 - minimumFrequency) < 1.0) {
        highPassActive = 0;
    } else {
        highPassActive = minimumFrequency <= 0.499 * rate ? 1 : 0;
        if (highPassActive) highPass.Design(5, 0.0, minimumFrequency, rate, highPassQ);
    }
}

void KSideChainFilter::ResetChannel(ChannelState& s) {
    std::memset(s.lowPass, 0, sizeof s.lowPass);
    std::memset(s.highPass, 0, sizeof s.highPass);
    if (!s.eq) s.eq = std::make_unique<KEqShapeProcessor::ChannelState>();
    s.eq->Silence();
    std::memset(s.prefilter, 0, sizeof s.prefilter);
    std::memset(s.weighting, 0, sizeof s.weighting);
    std::memset(s.allPass, 0, sizeof s.allPass);
}

bool KSideChainFilter::IsActive() const {
    if (psychoAcoustic || kWeighting || threePhase || lowPassActive || highPassActive || eqEnabled) return true;
    return std::fabs(gain) >= 1e-10;
}

bool KSideChainFilter::IsNeutral() const {
    if (psychoAcoustic || kWeighting || threePhase || lowPassActive || highPassActive || eqEnabled) return false;
    return std::fabs(gain - 1.0) < 1e-10;
}

void KSideChainFilter::Process(ChannelState& s, const float* x, float* y, int32_t n, uint8_t allowThreePhase) {
    if (n <= 0) return;
    const float* current = x;
    if (psychoAcoustic) {
        SimdKernels::IirSection09(prefilter, &s.prefilter[0][0], prefilterCount, current, y, n, 1);
        current = y;
    }
    if (kWeighting) {
        SimdKernels::IirSection09(weighting, &s.weighting[0][0], weightingCount, current, y, n, 1);
        current = y;
    }
    if (lowPassActive) {
        SimdKernels::IirSection02(&lowPass, s.lowPass, current, y, n);
        current = y;
    }
    if (highPassActive) {
        SimdKernels::IirSection02(&highPass, s.highPass, current, y, n);
        current = y;
    }
    if (eqEnabled) {
        if (!s.eq) s.eq = std::make_unique<KEqShapeProcessor::ChannelState>();
        if (eqChanged) {
            if (eq.Redesign()) eqChanged = 0;
        }
        eq.ProcessChannel(0, *s.eq, current, y, n);
        current = y;
    }
    if (allowThreePhase && threePhase) {
        ProcessThreePhase(s, current, y, n);
        current = y;
    }
    if (std::fabs(gain - 1.0) >= 1e-10)
        KVec::MulC(current, static_cast<float>(gain), y, n);
    else
        KVec::Copy(current, y, n);
}

void KSideChainFilter::ProcessThreePhase(ChannelState& s, const float* x, float* y, int32_t n) {
    // The sections carry their state, so chunks of the block give the same
    // result as one pass; the scratch stays on the stack.
    constexpr int32_t kChunk = 1024;
    alignas(32) float a[kChunk];
    alignas(32) float b[kChunk];
    alignas(32) float c[kChunk];
    const float k = 0.70710677f;
    for (int32_t start = 0; start < n; start += kChunk) {
        const int32_t m = n - start < kChunk ? n - start : kChunk;
        const float* in = x + start;
        float* out = y + start;
        SimdKernels::IirSection02(&allPass[1], s.allPass[1], in, b, m);
        for (int32_t i = 3; i < kAllPassSections; i += 2) SimdKernels::IirSection02(&allPass[i], s.allPass[i], b, b, m);
        SimdKernels::IirSection02(&allPass[0], s.allPass[0], in, a, m);
        for (int32_t i = 2; i < kAllPassSections; i += 2) SimdKernels::IirSection02(&allPass[i], s.allPass[i], a, a, m);
        KVec::MulC(a, k, c, m);
        SimdKernels::VectorF32_11(c, b, m, k);
        KVec::Sqr(c, out, m);
        KVec::MulC(a, k, c, m);
        SimdKernels::VectorF32_11(c, b, m, -k);
        KVec::AddProduct(c, c, out, m);
        KVec::AddProduct(a, a, out, m);
        KVec::AddProduct(b, b, out, m);
        KVec::MulCInPlace(0.35355338f, out, m);
    }
}
