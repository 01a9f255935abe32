// Base builds of the oscillator table reads and phase warps.
//
// Groups of four samples compute phases and table positions in single
// precision; the last count mod 4 samples are computed in double precision,
// the tapers and windows included. Both give the same values up to rounding.
// Every warp is evaluated per sample from the unwarped phase, so the
// two-read members need no scratch arrays and nothing is allocated.
#include "dsp/simd/curves/PhaseWarpBuilds.h"

#include <emmintrin.h>

#include <cmath>
#include <numbers>

namespace SimdKernels {

namespace {

constexpr uint32_t kIndexMask = static_cast<uint32_t>(kWavetableSize - 1);
constexpr double kFullCycle = 4294967295.0;  // 2^32 - 1 steps per cycle

// Integer part of x toward zero. Out-of-range and NaN values give INT_MIN
// (the instruction's "indefinite" result) instead of undefined behaviour;
// masked with kIndexMask that reads element 0.
inline int32_t TruncToInt(float x) { return _mm_cvttss_si32(_mm_set_ss(x)); }
inline int32_t TruncToInt(double x) { return _mm_cvttsd_si32(_mm_set_sd(x)); }

inline float CatmullRom(float ym1, float y0, float y1, float y2, float t) {
    const float c1 = 0.5f * (y1 - ym1);
    const float c2 = ym1 - 2.5f * y0 + 2.0f * y1 - 0.5f * y2;
    const float c3 = 0.5f * (y2 - ym1) + 1.5f * (y0 - y1);
    return ((c3 * t + c2) * t + c1) * t + y0;
}

// One table read at phase p in precision P (float for the 4-lane groups,
// double for the tail). The index is taken modulo 8192 as an unsigned mask,
// so it is never negative; the guards hold T[-1], T[8192] and T[8193].
template <bool Cubic, typename P>
inline float Read(const float* table, P p) {
    const P x = static_cast<P>(kWavetableSize) * p;
    const int32_t k = TruncToInt(x);
    const P t = x - static_cast<P>(k);
    const uint32_t i = static_cast<uint32_t>(k) & kIndexMask;
    const float* y = table + i;
    if constexpr (Cubic) {
        return CatmullRom(y[-1], y[0], y[1], y[2], static_cast<float>(t));
    } else {
        return static_cast<float>(y[0] + (y[1] - y[0]) * t);
    }
}

// The taper: a raised cosine over the first and last quarter, 1 between.
template <typename P>
inline P Taper(P phi) {
    constexpr P pi = std::numbers::pi_v<P>;
    if (phi < P(0.25) || phi > P(0.75)) return P(0.5) - P(0.5) * std::cos(P(4) * pi * phi);
    return P(1);
}

template <typename P>
inline P Hann(P phi) {
    constexpr P pi = std::numbers::pi_v<P>;
    return P(0.5) - P(0.5) * std::cos(P(2) * pi * phi);
}

template <typename P>
inline P Clamp(P x, P lower, P upper) {
    return x < lower ? lower : (x > upper ? upper : x);
}

// Bend: the middle of the table is reached at phi = g.
template <typename P>
inline P Bend(P phi, P a) {
    const P g = P(0.01) + P(0.98) * a;
    if (phi <= g) return P(0.5) * phi / g;
    return P(0.5) + P(0.5) * (phi - g) / (P(1) - g);
}

// Power curve with an exponent of 1 to 8, bending one way above a = 0.5 and
// the other way below. Clamped at 1 above only where asked (mirrored form).
template <typename P>
inline P PowerCurve(P u, P a, bool limitAbove) {
    if (a >= P(0.5)) {
        const P w = std::pow(u, std::exp2(P(6) * a - P(3)));
        return limitAbove && w > P(1) ? P(1) : w;
    }
    const P w = P(1) - std::pow(P(1) - u, std::exp2(P(3) - P(6) * a));
    return w > P(0) ? w : P(0);
}

// Output of warp type Type (1 ... 29) at phase phi and amount a.
template <int Type, bool Cubic, typename P>
inline float WarpSample(const float* table, P phi, P a) {
    auto R = [table](P p) { return Read<Cubic>(table, p); };
    if constexpr (Type == 1) {
        return R(Bend(phi, a));
    } else if constexpr (Type == 2) {
        return R(PowerCurve(phi, a, false));
    } else if constexpr (Type == 3) {
        const P g = P(0.01) + P(0.99) * a;
        return R(phi <= g ? phi / g : P(0));
    } else if constexpr (Type == 4) {
        return R(phi * (P(1) + P(15) * a));
    } else if constexpr (Type == 5) {
        return static_cast<float>(R(phi * (P(1) + P(15) * a)) * Taper(phi));
    } else if constexpr (Type == 6) {
        return static_cast<float>(R(phi * (P(1) + P(15) * a)) * Hann(phi));
    } else if constexpr (Type == 7) {
        constexpr P pi = std::numbers::pi_v<P>;
        return static_cast<float>(R(phi) * std::sin(P(2) * pi * phi * (P(1) + P(15) * a)));
    } else if constexpr (Type == 8) {
        return R(phi + P(15) * a * phi * phi);
    } else if constexpr (Type == 9) {
        return static_cast<float>(R(phi + P(15) * a * phi * phi) * Taper(phi));
    } else if constexpr (Type == 10) {
        return static_cast<float>(R(phi + P(15) * a * phi * phi) * Hann(phi));
    } else if constexpr (Type == 11) {
        const P e = std::exp(P(8) * a - P(4));
        if (phi <= P(0.5)) return R(P(0.5) * std::pow(P(2) * phi, e));
        const P w = P(1) - P(0.5) * std::pow(P(2) - P(2) * phi, e);
        return R(w < P(1) ? w : P(1));
    } else if constexpr (Type == 12) {
        return R(phi + a);
    } else if constexpr (Type == 13) {
        const P g = P(0.01) + P(0.98) * a;
        return R(phi < g ? phi / g : P(1) + (phi - P(1)) / (P(1) - g));
    } else if constexpr (Type == 14) {
        return R(Bend(std::fabs(P(2) * phi - P(1)), a));
    } else if constexpr (Type == 15) {
        return R(PowerCurve(std::fabs(P(2) * phi - P(1)), a, true));
    } else if constexpr (Type == 16) {
        if (phi < a) return R(phi);
        const P w = P(1) - phi;
        return R(w > P(0) ? w : P(0));
    } else if constexpr (Type == 17) {
        const float forward = R(phi);
        const P w = P(1) - phi;
        const float reversed = R(w > P(0) ? w : P(0));
        return forward + (reversed - forward) * static_cast<float>(a);
    } else if constexpr (Type == 18) {
        const float v = R(phi);
        return a >= phi ? v : -v;
    } else if constexpr (Type == 19) {
        const float v = R(phi);
        const float fold = static_cast<float>(P(2) * a - P(1));
        return v < fold ? v : static_cast<float>(P(2) * a) - v;
    } else if constexpr (Type == 20) {
        const float v = R(phi);
        const float floorValue = static_cast<float>(P(2) * a - P(1));
        return v > floorValue ? v : floorValue;
    } else if constexpr (Type == 21) {
        const float v = R(phi);
        return std::fabs(v) >= static_cast<float>(a) ? v : 0.0f;
    } else if constexpr (Type == 22) {
        const float v = R(phi);
        // Exponent 2^(log2(20) (2a - 1)): 1/20 to 20.
        const P e = std::exp2(P(4.321928) * (P(2) * a - P(1)));
        return std::copysign(static_cast<float>(std::pow(static_cast<P>(std::fabs(v)), e)), v);
    } else if constexpr (Type == 23) {
        const P b = P(100) * a * a + P(2);
        return R(std::floor(phi * b) / b);
    } else if constexpr (Type == 24) {
        return R(phi) * R(phi + a);
    } else if constexpr (Type == 25) {
        const float A = R(phi);
        const P w = P(1) - phi;
        const float B = R(w > P(0) ? w : P(0));
        return A + (A * B - A) * static_cast<float>(a);
    } else if constexpr (Type == 26 || Type == 27) {
        const float A = R(phi);
        float B = R(Clamp<P>(P(0.5) * A + P(0.5), P(0), P(1)));
        if constexpr (Type == 27) B = R(Clamp<P>(P(0.5) * B + P(0.5), P(0), P(1)));
        return A + (B - A) * static_cast<float>(a);
    } else if constexpr (Type == 28) {
        const float A = R(phi);
        return R((Clamp<P>(A, P(-1), P(1)) + P(1)) * (P(8) * a * a + P(0.5)));
    } else {
        static_assert(Type == 29, "warp types are 1 to 29");
        const P depth = P(2) * a * a + P(0.5);
        const float A = R(phi);
        const float v = R((Clamp<P>(A, P(-1), P(1)) + P(1)) * depth);
        return R((Clamp<P>(v, P(-1), P(1)) + P(1)) * depth);
    }
}

template <int Type, bool Cubic>
void RunWarp(const float* table, float* out, const float* phase, const float* amount, int32_t shift, int32_t count) {
    const int32_t s = shift & 31;
    const int32_t groups = count > 0 ? count & ~3 : 0;
    int32_t i = 0;
    for (; i < groups; i += 4) {
        for (int32_t lane = 0; lane < 4; ++lane) {
            const int32_t n = i + lane;
            out[n] = WarpSample<Type, Cubic, float>(table, phase[n], amount[n >> s]);
        }
    }
    for (; i < count; ++i) {
        out[i] =
            WarpSample<Type, Cubic, double>(table, static_cast<double>(phase[i]), static_cast<double>(amount[i >> s]));
    }
}

template <int Type>
void WarpBlock(const WavetableReference* table, float* out, const float* phase, const float* amount, int32_t shift,
               int32_t count, uint8_t cubic) {
    if (count <= 0) return;
    if (cubic != 0) {
        RunWarp<Type, true>(table->samples, out, phase, amount, shift, count);
    } else {
        RunWarp<Type, false>(table->samples, out, phase, amount, shift, count);
    }
}

template <bool Cubic>
void PlainRead(const float* table, float* out, const float* phase, int32_t count) {
    const int32_t groups = count > 0 ? count & ~3 : 0;
    int32_t i = 0;
    for (; i < groups; ++i) out[i] = Read<Cubic, float>(table, phase[i]);
    for (; i < count; ++i) out[i] = Read<Cubic, double>(table, static_cast<double>(phase[i]));
}

// frac(x) = x - trunc(x) in fixed point: the low 32 bits of
// trunc(frac(x) * (2^32 - 1)). A non-finite value counts as 0.
inline uint32_t FixedPhase(double x) {
    if (!std::isfinite(x)) return 0;
    const double f = x - std::trunc(x);
    return static_cast<uint32_t>(static_cast<int64_t>(f * kFullCycle));
}

template <bool Cubic>
double Accumulate(const WavetableReference* reference, float* out, double start, double increment, int32_t count) {
    const uint32_t s = FixedPhase(start);
    if (count <= 0) return static_cast<double>(s) / kFullCycle;
    const uint32_t d = FixedPhase(increment);
    const float* table = reference->samples;
    uint32_t p = s;
    for (int32_t n = 0; n < count; ++n, p += d) {
        const uint32_t index = p >> 19;
        const float t = static_cast<float>(p & 0x7ffffu) * 0x1p-19f;
        const float* y = table + index;
        if constexpr (Cubic) {
            out[n] = CatmullRom(y[-1], y[0], y[1], y[2], t);
        } else {
            out[n] = y[0] + (y[1] - y[0]) * t;
        }
    }
    return static_cast<double>(p) / kFullCycle;
}

}  // namespace

// The table reference is read only when there is something to read: a count
// of 0 or less writes nothing and touches neither the reference nor the table.
void PhaseWarp01_Sse(const WavetableReference* table, float* out, const float* phase, int32_t count) {
    if (count > 0) PlainRead<false>(table->samples, out, phase, count);
}

void PhaseWarp02_Sse(const WavetableReference* table, float* out, const float* phase, int32_t count) {
    if (count > 0) PlainRead<true>(table->samples, out, phase, count);
}

double PhaseWarp03_Sse(float* out, double start, double increment, int32_t count) {
    const uint32_t s = FixedPhase(start);
    const uint32_t d = FixedPhase(increment);
    uint32_t p = s;
    for (int32_t n = 0; n < count; ++n, p += d) out[n] = static_cast<float>(static_cast<double>(p) / kFullCycle);
    return static_cast<double>(static_cast<float>(p) * 0x1p-32f);
}

double PhaseWarp04_Sse(const WavetableReference* table, float* out, double start, double increment, int32_t count) {
    return Accumulate<false>(table, out, start, increment, count);
}

double PhaseWarp05_Sse(const WavetableReference* table, float* out, double start, double increment, int32_t count) {
    return Accumulate<true>(table, out, start, increment, count);
}

#define VEXHOLT_PHASE_WARP_BUILD(Number, Type)                           \
    void PhaseWarp##Number##_Sse VEXHOLT_PHASE_WARP_PARAMS {             \
        WarpBlock<Type>(table, out, phase, amount, shift, count, cubic); \
    }

