// The wide passes the detectors, followers and block buffers run against the
// KVec calls they stand for: the same bits for every element, in place and
// apart, over counts across the vector widths and misaligned starts, with
// signalling and quiet NaN, infinities, signed zeros, subnormals and
// negative values in the input, and the gains whose rules differ (1, 0, -0).
#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <functional>
#include <limits>
#include <vector>

#include "dsp/simd/vector/VectorF32InPlace.h"
#include "dsp/simd/vector/VectorF32Kernels.h"
#include "platform/vector/KVec.h"
#include "support/SignalTestSupport.h"

namespace {

constexpr int kPad = 16;
constexpr float kInPlaceGuard = -777.0f;

// A pass over out[0 .. n) from a and b (a may be out itself).
using Pass = std::function<void(const float* a, const float* b, float* out, int n)>;

struct InPlaceCase {
    const char* name;
    Pass reference;  // the KVec calls
    Pass wide;       // the kernel form
    bool inPlaceOnly;
};

std::vector<InPlaceCase> InPlaceCases() {
    std::vector<InPlaceCase> cases;
    for (float g : {0.3f, 1.0f, 0.0f, -0.0f, -2.5f}) {
        cases.push_back(
            {"scale keeping the rules",
             [g](const float* a, const float*, float* o, int n) {
                 if (a == o)
                     KVec::MulCInPlace(g, o, n);
                 else
                     KVec::MulC(a, g, o, n);
             },
             [g](const float* a, const float*, float* o, int n) { SimdKernels::ScaleKeepingRules(a, o, n, g); },
             false});
        for (float level : {0.0f, 1e-15f, -0.25f})
            cases.push_back({"scale then raise",
                             [g, level](const float*, const float*, float* o, int n) {
                                 KVec::MulCInPlace(g, o, n);
                                 KVec::ThresholdLTInPlace(level, o, n);
                             },
                             [g, level](const float*, const float*, float* o, int n) {
                                 SimdKernels::ScaleThenRaiseInPlace(o, n, g, level);
                             },
                             true});
        cases.push_back({"sum then scale",
                         [g](const float* a, const float* b, float* o, int n) {
                             KVec::Copy(a, o, n);
                             KVec::Add(o, b, o, n);
                             KVec::MulCInPlace(g, o, n);
                         },
                         [g](const float* a, const float* b, float* o, int n) {
                             SimdKernels::SumThenScaleKeepingRules(a, b, o, n, g);
                         },
                         false});
    }
    for (float level : {0.0f, -0.0f, 1e-15f})
        cases.push_back(
            {"raise", [level](const float*, const float*, float* o, int n) { KVec::ThresholdLTInPlace(level, o, n); },
             [level](const float* a, const float*, float* o, int n) { SimdKernels::RaiseTo(o, a, n, level); }, true});
    for (float c : {1e-15f, -6.0f}) {
        cases.push_back(
            {"square root of sum",
             [c](const float* a, const float*, float* o, int n) {
                 KVec::AddC(a, c, o, n);
                 KVec::SqrtInPlace(o, n);
             },
             [c](const float* a, const float*, float* o, int n) { SimdKernels::SquareRootOfSum(o, a, n, c); }, false});
        cases.push_back(
            {"add a constant", [c](const float* a, const float*, float* o, int n) { KVec::AddC(a, c, o, n); },
             [c](const float* a, const float*, float* o, int n) { SimdKernels::AddConstant(o, a, n, c); }, false});
    }
    cases.push_back({"square root", [](const float*, const float*, float* o, int n) { KVec::SqrtInPlace(o, n); },
                     [](const float* a, const float*, float* o, int n) { SimdKernels::SquareRoot(o, a, n); }, true});
    cases.push_back({"square", [](const float* a, const float*, float* o, int n) { KVec::Sqr(a, o, n); },
                     [](const float* a, const float*, float* o, int n) { SimdKernels::Square(o, a, n); }, false});
    cases.push_back({"multiply", [](const float* a, const float* b, float* o, int n) { KVec::Mul(a, b, o, n); },
                     [](const float* a, const float* b, float* o, int n) { SimdKernels::Multiply(o, a, b, n); },
                     false});
    cases.push_back({"add into", [](const float*, const float* b, float* o, int n) { KVec::Add(o, b, o, n); },
                     [](const float*, const float* b, float* o, int n) { SimdKernels::AddInto(o, b, n); }, true});
    return cases;
}

// Noise with the special values strewn through it (a different pattern per
// seed, so that the two inputs meet each special value in several pairings).
std::vector<float> Input(int n, uint32_t seed) {
    std::vector<float> x = testsupport::UniformNoise(n + 2 * kPad, seed);
    const float special[] = {std::numeric_limits<float>::quiet_NaN(),
                             std::bit_cast<float>(0x7f801234u),  // signalling
                             std::bit_cast<float>(0xffc05678u),
                             std::numeric_limits<float>::infinity(),
                             -std::numeric_limits<float>::infinity(),
                             -0.0f,
                             0.0f,
                             std::numeric_limits<float>::denorm_min(),
                             -std::numeric_limits<float>::denorm_min(),
                             1e-15f,
                             -1e-15f,
                             -1.0f,
                             3e38f};
    for (size_t i = 0; i < x.size(); ++i)
        if (i % (3 + seed % 4) == seed % 3) x[i] = special[(i / 3 + seed) % std::size(special)];
    return x;
}

std::vector<float> RunPass(const Pass& pass, int count, int offset, bool inPlace) {
    const std::vector<float> a = Input(count, 17u);
    const std::vector<float> b = Input(count, 22u);
    std::vector<float> out(a.size(), kInPlaceGuard);
    float* o = out.data() + kPad + offset;
    const float* first = a.data() + kPad + offset;
    if (inPlace) {
        std::memcpy(o, first, sizeof(float) * static_cast<size_t>(count));
        first = o;
    }
    pass(first, b.data() + kPad + offset, o, count);
    return out;
}

TEST(VectorF32InPlace, KernelFormsGiveTheBitsOfTheirKVecCalls) {
    int checked = 0;
    for (const InPlaceCase& c : InPlaceCases()) {
        for (int count = 0; count <= 70; ++count) {
            for (int offset : {0, 1, 3}) {
                for (bool inPlace : {true, false}) {
                    if (c.inPlaceOnly && !inPlace) continue;
                    const std::vector<float> expected = RunPass(c.reference, count, offset, inPlace);
                    const std::vector<float> actual = RunPass(c.wide, count, offset, inPlace);
                    ASSERT_EQ(std::memcmp(expected.data(), actual.data(), expected.size() * sizeof(float)), 0)
                        << c.name << " count " << count << " offset " << offset << (inPlace ? " in place" : "");
                    ++checked;
                }
            }
        }
    }
    EXPECT_GT(checked, 1000);
}

// The rules that differ from the plain kernels, stated: gain 1 keeps a
// signalling NaN as it is and gain 0 writes +0 over NaN, infinity and -1.
TEST(VectorF32InPlace, GainsOfOneAndZeroKeepTheirRules) {
    const float sNaN = std::bit_cast<float>(0x7f801234u);
    float x[3] = {sNaN, -1.0f, std::numeric_limits<float>::infinity()};
    SimdKernels::ScaleKeepingRules(x, x, 3, 1.0f);
    EXPECT_EQ(std::bit_cast<uint32_t>(x[0]), 0x7f801234u);
    SimdKernels::ScaleThenRaiseInPlace(x, 3, 1.0f, 0.0f);
    EXPECT_EQ(std::bit_cast<uint32_t>(x[0]), 0x7f801234u);
    EXPECT_EQ(std::bit_cast<uint32_t>(x[1]), 0u);
    SimdKernels::ScaleKeepingRules(x, x, 3, 0.0f);
    for (float v : x) EXPECT_EQ(std::bit_cast<uint32_t>(v), 0u);
}

}  // namespace
