#include "dsp/dynamics/sidechain/KSideChainFilter.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

#include "dsp/simd/dispatch/SimdKernels.h"
#include "dsp/simd/filters/KBiquadFilter.h"
#include "platform/vector/KVec.h"

// Release of a DSP owner's fixed section sets when the owner is destroyed:
// the pair state each section may hold is freed, last first; the set keeps
// its size.
void ReleaseChannelBlocks(KBiquadFilter* sections, int32_t count) {
    for (int32_t i = count - 1; i >= 0; --i) { sections[i].pairState.reset(); }
}
template <int32_t N>
void ReleaseChannelBlocks(KBiquadFilter (&sections)[N]) {
    ReleaseChannelBlocks(sections, N);
}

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
    ReleaseChannelBlocks(allPass_);
    ReleaseChannelBlocks(prefilter_);
    ReleaseChannelBlocks(weighting_);
    ReleaseChannelBlocks(&lowPass_, 1);
    ReleaseChannelBlocks(&highPass_, 1);
}

void KSideChainFilter::ResetSettings() {
    enabled = false;
    minimumFrequency = 20.0;
    maximumFrequency = 20000.0;
    resonance = kDefaultResonance;
    highPassQ = 0.5;
    gain = 1.0;
    psychoAcoustic = false;
    kWeighting = false;
    threePhase = false;
    eqEnabled = false;
}

void KSideChainFilter::Initialize(void* newOwner) {
    ResetSettings();
    owner_ = newOwner;
    eq_.SetBandCount(kEqBands);
    eq_.parallel = 0;
    eq_.mode = 0;
    ResetEqBands(eq_, false);
    sampleRate_ = 0.0;
}

void KSideChainFilter::SetupPrefilters(double rate) {
    sampleRate_ = rate;
    if (rate < 1.0) return;
    for (int32_t i = 0; i < kPrefilterSections; ++i) {
        const FixedBand& b = kPrefilterTable[i];
        const double f = std::pow(10.0, b.logFrequency);
        if (f > rate / 2.0) {
            KBiquadFilter& s = prefilter_[i];
            s.c[0] = 1.0;
            s.c[1] = s.c[2] = s.c[3] = s.c[4] = 0.0;
            s.changed = 1;
        } else {
            prefilter_[i].Design(b.type, b.gain, f, rate, b.q);
        }
    }
    weighting_[0].Design(3, 4.0, 1501.5, rate, 0.7072);
    weighting_[1].Design(5, 0.0, 38.05, rate, 0.5);
    weighting_[1].c[0] *= kWeightingScale;
    weighting_[1].c[2] *= kWeightingScale;
    weighting_[1].c[4] *= kWeightingScale;
    DesignQuadratureNetwork(allPass_, rate);
    eq_.sampleRate = rate;
    for (int32_t b = 0; b < eq_.BandPointCount(); ++b) eq_.Band(b).SnapSmoothed();
    // The EQ is designed here, into records made here: the first block
    // finds it ready, and a later design in a block makes no record.
    eq_.ReserveSections();
    eqChanged_ = !eq_.Redesign();
    SetupBandLimits(rate);
}

void KSideChainFilter::SetupBandLimits(double rate) {
    sampleRate_ = rate;
    if (!enabled) {
        lowPassActive_ = false;
        highPassActive_ = false;
        return;
    }
    if (std::fabs(maximumFrequency - 20000.0) < 1.0) {
        lowPassActive_ = false;
    } else {
        lowPassActive_ = maximumFrequency <= 0.499 * rate;
        if (lowPassActive_) lowPass_.Design(4, 0.0, maximumFrequency, rate, resonance);
    }
    if (std::fabs(20.0 - minimumFrequency) < 1.0) {
        highPassActive_ = false;
    } else {
        highPassActive_ = minimumFrequency <= 0.499 * rate;
        if (highPassActive_) highPass_.Design(5, 0.0, minimumFrequency, rate, highPassQ);
    }
}

void KSideChainFilter::ResetChannel(ChannelState& s) {
    std::memset(s.lowPass, 0, sizeof s.lowPass);
    std::memset(s.highPass, 0, sizeof s.highPass);
    if (!s.eq) s.eq = std::make_unique<KEqShapeProcessor::ChannelState>();
    eq_.ReserveChannelState(*s.eq);
    s.eq->Silence();
    std::memset(s.prefilter, 0, sizeof s.prefilter);
    std::memset(s.weighting, 0, sizeof s.weighting);
    std::memset(s.allPass, 0, sizeof s.allPass);
}

bool KSideChainFilter::IsActive() const {
    if (psychoAcoustic || kWeighting || threePhase || lowPassActive_ || highPassActive_ || eqEnabled) return true;
    return std::fabs(gain) >= 1e-10;
}

void KSideChainFilter::SilenceActiveStages(ChannelState& f) const {
    if (psychoAcoustic) std::memset(f.prefilter, 0, sizeof f.prefilter);
    if (kWeighting) std::memset(f.weighting, 0, sizeof f.weighting);
    if (lowPassActive_) std::memset(f.lowPass, 0, sizeof f.lowPass);
    if (highPassActive_) std::memset(f.highPass, 0, sizeof f.highPass);
    if (threePhase) std::memset(f.allPass, 0, sizeof f.allPass);
}

