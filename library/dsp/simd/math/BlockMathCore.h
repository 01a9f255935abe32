#pragma once
// The element functions of the block logarithm and exponentials. Internal
// linkage on purpose: every instruction-set build of the block loops gets its
// own copy, so no build can hand its code to another through the linker.
#include <bit>
#include <cstdint>

namespace BlockMath::core {

// ln(v) for positive normal finite v: v = m 2^e with m in [sqrt(1/2), sqrt(2)),
// ln m = 2 atanh(s) with s = (m - 1) / (m + 1), |s| <= 0.172, by its series to
// s^9 (remainder below 1e-9), then e ln 2 added in two parts.
static inline float LnFloat(float v) {
    const int32_t bits = std::bit_cast<int32_t>(v);
    const int32_t e = (bits - 0x3f3504f3) >> 23;
    const float m = std::bit_cast<float>(bits - (e << 23));
    const float s = (m - 1.0f) / (m + 1.0f);
    const float z = s * s;
    float p = 1.0f / 9.0f;
    p = p * z + 1.0f / 7.0f;
    p = p * z + 1.0f / 5.0f;
    p = p * z + 1.0f / 3.0f;
    const float lnM = 2.0f * s + 2.0f * s * z * p;
    const float fe = static_cast<float>(e);
    return fe * 0.693145751953125f + (fe * 1.428606765330187e-6f + lnM);
}

// e^r for a reduced |r| <= 0.35: its Taylor series to r^7 in float, in
// Estrin's form: the block loops run one or two vectors at a time, so the
// chain's length, not the count of operations, sets their cost. The 1 is
// added last, so that only one sum is rounded at the result's own scale.
static inline float ExpSeriesFloat(float r) {
    const float r2 = r * r;
    const float r4 = r2 * r2;
    const float p23 = 0.5f + r * (1.0f / 6.0f);
    const float p45 = 1.0f / 24.0f + r * (1.0f / 120.0f);
    const float p67 = 1.0f / 720.0f + r * (1.0f / 5040.0f);
    const float q = (r + r2 * p23) + r4 * (p45 + r2 * p67);
    return 1.0f + q;
}

// exp(v) for v in [-87, 88]: v = k ln 2 + r, |r| <= 0.35, e^r by its Taylor
// series to r^7 (remainder below 6e-9 relative), times 2^k.
static inline float ExpFloat(float v) {
    constexpr float kShift = 12582912.0f;  // 1.5 * 2^23
    const float t = v * 1.44269504f + kShift;
    const float k = t - kShift;
    const float r = (v - k * 0.693145751953125f) - k * 1.428606765330187e-6f;
    const int32_t ki = std::bit_cast<int32_t>(t) - std::bit_cast<int32_t>(kShift);
    return ExpSeriesFloat(r) * std::bit_cast<float>((ki + 127) << 23);
}

// exp(x) rounded to float for |x| <= 87: x = k ln 2 + r with k ln 2 in
// one double product (its rounding, below 1e-14, is far under a float
// step), then e^r in float by ExpSeriesFloat, times 2^k. r rounded to float
// moves e^r by at most 2e-8 relative; with the series' remainder and the
// float sums the result stays within 1.5 float ulps of exp(x).
static inline float ExpDoubleToFloat(double x) {
    constexpr double kLog2e = 1.4426950408889634;
    constexpr double kLn2 = 0.6931471805599453;
    constexpr double kShift = 6755399441055744.0;
    const double t = x * kLog2e + kShift;
    const double k = t - kShift;
    const float r = static_cast<float>(x - k * kLn2);
    // k is a whole number of at most 126 here (t and kShift share a binade
    // whose step is 1), so converting it gives the bits of t minus those of
    // kShift, in one conversion the vector loops take four or eight at a time.
    const int32_t ki = static_cast<int32_t>(k);
    return ExpSeriesFloat(r) * std::bit_cast<float>((ki + 127) << 23);
}

// exp(x) for |x| <= 700: x = k ln 2 + r, |r| <= 0.35, e^r by its Taylor
// series to r^13 (remainder below 2e-17 relative), times 2^k.
static inline double ExpDouble(double x) {
    constexpr double kLog2e = 1.4426950408889634;
    constexpr double kLn2Hi = 0.6931471803691238;  // 31 significant bits, so k * kLn2Hi is exact
    constexpr double kLn2Lo = 1.9082149292705877e-10;
    constexpr double kShift = 6755399441055744.0;  // 1.5 * 2^52: adding it rounds to an integer
    const double t = x * kLog2e + kShift;
    const double k = t - kShift;
    const double r = (x - k * kLn2Hi) - k * kLn2Lo;  // |r| <= 0.35
    // Taylor series to r^13 (the remainder is below 2e-17 relative) in
    // Estrin's form, whose short dependency chains keep the vector units busy.
    const double r2 = r * r;
    const double r4 = r2 * r2;
    const double r8 = r4 * r4;
    const double p01 = 1.0 + r;
    const double p23 = 1.0 / 2.0 + r * (1.0 / 6.0);
    const double p45 = 1.0 / 24.0 + r * (1.0 / 120.0);
    const double p67 = 1.0 / 720.0 + r * (1.0 / 5040.0);
    const double p89 = 1.0 / 40320.0 + r * (1.0 / 362880.0);
    const double p1011 = 1.0 / 3628800.0 + r * (1.0 / 39916800.0);
    const double p1213 = 1.0 / 479001600.0 + r * (1.0 / 6227020800.0);
    const double low = (p01 + r2 * p23) + r4 * (p45 + r2 * p67);
    const double high = (p89 + r2 * p1011) + r4 * p1213;
    const double p = low + r8 * high;
    const int64_t ki = static_cast<int64_t>(std::bit_cast<uint64_t>(t) - std::bit_cast<uint64_t>(kShift));
    return p * std::bit_cast<double>(static_cast<uint64_t>(ki + 1023) << 52);
}

}  // namespace BlockMath::core