VEXHOLT_PHASE_WARP_BUILD(06, 1)
VEXHOLT_PHASE_WARP_BUILD(07, 2)
VEXHOLT_PHASE_WARP_BUILD(08, 3)
VEXHOLT_PHASE_WARP_BUILD(09, 4)
VEXHOLT_PHASE_WARP_BUILD(10, 5)
VEXHOLT_PHASE_WARP_BUILD(11, 6)
VEXHOLT_PHASE_WARP_BUILD(12, 7)
VEXHOLT_PHASE_WARP_BUILD(13, 8)
VEXHOLT_PHASE_WARP_BUILD(14, 9)
VEXHOLT_PHASE_WARP_BUILD(15, 10)
VEXHOLT_PHASE_WARP_BUILD(16, 11)
VEXHOLT_PHASE_WARP_BUILD(17, 12)
VEXHOLT_PHASE_WARP_BUILD(18, 13)
VEXHOLT_PHASE_WARP_BUILD(19, 14)
VEXHOLT_PHASE_WARP_BUILD(20, 15)
VEXHOLT_PHASE_WARP_BUILD(21, 16)
VEXHOLT_PHASE_WARP_BUILD(22, 17)
VEXHOLT_PHASE_WARP_BUILD(23, 18)
VEXHOLT_PHASE_WARP_BUILD(24, 19)
VEXHOLT_PHASE_WARP_BUILD(25, 20)
VEXHOLT_PHASE_WARP_BUILD(26, 21)
VEXHOLT_PHASE_WARP_BUILD(27, 22)
VEXHOLT_PHASE_WARP_BUILD(28, 23)
VEXHOLT_PHASE_WARP_BUILD(29, 24)
VEXHOLT_PHASE_WARP_BUILD(30, 25)
VEXHOLT_PHASE_WARP_BUILD(31, 26)
VEXHOLT_PHASE_WARP_BUILD(32, 27)
VEXHOLT_PHASE_WARP_BUILD(33, 28)
VEXHOLT_PHASE_WARP_BUILD(34, 29)

#undef VEXHOLT_PHASE_WARP_BUILD

int32_t PhaseWarpSlotForType(int32_t warpType, bool cubic) noexcept {
    if (warpType == 0) return cubic ? SimdSlot::PhaseWarp02 : SimdSlot::PhaseWarp01;
    if (warpType >= 1 && warpType <= 29) return warpType + 4;
    return -1;
}

PhaseWarpKernel_Fn PhaseWarpKernelForType(int32_t warpType) noexcept {
    if (warpType < 1 || warpType > 29) return nullptr;
    return SimdKernelTable::Get<PhaseWarpKernel_Fn>(warpType + 4);
}

}  // namespace SimdKernels