void KSideChainFilter::Process(ChannelState& s, const float* x, float* y, int32_t n, uint8_t allowThreePhase) {
    ProcessChannels(&s, &x, &y, 1, n, allowThreePhase);
}

// In line in both roads that run the EQ.
[[gnu::always_inline]] inline void KSideChainFilter::RunEqGroup(ChannelState* s, const float* const* x, float* const* y,
                                                                int32_t m, int32_t n) {
    KEqShapeProcessor::ChannelState* eqStates[kGroup];
    for (int32_t k = 0; k < m; ++k) {
        if (!s[k].eq) s[k].eq = std::make_unique<KEqShapeProcessor::ChannelState>();
        eqStates[k] = s[k].eq.get();
    }
    // Band parameters mark the EQ itself; the mark is taken once per block.
    if (eq_.TakeSettingsChanged()) eqChanged_ = true;
    if (eqChanged_) {
        if (eq_.Redesign()) eqChanged_ = false;
    }
    eq_.ProcessChannels(0, eqStates, x, y, m, n);
}

// Inlined into ProcessChannels: a block of one group sets up one frame.
[[gnu::always_inline]] inline void KSideChainFilter::ProcessGroup(ChannelState* s, const float* const* x,
                                                                  float* const* y, int32_t m, int32_t n,
                                                                  uint8_t allowThreePhase) {
    // Only the first m entries of these tables are ever read: they are
    // filled, not cleared.
    const float* current[kGroup];
    double* sectionStates[kGroup];
    for (int32_t k = 0; k < m; ++k) current[k] = x[k];
    const auto wrote = [&] {
        for (int32_t k = 0; k < m; ++k) current[k] = y[k];
    };
    if (psychoAcoustic) {
        for (int32_t k = 0; k < m; ++k)
            SimdKernels::IirSection09(prefilter_, &s[k].prefilter[0][0], prefilterCount_, current[k], y[k], n, 1);
        wrote();
    }
    if (kWeighting) {
        for (int32_t k = 0; k < m; ++k)
            SimdKernels::IirSection09(weighting_, &s[k].weighting[0][0], weightingCount_, current[k], y[k], n, 1);
        wrote();
    }
    if (lowPassActive_) {
        for (int32_t k = 0; k < m; ++k) sectionStates[k] = s[k].lowPass;
        SimdKernels::IirProcessSectionChannelsF32(&lowPass_, sectionStates, current, y, m, n);
        wrote();
    }
    if (highPassActive_) {
        for (int32_t k = 0; k < m; ++k) sectionStates[k] = s[k].highPass;
        SimdKernels::IirProcessSectionChannelsF32(&highPass_, sectionStates, current, y, m, n);
        wrote();
    }
    if (eqEnabled) {
        RunEqGroup(s, current, y, m, n);
        wrote();
    }
    if (allowThreePhase && threePhase) {
        for (int32_t k = 0; k < m; ++k) ProcessThreePhase(s[k], current[k], y[k], n);
        wrote();
    }
    // At unity gain a stage that wrote the output leaves nothing to copy.
    const bool unity = std::fabs(gain - 1.0) < 1e-10;
    for (int32_t k = 0; k < m; ++k) {
        if (!unity)
            KVec::MulC(current[k], static_cast<float>(gain), y[k], n);
        else if (current[k] != y[k])
            KVec::Copy(current[k], y[k], n);
    }
}

void KSideChainFilter::ProcessChannels(ChannelState* states, const float* const* x, float* const* y, int32_t channels,
                                       int32_t n, uint8_t allowThreePhase) {
    if (n <= 0) return;
    // The EQ alone at unity gain (a follower's filter that only shapes its
    // key): the EQ writes the outputs and no other stage has anything to do.
    const bool otherStage = static_cast<bool>(psychoAcoustic | kWeighting | lowPassActive_ | highPassActive_ |
                                              (allowThreePhase != 0 && threePhase));
    if (eqEnabled && !otherStage && channels <= kGroup && std::fabs(gain - 1.0) < 1e-10) {
        RunEqGroup(states, x, y, channels, n);
        return;
    }
    ProcessGroups(states, x, y, channels, n, allowThreePhase);
}

// Out of line: the stages' tables and saved registers would otherwise be
// set up on every call, also on the EQ's own road above, the usual one.
[[gnu::noinline]] void KSideChainFilter::ProcessGroups(ChannelState* states, const float* const* x, float* const* y,
                                                       int32_t channels, int32_t n, uint8_t allowThreePhase) {
    for (int32_t first = 0; first < channels; first += kGroup)
        ProcessGroup(states + first, x + first, y + first, std::min(kGroup, channels - first), n, allowThreePhase);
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
        SimdKernels::IirSection02(&allPass_[1], s.allPass[1], in, b, m);
        for (int32_t i = 3; i < kAllPassSections; i += 2)
            SimdKernels::IirSection02(&allPass_[i], s.allPass[i], b, b, m);
        SimdKernels::IirSection02(&allPass_[0], s.allPass[0], in, a, m);
        for (int32_t i = 2; i < kAllPassSections; i += 2)
            SimdKernels::IirSection02(&allPass_[i], s.allPass[i], a, a, m);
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
