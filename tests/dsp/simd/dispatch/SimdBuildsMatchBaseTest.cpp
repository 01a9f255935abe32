// Every kernel, called through its slot at each processor level this machine
// has, against the base build: one table of kernel calls, each run over
// counts 0 to a few hundred at misaligned starts, apart and in place, on
// inputs with NaN, infinities, zeros of both signs and subnormals, with guard
// values around every buffer. The results, the buffers and their guards
// must match the base build's bit for bit, except where the AVX2 build fuses
// multiply-adds or approximates a function: there each value must lie within
// the case's tolerance of the base build's (the guards still bit for bit).
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <numbers>
#include <string>
#include <type_traits>
#include <vector>

#include "dsp/simd/dispatch/SimdKernels.h"
#include "dsp/simd/filters/KBiquadFilter.h"
#include "support/SimdTestSupport.h"

namespace {

using namespace SimdKernels;

constexpr int32_t kMaxCount = 300;
// Room for the kernels that read or write several elements per count
// (pairs, strides), and the guards on both sides.
constexpr int32_t kSpan = 4 * kMaxCount + 8;
constexpr int32_t kGuard = 16;

template <typename T>
T GuardValue() {
    // A NaN with a payload no kernel produces.
    if constexpr (sizeof(T) == 4)
        return std::bit_cast<T>(0x7fa5a5a5u);
    else
        return std::bit_cast<T>(0x7ff5a5a5a5a5a5a5ull);
}

// Inputs from a fixed generator, with zeros of both signs, subnormals,
// infinities and NaN sprinkled in (no NaN or infinity for the kernels defined
// on finite values only); outputs start from a pattern of their own.
template <typename T>
class Guarded {
public:
    void Fill(uint32_t seed, bool input, bool finite) {
        storage_.assign(kSpan + 2 * kGuard, GuardValue<T>());
        uint32_t state = seed * 2654435761u + 1u;
        for (int32_t i = 0; i < kSpan; ++i) {
            state = state * 1664525u + 1013904223u;
            T v = static_cast<T>(static_cast<int32_t>(state >> 8) % 4001 - 2000) / T(1000);
            if (!input) v = T(0.25) * static_cast<T>(i % 7) - T(0.5);
            if (input && !finite && i % 97 == 13) v = std::numeric_limits<T>::quiet_NaN();
            if (input && !finite && i % 89 == 7) v = std::numeric_limits<T>::infinity();
            if (input && i % 73 == 11) v = std::numeric_limits<T>::denorm_min() * T(3);
            if (input && i % 71 == 2) v = -std::numeric_limits<T>::denorm_min() * T(1000);
            if (input && i % 83 == 5) v = T(-0.0);
            if (input && i % 79 == 3) v = T(0);
            storage_[kGuard + i] = v;
        }
    }
    T* At(int32_t offset) { return storage_.data() + kGuard + offset; }
    const std::vector<T>& Storage() const { return storage_; }

private:
    std::vector<T> storage_;
};

// The buffers of one kernel call: inputs 0 and 1, outputs 2 and 3, each
// starting offset elements into its allocation, and the call's result. The
// section and oscillator kernels' own records are made inside the call.
struct Workspace {
    Guarded<float> f[4];
    Guarded<double> d[4];
    std::vector<int64_t> positions;
    uint8_t byteState = 0;
    double record[13] = {0.3, -1.2, 2.5, 0.7, 1.5, 2.0, 0.25, 3.0, 0.5, -0.2, 0.1, 0.9, 0.4};
    KShapeParameters shape{};
    KShapeState shapeState{};
    int32_t offset = 0;
    // In place: outputs 2 and 3 are inputs 0 and 1.
    bool inPlace = false;
    int64_t resultBits = 0;

    void Reset(int32_t start, bool finite) {
        offset = start;
        for (int k = 0; k < 4; ++k) {
            f[k].Fill(static_cast<uint32_t>(k + 1), k < 2, finite);
            d[k].Fill(static_cast<uint32_t>(k + 11), k < 2, finite);
        }
        positions.assign(kSpan, -7);
        byteState = 0x3c;
        shape = KShapeParameters{};
        shape.Mix = 0.8f;
        shape.Amount = 0.3f;
        shape.EvenHarmonics = 0.2f;
        shape.CurveHeight = 0.6f;
        shape.Gain = 1.1f;
        shape.SaturationLevel = 0.9f;
        shape.InputScale = 1.7f;
        shape.OutputScale = 0.55f;
        shape.InverseSpan = 1.0f / 0.7f;
        shapeState = KShapeState{};
        resultBits = 0;
    }
    float* F(int k) { return f[inPlace && k >= 2 ? k - 2 : k].At(offset); }
    double* D(int k) { return d[inPlace && k >= 2 ? k - 2 : k].At(offset); }
    void Result(double v) { resultBits = std::bit_cast<int64_t>(v); }
    void Result(int64_t v) { resultBits = v; }
};

// A section of the cascade tests: a designed filter, its caches empty.
KBiquadFilter Designed(int type, double frequency) {
    KBiquadFilter f;
    f.Design(type, 4.0, frequency, 48000.0, 0.9);
    return f;
}

const simdtest::Wavetable& Table() {
    static const simdtest::Wavetable table([](int k) {
        const double p = 2.0 * std::numbers::pi * k / kWavetableSize;
        return static_cast<float>(std::sin(p) + 0.3 * std::sin(3.0 * p));
    });
    return table;
}

// How the AVX2 build may differ from the base build.
enum Allow : uint32_t {
    kExact = 0,
    kFiniteInputs = 1,  // defined on finite inputs only
    kApartOnly = 2,     // the kernel's outputs may not be its inputs
    kAvx512Too = 4,     // the AVX-512 build fuses as well: the tolerance holds there too
    kNanPasses = 8,     // the AVX-512 build lets a NaN through where the base build picks a limit
};
// Both: fused at level 9 too, and a NaN element (or source) passes there.
constexpr uint32_t kAvx512NanPasses = kAvx512Too | kNanPasses;

// Tolerances at level 8, on |avx2 - base| <= tolerance * max(1, |base|).
constexpr double kFusedF32 = 4e-6;     // multiply-adds fused in float
constexpr double kFusedF64 = 1e-14;    // and in double
constexpr double kApproxF32 = 2e-5;    // the float approximations, powers of them included
constexpr double kApproxF64 = 1e-12;   // the double approximations
constexpr double kEstimateF32 = 4e-6;  // the reciprocal square root estimate refined once
constexpr double kFloatRamp = 2e-5;    // ramps walked in float, in lanes of eight against four
constexpr double kGridF64 = 1e-12;     // x walked in other double lanes, through a steep curve
constexpr double kWarpF32 = 5e-5;      // phases bent (up to 17 cycles, fused or approximated), then read
constexpr double kSelfReadF32 = 2e-4;  // a read through the table twice: depth times slope, squared

// Phases and amounts of the warps: |v| / 2 maps the inputs into 0 ... 1.
// Subnormals become 0: the AVX2 logarithm takes a subnormal base as 0, so a
// power with an exponent below 1 gives 0 there where the C library gives a
// small number (no phase ramp or table read makes such bases).
void UnitRange(float* values, int32_t n) {
    for (int32_t i = 0; i < n; ++i) {
        const float v = 0.5f * std::fabs(values[i]);
        values[i] = std::fpclassify(v) == FP_SUBNORMAL ? 0.0f : v;
    }
}
// IIR block matrices against the sample recursion; float outputs may round
// the other way. Finite inputs only: a NaN or infinity in a block reaches
// the block's earlier lanes through the matrix's zero entries.
constexpr double kBlockIir = 1e-6;
constexpr uint32_t kIirBuilds = kFiniteInputs | kAvx512Too;

struct KernelCase {
    const char* name;
    std::function<void(Workspace&, int32_t)> call;
    double tolerance = 0.0;
    uint32_t allow = kExact;
};

using W = Workspace;

// The warps run on phases and amounts in 0 ... 1 (half the magnitudes of the
// finite inputs), out apart from both.
#define WARP_CASE(Name, Shift, Cubic, Tolerance)                                     \
    {                                                                                \
#Name,                                                                             \
     [](W& w, int32_t n) {                                                              \
         UnitRange(w.F(0), n);                                                          \
         UnitRange(w.F(1), n);                                                          \
         Name(Table().Ref(), w.F(2), w.F(0), w.F(1), Shift, n, Cubic);                  \
     },                                                                                 \
     Tolerance, kFiniteInputs | kApartOnly | kAvx512Too \
    }
// clang-format off
#define SEGMENT_RAMP_CASE(Name, TolF32, TolF64, Allow)                                               \
    {#Name " (float)", [](W& w, int32_t n) { Name(w.record, w.F(2), -0.7, 0.0123, n); }, TolF32, Allow}, \
    {#Name " (double)", [](W& w, int32_t n) { Name(w.record, w.D(2), -0.7, 0.0123, n); }, TolF64, Allow}
#define SEGMENT_AT_CASE(Name, TolF32, TolF64, Allow)                                                 \
    {#Name " (float)", [](W& w, int32_t n) { Name(w.record, w.F(2), w.F(0), n); }, TolF32, Allow},      \
    {#Name " (double)", [](W& w, int32_t n) { Name(w.record, w.D(2), w.D(0), n); }, TolF64, Allow}
// clang-format on
// A waveshaper from input 0 into output 2; Tolerance 0 for the kernels that
// give the base build's bits in both wide builds.
#define SHAPER_CASE(Aa, Knee, Fold, Type, Tolerance)                                                \
    {                                                                                               \
        "WaveshaperSelect(" #Aa ", " #Knee ", " #Fold ", " #Type ")",                               \
            [](W& w, int32_t n) {                                                                   \
                w.shape.ShapeType = Type;                                                           \
                w.shape.Antialiased = Aa;                                                           \
                WaveshaperSelect(Aa, Knee, Fold, Type)(&w.shape, &w.shapeState, w.F(0), w.F(2), n); \
            },                                                                                      \
            Tolerance, kAvx512Too                                                                   \
    }
// Every variant of one curve (plain, fold, knee, knee with fold).
#define SHAPER_VARIANTS(Type, Tolerance)                                          \
    SHAPER_CASE(0, 0, 0, Type, Tolerance), SHAPER_CASE(0, 0, 1, Type, Tolerance), \
        SHAPER_CASE(0, 1, 0, Type, Tolerance), SHAPER_CASE(0, 1, 1, Type, Tolerance)

// A glide kernel from input 0 into output 2, each sample's mix from input 1
// and even-harmonic weight from output 3's pattern; a selector that has no
// glide kernel for the arguments leaves the result -1.
#define GLIDE_CASE(Aa, Knee, Fold, Type)                                                         \
    {                                                                                            \
        "WaveshaperGlideSelect(" #Aa ", " #Knee ", " #Fold ", " #Type ")", [](W& w, int32_t n) { \
            w.shape.ShapeType = Type;                                                            \
            const WaveshaperGlideKernel k = WaveshaperGlideSelect(Aa, Knee, Fold, Type);         \
            if (k != nullptr)                                                                    \
                k(&w.shape, w.F(0), w.F(1), w.F(3), w.F(2), n);                                  \
            else                                                                                 \
                w.Result(int64_t{-1});                                                           \
        }                                                                                        \
    }

const std::vector<KernelCase>& Cases() {
    static const std::vector<KernelCase> cases = {
        // Float vector kernels
        {"AnyMagnitudeAtLeast", [](W& w, int32_t n) { w.Result(int64_t{AnyMagnitudeAtLeast(w.F(0), n, 1.5f)}); }},
        {"FlipSigns", [](W& w, int32_t n) { FlipSigns(w.F(0), n); }},
        {"FillRamp", [](W& w, int32_t n) { w.Result(FillRamp(w.F(2), n, -0.37, 0.0071)); }, kFusedF32, kAvx512Too},
        {"FractionalPart", [](W& w, int32_t n) { FractionalPart(w.F(2), w.F(0), n); }},
        {"SubtractFromConstant", [](W& w, int32_t n) { SubtractFromConstant(w.F(2), w.F(0), n, 0.4f); }},
        {"ClampBetween", [](W& w, int32_t n) { ClampBetween(w.F(2), w.F(0), n, -0.5f, 0.75f); }},
        {"Deinterleave", [](W& w, int32_t n) { Deinterleave(w.F(2), w.F(3), w.F(0), n); }, 0.0, kApartOnly},
        {"GatherStrided", [](W& w, int32_t n) { GatherStrided(w.F(2), w.F(0), n, 3); }, 0.0, kApartOnly},
        {"AddStrided", [](W& w, int32_t n) { AddStrided(w.F(2), w.F(0), n, 2); }, 0.0, kApartOnly},
        {"MultiplyByRamp", [](W& w, int32_t n) { w.Result(MultiplyByRamp(w.F(2), w.F(0), n, 0.25, 1e-3)); }, kFusedF32, kAvx512Too},
        {"MultiplyAddConstant", [](W& w, int32_t n) { MultiplyAddConstant(w.F(2), w.F(0), n, 0.7f); }, kFusedF32, kAvx512Too},
        {"MultiplyAddRamp", [](W& w, int32_t n) { MultiplyAddRamp(w.F(2), w.F(0), n, 0.9, -2e-3); }, kFusedF32, kAvx512Too},
        {"OffsetThenScale", [](W& w, int32_t n) { OffsetThenScale(w.F(2), w.F(0), n, 0.1f, 1.3f); }},
        {"OffsetScaleClamp", [](W& w, int32_t n) { OffsetScaleClamp(w.F(2), w.F(0), n, 0.1f, 1.3f, -1.0f, 0.8f); }},
        {"ScaleThenOffset", [](W& w, int32_t n) { ScaleThenOffset(w.F(2), w.F(0), n, 1.3f, 0.1f); }, kFusedF32, kAvx512Too},
        {"ScaleToBoth", [](W& w, int32_t n) { ScaleToBoth(w.F(2), w.F(3), w.F(0), n, 0.6f); }},
        {"MultiplyAddConstantToBoth", [](W& w, int32_t n) { MultiplyAddConstantToBoth(w.F(2), w.F(3), w.F(0), n, 0.6f); }},
        {"MultiplyToBoth", [](W& w, int32_t n) { MultiplyToBoth(w.F(2), w.F(3), w.F(0), w.F(1), n); }},
        {"MultiplyAddToBoth", [](W& w, int32_t n) { MultiplyAddToBoth(w.F(2), w.F(3), w.F(0), w.F(1), n); }},
        // One array as both outputs: the product added twice.
        {"MultiplyAddConstantToBothOnOneArray", [](W& w, int32_t n) { MultiplyAddConstantToBoth(w.F(2), w.F(2), w.F(0), n, 0.6f); }},
        {"MultiplyAddToBothOnOneArray", [](W& w, int32_t n) { MultiplyAddToBoth(w.F(2), w.F(2), w.F(0), w.F(1), n); }},
        {"MultiplyScaled", [](W& w, int32_t n) { MultiplyScaled(w.F(2), w.F(0), w.F(1), n, 0.8f); }},
        {"MultiplyAddScaled", [](W& w, int32_t n) { MultiplyAddScaled(w.F(2), w.F(0), w.F(1), n, 0.8f); }, kFusedF32, kAvx512Too},
        {"WeightedSum", [](W& w, int32_t n) { WeightedSum(w.F(2), w.F(0), w.F(1), n, 0.3f, 0.6f); }, kFusedF32, kAvx512Too},
        {"BlendInto", [](W& w, int32_t n) { BlendInto(w.F(2), w.F(0), n, 0.3f, 0.6f); }, kFusedF32, kAvx512Too},
        {"WeightedSumRamped",
         [](W& w, int32_t n) { WeightedSumRamped(w.F(2), w.F(0), w.F(1), n, 0.2, 1e-3, 0.9, -2e-3); }, kFusedF32, kAvx512Too},
        {"MultiplyConjugate", [](W& w, int32_t n) { MultiplyConjugate(w.F(2), w.F(0), w.F(1), n); }, kFusedF32, kAvx512Too},
        {"FourthPower", [](W& w, int32_t n) { FourthPower(w.F(2), w.F(0), n); }},
        {"SumOfSquares (3 channels)",
         [](W& w, int32_t n) {
             const float* channels[3] = {w.F(0), w.F(1), w.F(3)};
             SumOfSquares(w.F(2), channels, 3, n);
         }, kFusedF32, kAvx512Too},
        {"ScaledSumOfSquares (1, 2, 3 channels)",
         [](W& w, int32_t n) {
             const float* channels[3] = {w.F(0), w.F(1), w.F(3)};
             for (int32_t c = 1; c <= 3; ++c) ScaledSumOfSquares(w.F(2) + c, channels, c, n - c, 0.5f);
         }, kFusedF32, kApartOnly | kAvx512Too},
        {"AddInto", [](W& w, int32_t n) { AddInto(w.F(2), w.F(0), n); }},
        {"Multiply", [](W& w, int32_t n) { Multiply(w.F(2), w.F(0), w.F(1), n); }},
        {"SquareRoot", [](W& w, int32_t n) { SquareRoot(w.F(2), w.F(0), n); }},
        {"SquareRootOfSum", [](W& w, int32_t n) { SquareRootOfSum(w.F(2), w.F(0), n, 1e-15f); }},
        {"RaiseTo", [](W& w, int32_t n) { RaiseTo(w.F(2), w.F(0), n, 0.0f); }},
        {"ScaleThenRaise", [](W& w, int32_t n) { ScaleThenRaise(w.F(2), w.F(0), n, 0.7f, 0.0f); }},
        {"SumThenScale", [](W& w, int32_t n) { SumThenScale(w.F(2), w.F(0), w.F(1), n, 0.5f); }},
        {"Square", [](W& w, int32_t n) { Square(w.F(2), w.F(0), n); }},
        {"AddConstant", [](W& w, int32_t n) { AddConstant(w.F(2), w.F(0), n, -6.0f); }},
        {"GainsFromCurve", [](W& w, int32_t n) { GainsFromCurve(w.F(2), w.F(0), w.F(1), n, -0.8f, 0.2f); }},
        {"GainsFromCurveAndMeter",
         [](W& w, int32_t n) { GainsFromCurveAndMeter(w.F(2), w.F(3), w.F(0), w.F(1), n, -0.8f, 0.6f, 0.2f); }},
        {"HalfSumDifference", [](W& w, int32_t n) { HalfSumDifference(w.F(2), w.F(3), w.F(0), w.F(1), n); }},
        {"SumDifference", [](W& w, int32_t n) { SumDifference(w.F(2), w.F(3), w.F(0), w.F(1), n); }},
        {"Pan",
         [](W& w, int32_t n) {
             Pan(w.F(2), w.F(3), w.F(0), w.F(1), n, 0.8f, -0.3f, 0, nullptr);
             Pan(w.F(2), w.F(3), w.F(0), w.F(1), n, 0.8f, 0.6f, 1, w.F(1));
             // Outputs crossed: in place, each output is the other input.
             Pan(w.F(3), w.F(2), w.F(0), w.F(1), n, 0.7f, 0.2f, 0, nullptr);
         }, kFusedF32, kAvx512Too},
        {"PanRamped",
         [](W& w, int32_t n) {
             PanRamped(w.F(2), w.F(3), w.F(0), w.F(1), n, 0.8f, 1e-3f, -0.9f, 6e-3f, 0, nullptr);
             PanRamped(w.F(2), w.F(3), w.F(0), w.F(1), n, 0.5f, -1e-3f, 0.2f, 1e-3f, 1, w.F(1));
         }, kFloatRamp, kAvx512Too},
        {"PanWithLaw",
         [](W& w, int32_t n) {
             PanWithLaw(w.F(2), w.F(3), w.F(0), w.F(1), n, 0.8f, -0.3f, 1.41f, 1, nullptr);
             PanWithLaw(w.F(2), w.F(3), w.F(0), w.F(1), n, 0.8f, 0.6f, 0.7f, 0, w.F(1));
         }, kFusedF32, kAvx512Too},
        {"PanWithLawRamped",
         [](W& w, int32_t n) {
             PanWithLawRamped(w.F(2), w.F(3), w.F(0), w.F(1), n, 0.8f, 1e-3f, -0.9f, 6e-3f, 1.2f, 1e-3f, 1, w.F(1));
         }, kFloatRamp, kAvx512Too},
        {"WidthThenPan",
         [](W& w, int32_t n) {
             WidthThenPan(w.F(2), w.F(3), w.F(0), w.F(1), n, 0.8f, -0.3f, 0.6f, 0, w.F(1));
             WidthThenPan(w.F(2), w.F(3), w.F(0), w.F(1), n, 0.8f, 0.4f, 1.7f, 1, nullptr);
         }, kEstimateF32, kAvx512Too},
        {"StereoWidth",
         [](W& w, int32_t n) {
             StereoWidth(w.F(2), w.F(3), w.F(0), w.F(1), n, 0.4f, 1);
             StereoWidth(w.F(2), w.F(3), w.F(0), w.F(1), n, 1.6f, 0);
             StereoWidth(w.F(3), w.F(2), w.F(0), w.F(1), n, 0.4f, 1);  // crossed
         }, kEstimateF32, kAvx512Too},
        {"StereoWidthRamped",
         [](W& w, int32_t n) { StereoWidthRamped(w.F(2), w.F(3), w.F(0), w.F(1), n, 0.2, 4e-3, 1); }, kFusedF32, kAvx512Too},
        {"SwapBuffers", [](W& w, int32_t n) { SwapBuffers(w.F(2), w.F(3), n); }},
        {"CentredMovingAverage",
         [](W& w, int32_t n) {
             CentredMovingAverage(w.F(2), w.F(1), n, 5, 0);
             CentredMovingAverage(w.F(3), w.F(1), n, 32, 1);
         }, 0.0, kApartOnly},
        {"MultiplyByPowers", [](W& w, int32_t n) { MultiplyByPowers(w.F(2), w.F(0), n, 0.997); }},
        {"ModulateAddConstant", [](W& w, int32_t n) { ModulateAddConstant(w.F(2), n, 0.4f, 0.3f); }},
        {"ModulateSubtractConstant", [](W& w, int32_t n) { ModulateSubtractConstant(w.F(2), n, 0.4f, 0.3f); }},
        {"ModulateMaxConstant", [](W& w, int32_t n) { ModulateMaxConstant(w.F(2), n, 0.4f, 0.3f); }, kFusedF32, kAvx512NanPasses},
        {"ModulateMinConstant", [](W& w, int32_t n) { ModulateMinConstant(w.F(2), n, 0.4f, 0.3f); }, kFusedF32, kAvx512NanPasses},
        {"ModulateMultiply",
         [](W& w, int32_t n) {
             ModulateMultiply(w.F(2), w.F(0), n, 0.3f);
             ModulateMultiply(w.F(2), w.F(2), n, 0.6f);  // the source is the target
         }, kFusedF32, kApartOnly | kAvx512Too},
        {"ModulateAdd", [](W& w, int32_t n) { ModulateAdd(w.F(2), w.F(0), n, 0.3f); }, kFusedF32, kApartOnly | kAvx512Too},
        {"ModulateSubtract", [](W& w, int32_t n) { ModulateSubtract(w.F(2), w.F(0), n, 0.3f); }, kFusedF32, kApartOnly | kAvx512Too},
        {"ModulateMax", [](W& w, int32_t n) { ModulateMax(w.F(2), w.F(0), n, 0.3f); }, kFusedF32, kApartOnly | kAvx512NanPasses},
        {"ModulateMin", [](W& w, int32_t n) { ModulateMin(w.F(2), w.F(0), n, 0.3f); }, kFusedF32, kApartOnly | kAvx512NanPasses},
        // Double vector kernels
        {"FillRampF64", [](W& w, int32_t n) { w.Result(FillRampF64(w.D(2), n, -0.37, 0.0071)); }, kFusedF64, kAvx512Too},
        {"ClampBetweenF64", [](W& w, int32_t n) { ClampBetweenF64(w.D(2), w.D(0), n, -0.5, 0.75); }},
        {"OffsetThenScaleF64", [](W& w, int32_t n) { OffsetThenScaleF64(w.D(2), w.D(0), n, 0.1, 1.3); }},
        {"ScaleThenOffsetF64", [](W& w, int32_t n) { ScaleThenOffsetF64(w.D(2), w.D(0), n, 1.3, 0.1); }, kFusedF64, kAvx512Too},
        {"NormalizePairsF64", [](W& w, int32_t n) { NormalizePairsF64(w.D(2), w.D(0), n); }, kFusedF64, kAvx512NanPasses},
        {"RotatePairsQuarterF64", [](W& w, int32_t n) { RotatePairsQuarterF64(w.D(2), w.D(0), n); }, 0.0, kExact},
        {"CubeF64", [](W& w, int32_t n) { CubeF64(w.D(2), w.D(0), n); }},
        {"FourthPowerF64", [](W& w, int32_t n) { FourthPowerF64(w.D(2), w.D(0), n); }},
        // Curve segments, float and double output
        SEGMENT_RAMP_CASE(SegmentLinearRamp, kFusedF32, kGridF64, kAvx512Too),
        SEGMENT_AT_CASE(SegmentLinearAt, kFusedF32, kFusedF64, kAvx512Too),
        SEGMENT_RAMP_CASE(SegmentQuadraticRamp, kFusedF32, kGridF64, kAvx512Too),
        SEGMENT_AT_CASE(SegmentQuadraticAt, kFusedF32, kFusedF64, kAvx512Too),
        SEGMENT_RAMP_CASE(SegmentParametricRamp, kFusedF32, kGridF64, kAvx512Too),
        SEGMENT_AT_CASE(SegmentParametricAt, kFusedF32, kFusedF64, kAvx512Too),
        SEGMENT_RAMP_CASE(SegmentCubicRamp, kFusedF32, kGridF64, kAvx512Too),
        SEGMENT_AT_CASE(SegmentCubicAt, kFusedF32, kFusedF64, kAvx512Too),
        SEGMENT_RAMP_CASE(SegmentQuarticRamp, kFusedF32, kGridF64, kAvx512Too),
        SEGMENT_AT_CASE(SegmentQuarticAt, kFusedF32, kFusedF64, kAvx512Too),
        SEGMENT_AT_CASE(SegmentSplitQuarticAt, kFusedF32, kFusedF64, kAvx512Too),
        SEGMENT_RAMP_CASE(SegmentPowerRamp, kApproxF32, kApproxF64, kAvx512Too),
        SEGMENT_AT_CASE(SegmentPowerAt, kApproxF32, kApproxF64, kAvx512Too),
        SEGMENT_AT_CASE(SegmentSplitPowerAt, kFusedF32, kFusedF64, kAvx512Too),
        SEGMENT_RAMP_CASE(SegmentStaircaseRamp, kFusedF32, kGridF64, kFiniteInputs | kAvx512Too),
        SEGMENT_AT_CASE(SegmentStaircaseAt, kFusedF32, kFusedF64, kFiniteInputs | kAvx512Too),
        SEGMENT_RAMP_CASE(SegmentPulseRamp, 0.0, 0.0, kAvx512Too),
        SEGMENT_AT_CASE(SegmentPulseAt, 0.0, 0.0, kAvx512Too),
        SEGMENT_RAMP_CASE(SegmentSawtoothRamp, kFusedF32, kGridF64, kAvx512Too),
        SEGMENT_AT_CASE(SegmentSawtoothAt, kFusedF32, kFusedF64, kAvx512Too),
        SEGMENT_RAMP_CASE(SegmentTriangleRamp, kFusedF32, kGridF64, kAvx512Too),
        SEGMENT_AT_CASE(SegmentTriangleAt, kFusedF32, kFusedF64, kAvx512Too),
        SEGMENT_RAMP_CASE(SegmentSineRamp, kApproxF32, kApproxF64, kAvx512Too),
        SEGMENT_AT_CASE(SegmentSineAt, kApproxF32, kApproxF64, kAvx512Too),
        // Table reads and phase warps (phases and amounts from the inputs)
        {"WavetableReadLinear", [](W& w, int32_t n) { WavetableReadLinear(Table().Ref(), w.F(2), w.F(0), n); },
         kFusedF32, kFiniteInputs | kAvx512Too},
        {"WavetableReadCubic", [](W& w, int32_t n) { WavetableReadCubic(Table().Ref(), w.F(2), w.F(0), n); },
         kFusedF32, kFiniteInputs | kAvx512Too},
        {"FixedPointPhaseRamp", [](W& w, int32_t n) { w.Result(FixedPointPhaseRamp(w.F(2), 0.71, 0.0137, n)); }},
        {"WavetableOscillatorLinear",
         [](W& w, int32_t n) { w.Result(WavetableOscillatorLinear(Table().Ref(), w.F(2), -0.2, 0.0137, n)); },
         kFusedF32, kAvx512Too},
        {"WavetableOscillatorCubic",
         [](W& w, int32_t n) { w.Result(WavetableOscillatorCubic(Table().Ref(), w.F(2), 3.4, 0.0091, n)); },
         kFusedF32, kAvx512Too},
        WARP_CASE(WarpBend, 0, 0, kWarpF32),
        WARP_CASE(WarpPower, 30, 1, kWarpF32),
        WARP_CASE(WarpSqueezeHold, 0, 1, kWarpF32),
        WARP_CASE(WarpRepeat, 2, 0, kWarpF32),
        WARP_CASE(WarpRepeatTaper, 0, 1, kWarpF32),
        WARP_CASE(WarpRepeatHann, 0, 0, kWarpF32),
        WARP_CASE(WarpSineRing, 0, 1, kWarpF32),
        WARP_CASE(WarpQuadratic, 1, 0, kWarpF32),
        WARP_CASE(WarpQuadraticTaper, 0, 0, kWarpF32),
        WARP_CASE(WarpQuadraticHann, 0, 1, kWarpF32),
        WARP_CASE(WarpSCurve, 0, 0, kWarpF32),
        WARP_CASE(WarpPhaseOffset, 30, 1, kWarpF32),
        WARP_CASE(WarpTwoPasses, 0, 0, kWarpF32),
        WARP_CASE(WarpMirroredBend, 0, 1, kWarpF32),
        WARP_CASE(WarpMirroredPower, 0, 0, kWarpF32),
        WARP_CASE(WarpReverseAfter, 0, 1, kWarpF32),
        WARP_CASE(WarpCrossfadeReversed, 0, 0, kWarpF32),
        WARP_CASE(WarpSignFlipAfter, 0, 1, kWarpF32),
        WARP_CASE(WarpFoldAbove, 0, 0, kWarpF32),
        WARP_CASE(WarpFloorAt, 0, 1, kWarpF32),
        WARP_CASE(WarpGateBelow, 0, 0, kWarpF32),
        WARP_CASE(WarpSignedPower, 0, 1, kWarpF32),
        WARP_CASE(WarpQuantise, 0, 0, kWarpF32),
        WARP_CASE(WarpRingOffsetCopy, 0, 1, kWarpF32),
        WARP_CASE(WarpRingReversedCopy, 0, 0, kWarpF32),
        WARP_CASE(WarpFeedback, 0, 1, kWarpF32),
        WARP_CASE(WarpFeedbackTwice, 0, 0, kWarpF32),
        WARP_CASE(WarpValueAsPhase, 0, 1, kSelfReadF32),
        WARP_CASE(WarpValueAsPhaseTwice, 0, 0, kSelfReadF32),
        // Single-user kernels
        {"FixedPointPositions",
         [](W& w, int32_t n) {
             int32_t counted = -1;
             const int64_t step = (int64_t{3} << 32) / 7;
             w.Result(FixedPointPositions(w.positions.data() + w.offset, n, int64_t{5} << 32, step,
                                          int64_t{100} << 32, &counted));
             w.positions[kSpan - 1] = counted;
         }},
        {"VariableRateCubicRead",
         [](W& w, int32_t n) {
             VariableRateCubicRead(w.F(2), n, w.F(0), kMaxCount - 2, 1.25, 0.83);
             VariableRateCubicRead(w.F(3), n, w.F(0), kMaxCount - 2, 0.5, 1.7);
         }, kFusedF32, kApartOnly | kAvx512Too},
        {"DbGainRamp", [](W& w, int32_t n) { DbGainRamp(w.F(2), w.F(0), n, -4.5, 48000.0); }, kApproxF32, kAvx512Too},
        {"ByteScrambler",
         [](W& w, int32_t n) {
             w.Result(int64_t{ByteScrambler(reinterpret_cast<uint8_t*>(w.F(2)), n, &w.byteState)});
         }},
        // IIR sections and cascades
        {"IirProcessSection",
         [](W& w, int32_t n) {
             KBiquadFilter s = Designed(0, 1200.0);
             IirProcessSection(&s, w.D(3), w.D(0), w.D(2), n);
         }, kBlockIir, kIirBuilds},
        {"IirProcessSectionF32",
         [](W& w, int32_t n) {
             KBiquadFilter s = Designed(1, 300.0);
             double state[4] = {0.1, -0.2, 0.05, 0.3};
             IirProcessSectionF32(&s, state, w.F(0), w.F(2), n);
             std::memcpy(w.D(3), state, sizeof(state));
         }, kBlockIir, kIirBuilds},
        {"IirProcessSaturatedSection",
         [](W& w, int32_t n) {
             KBiquadFilter s = Designed(2, 5000.0);
             double state[4] = {};
             IirProcessSaturatedSection(&s, state, w.F(0), w.F(2), n, 0.6);
             std::memcpy(w.D(3), state, sizeof(state));
         }, kBlockIir, kIirBuilds},
        {"IirOnePole", [](W& w, int32_t n) { w.Result(IirOnePole(w.F(2), w.F(0), n, 0.1, 0.9, 0.25)); }, kBlockIir,
         kIirBuilds},
        {"IirProcessCascade (single and paired)",
         [](W& w, int32_t n) {
             KBiquadFilter s[3] = {Designed(0, 200.0), Designed(1, 3000.0), Designed(2, 8000.0)};
             double states[12] = {};
             IirProcessCascade(s, states, 3, w.F(0), w.F(2), n, 0);
             s[0].pairAllowed = 1;
             IirProcessCascade(s, states, 3, w.F(1), w.F(3), n, 1);
             std::memcpy(w.D(3), states, sizeof(states));
         }, kBlockIir, kIirBuilds},
        {"IirProcessCascadeIndirect",
         [](W& w, int32_t n) {
             KBiquadFilter a = Designed(0, 200.0), b = Designed(1, 3000.0);
             a.pairAllowed = 1;
             double sa[4] = {}, sb[4] = {};
             KBiquadFilter* sections[2] = {&a, &b};
             double* states[2] = {sa, sb};
             IirProcessCascadeIndirect(sections, states, 2, w.F(0), w.F(2), n, 1);
             std::memcpy(w.D(3), sa, sizeof(sa));
             std::memcpy(w.D(3) + 4, sb, sizeof(sb));
         }, kBlockIir, kIirBuilds},
        // Waveshapers: the kernel the selector returns at the level. The
        // polynomial curves bit for bit in every variant; the quotient curves
        // and the antialiased kernels within their fused rounding, the sine,
        // tanh and atan curves within their approximations' accuracy
        SHAPER_VARIANTS(0, kApproxF32),
        SHAPER_VARIANTS(1, 0.0),
        SHAPER_VARIANTS(2, 0.0),
        SHAPER_VARIANTS(3, kFusedF32),
        SHAPER_VARIANTS(4, kApproxF32),
        SHAPER_VARIANTS(5, kFusedF32),
        SHAPER_VARIANTS(6, kApproxF32),
        SHAPER_VARIANTS(7, 0.0),
        SHAPER_VARIANTS(8, kApproxF32),
        SHAPER_CASE(1, 0, 0, 0, kFusedF32),
        SHAPER_CASE(1, 0, 0, 1, kFusedF32),
        SHAPER_CASE(1, 0, 0, 2, kFusedF32),
        SHAPER_CASE(1, 0, 0, 3, kFusedF32),
        SHAPER_CASE(1, 0, 0, 4, kFusedF32),
        SHAPER_CASE(1, 0, 0, 5, kFusedF32),
        SHAPER_CASE(1, 1, 1, 6, kFusedF32),
        SHAPER_CASE(1, 0, 0, 7, kFusedF32),
        {"WaveshaperSelect(0, 1, 0, 1) without even harmonics",
         [](W& w, int32_t n) {
             w.shape.EvenHarmonics = 0.0f;
             WaveshaperSelect(0, 1, 0, 1)(&w.shape, &w.shapeState, w.F(0), w.F(2), n);
         }},
        {"WaveshaperSelect(0, 0, 0, 2) without even harmonics, in place",
         [](W& w, int32_t n) {
             w.shape.EvenHarmonics = 0.0f;
             WaveshaperSelect(0, 0, 0, 2)(&w.shape, &w.shapeState, w.F(0), w.F(0), n);
         }},
        // Glide kernels: wide builds of their own for the polynomial curves,
        // the base build's for the others, none for the antialiased forms
        GLIDE_CASE(0, 0, 0, 1),
        GLIDE_CASE(0, 0, 1, 1),
        GLIDE_CASE(0, 1, 0, 1),
        GLIDE_CASE(0, 1, 1, 1),
        GLIDE_CASE(0, 0, 0, 7),
        GLIDE_CASE(0, 0, 0, 2),
        GLIDE_CASE(0, 0, 1, 2),
        GLIDE_CASE(0, 1, 0, 2),
        GLIDE_CASE(0, 1, 1, 8),
        GLIDE_CASE(0, 0, 0, 0),
        GLIDE_CASE(0, 1, 0, 4),
        GLIDE_CASE(1, 0, 0, 1),
        GLIDE_CASE(0, 0, 0, 9),
        {"WaveshaperGlideSelect(0, 1, 0, 1) in place",
         [](W& w, int32_t n) { WaveshaperGlideSelect(0, 1, 0, 1)(&w.shape, w.F(0), w.F(1), w.F(3), w.F(0), n); }},
    };
    return cases;
}

#undef WARP_CASE
#undef SEGMENT_RAMP_CASE
#undef SEGMENT_AT_CASE
#undef SHAPER_CASE
#undef SHAPER_VARIANTS
#undef GLIDE_CASE

constexpr int32_t kCounts[] = {0,  1,  2,  3,  4,  5,  7,  8,  9,  12, 13, 15,  16,  17,  19,  24,  25, 31,
                               32, 33, 40, 47, 48, 49, 63, 64, 65, 71, 72, 127, 128, 255, 256, 257, 300};
constexpr int32_t kOffsets[] = {0, 1, 3};

// A call on a fresh copy of the prepared buffers.
void RunCase(const Workspace& prepared, Workspace& w, const KernelCase& c, int32_t count) {
    w = prepared;
    c.call(w, count);
}

// The rule one value of the wide build must meet: the base build's bits, or
// (with a tolerance) within it of the base build's value, a NaN matching any
// NaN.
struct Rule {
    double tolerance = 0.0;
    uint32_t allow = kExact;
};

template <typename T>
bool Close(T base, T wide, const Rule& rule) {
    if (std::memcmp(&base, &wide, sizeof(T)) == 0) return true;
    if ((rule.allow & kNanPasses) && std::isnan(wide)) return true;
    if (rule.tolerance == 0.0) return false;
    if (std::isnan(base) || std::isnan(wide)) return std::isnan(base) && std::isnan(wide);
    if (std::isinf(base) || std::isinf(wide)) return base == wide;
    const double scale = std::max(1.0, std::fabs(static_cast<double>(base)));
    return std::fabs(static_cast<double>(wide) - static_cast<double>(base)) <= rule.tolerance * scale;
}

template <typename T>
bool SameValues(const std::vector<T>& a, const std::vector<T>& b, const Rule& rule) {
    if (a.size() != b.size()) return false;
    // Most builds give the base build's bits: one comparison of the whole.
    if (std::memcmp(a.data(), b.data(), a.size() * sizeof(T)) == 0) return true;
    for (size_t i = 0; i < a.size(); ++i)
        if (!Close(a[i], b[i], rule)) return false;
    return true;
}

// Everything the two calls left behind is the same under the rule, guards
// included (they hold a NaN payload no kernel writes, so a stray write shows
// even where NaN matches NaN: the guards are checked bit for bit apart).
bool Same(const Workspace& a, const Workspace& b, const Rule& rule) {
    for (int k = 0; k < 4; ++k)
        if (!SameValues(a.f[k].Storage(), b.f[k].Storage(), rule) ||
            !SameValues(a.d[k].Storage(), b.d[k].Storage(), rule))
            return false;
    const bool result = a.resultBits == b.resultBits ||
                        Close(std::bit_cast<double>(a.resultBits), std::bit_cast<double>(b.resultBits), rule);
    // The antialiased waveshapers' memory, fused where their outputs are.
    const bool shapeState = Close(a.shapeState.PreviousInput, b.shapeState.PreviousInput, rule) &&
                            Close(a.shapeState.PreviousIntegral, b.shapeState.PreviousIntegral, rule) &&
                            Close(a.shapeState.PreviousOutput, b.shapeState.PreviousOutput, rule);
    return a.positions == b.positions && a.byteState == b.byteState && result && shapeState;
}

// The first value that breaks the rule, for the failure message.
template <typename T>
std::string FirstDifference(const std::vector<T>& a, const std::vector<T>& b, const Rule& rule, const char* what) {
    for (size_t i = 0; i < a.size() && i < b.size(); ++i)
        if (!Close(a[i], b[i], rule))
            return std::string(what) + "[" + std::to_string(static_cast<long>(i) - kGuard) + "]: base " +
                   std::to_string(a[i]) + ", build " + std::to_string(b[i]);
    return {};
}

std::string FirstDifference(const Workspace& a, const Workspace& b, const Rule& rule) {
    static const char* kFloat[] = {"float 0", "float 1", "float 2", "float 3"};
    static const char* kDouble[] = {"double 0", "double 1", "double 2", "double 3"};
    for (int k = 0; k < 4; ++k) {
        std::string d = FirstDifference(a.f[k].Storage(), b.f[k].Storage(), rule, kFloat[k]);
        if (d.empty()) d = FirstDifference(a.d[k].Storage(), b.d[k].Storage(), rule, kDouble[k]);
        if (!d.empty()) return d;
    }
    return "result or state";
}

// The guards before and after every buffer are untouched.
template <typename T>
bool GuardsIntact(const std::vector<T>& storage) {
    const T guard = GuardValue<T>();
    for (int32_t i = 0; i < kGuard; ++i)
        if (std::memcmp(&storage[i], &guard, sizeof(T)) != 0 ||
            std::memcmp(&storage[storage.size() - 1 - i], &guard, sizeof(T)) != 0)
            return false;
    return true;
}

bool GuardsIntact(const Workspace& w) {
    for (int k = 0; k < 4; ++k)
        if (!GuardsIntact(w.f[k].Storage()) || !GuardsIntact(w.d[k].Storage())) return false;
    return true;
}

class SimdBuilds : public simdtest::FreshTable {};

TEST_F(SimdBuilds, EveryKernelMatchesTheBaseBuildAtEveryLevelOfThisMachine) {
    // Levels above the machine's would run builds it cannot execute.
    const SimdLevel machine = simdtest::MachineLevel();
    // prepared[finite][offset][in place]
    Workspace prepared[2][std::size(kOffsets)][2];
    for (int finite = 0; finite < 2; ++finite)
        for (size_t k = 0; k < std::size(kOffsets); ++k)
            for (int inPlace = 0; inPlace < 2; ++inPlace) {
                prepared[finite][k][inPlace].Reset(kOffsets[k], finite != 0);
                prepared[finite][k][inPlace].inPlace = inPlace != 0;
            }
    Workspace base, wide;
    for (const KernelCase& c : Cases())
        for (int inPlace = 0; inPlace < ((c.allow & kApartOnly) ? 1 : 2); ++inPlace)
            for (int32_t count : kCounts)
                for (size_t k = 0; k < std::size(kOffsets); ++k) {
                    const Workspace& start = prepared[(c.allow & kFiniteInputs) ? 1 : 0][k][inPlace];
                    const char* how = inPlace ? ", in place" : ", apart";
                    UseLevel(0);
                    RunCase(start, base, c, count);
                    EXPECT_TRUE(GuardsIntact(base))
                        << c.name << ", count " << count << ", offset " << kOffsets[k] << how;
                    for (int level = 1; level <= machine; ++level) {
                        if (!simdtest::ChecksLevel(level)) continue;
                        UseLevel(level);
                        RunCase(start, wide, c, count);
                        // Only the AVX2 build fuses and approximates (and the
                        // AVX-512 build where the case says so); every other
                        // build gives the base build's bits.
                        const bool fused =
                            level == kSimdLevelAvx2 || (level > kSimdLevelAvx2 && (c.allow & kAvx512Too));
                        const uint32_t nanPasses = level > kSimdLevelAvx2 ? c.allow & kNanPasses : 0;
                        const Rule rule = fused ? Rule{c.tolerance, (c.allow & ~kNanPasses) | nanPasses} : Rule{};
                        EXPECT_TRUE(GuardsIntact(wide))
                            << c.name << " at level " << level << ", count " << count << how;
                        EXPECT_TRUE(Same(base, wide, rule))
                            << c.name << " at level " << level << ", count " << count << ", offset " << kOffsets[k]
                            << how << ": " << FirstDifference(base, wide, rule);
                    }
                }
}

}  // namespace
