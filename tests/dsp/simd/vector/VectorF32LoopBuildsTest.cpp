// The wide builds of the element-wise float kernels against the base build:
// the same bits for every element, nothing written outside the block, for
// counts across the vector widths, misaligned starts, in place and apart, and
// inputs holding NaN, infinities, signed zeros, subnormals and values at the
// clamp limits; in every build this machine runs.
#include <gtest/gtest.h>
#include <immintrin.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "dsp/simd/dispatch/SimdLevel.h"
#include "dsp/simd/vector/VectorF32Builds.h"
#include "support/SignalTestSupport.h"
#include "support/SimdTestSupport.h"

namespace {

using namespace SimdKernels;

constexpr float kLoopGuard = 12345.0f;
constexpr int kLoopPad = 40;  // guard floats on each side of a block

// Build b of a kernel: 0 the base build, 1 AVX2, 2 AVX-512.
template <typename Fn>
Fn Pick(int b, Fn base, Fn avx2, Fn avx512) {
    return b == 0 ? base : (b == 1 ? avx2 : avx512);
}
#define VEXHOLT_BUILDS(Name) &Name##_Sse, &Name##_Avx2, &Name##_Avx512

// a * b + c rounded once, by the processor's own fused multiply-add (the wide
// builds' machines have it): not every C library's fmaf rounds only once.
__attribute__((target("fma"))) float FusedMultiplyAdd(float a, float b, float c) {
    return _mm_cvtss_f32(_mm_fmadd_ss(_mm_set_ss(a), _mm_set_ss(b), _mm_set_ss(c)));
}

// Runs one build of one kernel over out[0 ... count) with inputs in[k].
using Runner = std::function<void(int build, float* out, const float* const* in, int count)>;

struct Kernel {
    const char* name;
    int inputs;  // input buffers besides the output
    Runner run;
    // The wide builds have a form of their own (fused multiply-adds):
    // SimdBuildsMatchBaseTest holds them to its tolerance, and here only the
    // kernels whose wide builds are their base loops are compared.
    bool ownWideForm = false;
};

const Kernel kKernels[] = {
    {"clamp", 1,
     [](int b, float* o, const float* const* in, int n) {
         Pick(b, VEXHOLT_BUILDS(VectorF32_06))(o, in[0], n, -1.0f, 1.0f);
     }},
    {"clamp, lower above upper", 1,
     [](int b, float* o, const float* const* in, int n) {
         Pick(b, VEXHOLT_BUILDS(VectorF32_06))(o, in[0], n, 0.5f, -0.5f);
     }},
    {"multiply-add", 1,
     [](int b, float* o, const float* const* in, int n) { Pick(b, VEXHOLT_BUILDS(VectorF32_11))(o, in[0], n, -0.3f); },
     true},
    {"scale", 1,
     [](int b, float* o, const float* const* in, int n) { Pick(b, VEXHOLT_BUILDS(VectorF32_54))(o, in[0], n, -0.3f); }},
    {"scale by 0", 1,
     [](int b, float* o, const float* const* in, int n) { Pick(b, VEXHOLT_BUILDS(VectorF32_54))(o, in[0], n, 0.0f); }},
    {"scale by 1", 1,
     [](int b, float* o, const float* const* in, int n) { Pick(b, VEXHOLT_BUILDS(VectorF32_54))(o, in[0], n, 1.0f); }},
    {"scale then offset", 1,
     [](int b, float* o, const float* const* in, int n) {
         Pick(b, VEXHOLT_BUILDS(VectorF32_15))(o, in[0], n, 1.7f, -0.25f);
     },
     true},
    {"power of one channel", 1,
     [](int b, float* o, const float* const* in, int n) { Pick(b, VEXHOLT_BUILDS(VectorF32_28))(o, in, 1, n, 0.7f); }},
    {"power of two channels", 2,
     [](int b, float* o, const float* const* in, int n) { Pick(b, VEXHOLT_BUILDS(VectorF32_28))(o, in, 2, n, 0.7f); },
     true},
    {"multiply scaled", 2,
     [](int b, float* o, const float* const* in, int n) {
         Pick(b, VEXHOLT_BUILDS(VectorF32_20))(o, in[0], in[1], n, 0.7f);
     }},
    {"multiply-add scaled", 2,
     [](int b, float* o, const float* const* in, int n) {
         Pick(b, VEXHOLT_BUILDS(VectorF32_21))(o, in[0], in[1], n, -1.3f);
     },
     true},
    {"add into", 1,
     [](int b, float* o, const float* const* in, int n) { Pick(b, VEXHOLT_BUILDS(VectorF32_29))(o, in[0], n); }},
    {"multiply", 2,
     [](int b, float* o, const float* const* in, int n) { Pick(b, VEXHOLT_BUILDS(VectorF32_55))(o, in[0], in[1], n); }},
    {"square root", 1,
     [](int b, float* o, const float* const* in, int n) { Pick(b, VEXHOLT_BUILDS(VectorF32_56))(o, in[0], n); }},
    {"square root of sum", 1,
     [](int b, float* o, const float* const* in, int n) {
         Pick(b, VEXHOLT_BUILDS(VectorF32_57))(o, in[0], n, 1e-15f);
     }},
    {"square root of sum, negative addend", 1,
     [](int b, float* o, const float* const* in, int n) { Pick(b, VEXHOLT_BUILDS(VectorF32_57))(o, in[0], n, -0.5f); }},
    {"raise to 0", 1,
     [](int b, float* o, const float* const* in, int n) { Pick(b, VEXHOLT_BUILDS(VectorF32_58))(o, in[0], n, 0.0f); }},
    {"raise to -0", 1,
     [](int b, float* o, const float* const* in, int n) { Pick(b, VEXHOLT_BUILDS(VectorF32_58))(o, in[0], n, -0.0f); }},
    {"raise to a level", 1,
     [](int b, float* o, const float* const* in, int n) { Pick(b, VEXHOLT_BUILDS(VectorF32_58))(o, in[0], n, 0.5f); }},
    {"scale then raise", 1,
     [](int b, float* o, const float* const* in, int n) {
         Pick(b, VEXHOLT_BUILDS(VectorF32_59))(o, in[0], n, 0.3f, 0.0f);
     }},
    {"scale by 0 then raise", 1,
     [](int b, float* o, const float* const* in, int n) {
         Pick(b, VEXHOLT_BUILDS(VectorF32_59))(o, in[0], n, 0.0f, 0.0f);
     }},
    {"scale by -2 then raise to a level", 1,
     [](int b, float* o, const float* const* in, int n) {
         Pick(b, VEXHOLT_BUILDS(VectorF32_59))(o, in[0], n, -2.0f, -0.25f);
     }},
    {"sum then scale", 2,
     [](int b, float* o, const float* const* in, int n) {
         Pick(b, VEXHOLT_BUILDS(VectorF32_60))(o, in[0], in[1], n, 0.5f);
     }},
    {"sum then scale by 1", 2,
     [](int b, float* o, const float* const* in, int n) {
         Pick(b, VEXHOLT_BUILDS(VectorF32_60))(o, in[0], in[1], n, 1.0f);
     }},
    {"square", 1,
     [](int b, float* o, const float* const* in, int n) { Pick(b, VEXHOLT_BUILDS(VectorF32_61))(o, in[0], n); }},
    {"add a constant", 1,
     [](int b, float* o, const float* const* in, int n) {
         Pick(b, VEXHOLT_BUILDS(VectorF32_62))(o, in[0], n, 1e-15f);
     }},
    {"gains from a curve", 2,
     [](int b, float* o, const float* const* in, int n) {
         Pick(b, VEXHOLT_BUILDS(VectorF32_63))(o, in[0], in[1], n, -0.8f, 0.2f);
     }},
    {"gains from a curve beside the meter", 2,
     [](int b, float* o, const float* const* in, int n) {
         std::vector<float> meter(static_cast<size_t>(std::max(n, 0)));
         Pick(b, VEXHOLT_BUILDS(VectorF32_64))(o, meter.data(), in[0], in[1], n, -0.8f, 0.6f, 0.2f);
     }},
    {"meter of the gains from a curve", 2,
     [](int b, float* o, const float* const* in, int n) {
         std::vector<float> gains(static_cast<size_t>(std::max(n, 0)));
         Pick(b, VEXHOLT_BUILDS(VectorF32_64))(gains.data(), o, in[0], in[1], n, -0.8f, 0.6f, 0.2f);
     }},
    {"linked levels", 2,
     [](int b, float* o, const float* const* in, int n) {
         std::vector<float> roots(static_cast<size_t>(std::max(n, 0)));
         Pick(b, VEXHOLT_BUILDS(VectorF32_67))(o, roots.data(), in[0], in[1], n, 0.5f, true);
     }},
    {"roots of the linked levels", 2,
     [](int b, float* o, const float* const* in, int n) {
         std::vector<float> levels(static_cast<size_t>(std::max(n, 0)));
         Pick(b, VEXHOLT_BUILDS(VectorF32_67))(levels.data(), o, in[0], in[1], n, 0.5f, true);
     }},
    {"pair times the curve gains, first", 2,
     [](int b, float* o, const float* const* in, int n) {
         std::vector<float> second(static_cast<size_t>(std::max(n, 0)), 0.75f);
         std::vector<float> meter(second.size());
         Pick(b, VEXHOLT_BUILDS(VectorF32_68))(o, second.data(), meter.data(), o, second.data(), in[0], in[1], n, -0.8f,
                                               0.6f, 0.2f);
     }},
    {"pair times the curve gains, one buffer twice, no meter", 2,
     [](int b, float* o, const float* const* in, int n) {
         Pick(b, VEXHOLT_BUILDS(VectorF32_68))(o, o, nullptr, o, o, in[0], in[1], n, -0.8f, 0.6f, 0.2f);
     }},
    {"pair times the curve gains, first from its audio", 4,
     [](int b, float* o, const float* const* in, int n) {
         std::vector<float> second(static_cast<size_t>(std::max(n, 0)));
         Pick(b, VEXHOLT_BUILDS(VectorF32_68))(o, second.data(), nullptr, in[2], in[3], in[0], in[1], n, -0.8f, 0.6f,
                                               0.2f);
     }},
    {"pair times the curve gains, second from its audio", 4,
     [](int b, float* o, const float* const* in, int n) {
         std::vector<float> first(static_cast<size_t>(std::max(n, 0)));
         Pick(b, VEXHOLT_BUILDS(VectorF32_68))(first.data(), o, nullptr, in[2], in[3], in[0], in[1], n, -0.8f, 0.6f,
                                               0.2f);
     }},
    {"meter of the pair's curve gains", 2,
     [](int b, float* o, const float* const* in, int n) {
         std::vector<float> first(static_cast<size_t>(std::max(n, 0)), 0.75f), second(first.size(), -2.0f);
         Pick(b, VEXHOLT_BUILDS(VectorF32_68))(first.data(), second.data(), o, first.data(), second.data(), in[0],
                                               in[1], n, -0.8f, 0.6f, 0.2f);
     }},
    {"power of three channels", 3,
     [](int b, float* o, const float* const* in, int n) { Pick(b, VEXHOLT_BUILDS(VectorF32_28))(o, in, 3, n, 0.7f); }},
};

// Input k: noise at its own level with the special values strewn through it.
std::vector<float> Input(int k, int n) {
    std::vector<float> x = testsupport::UniformNoise(n + 2 * kLoopPad, 91u + static_cast<uint32_t>(k));
    const float special[] = {std::numeric_limits<float>::quiet_NaN(),
                             std::numeric_limits<float>::infinity(),
                             -std::numeric_limits<float>::infinity(),
                             -0.0f,
                             0.0f,
                             std::numeric_limits<float>::denorm_min(),
                             -1.0f,
                             1.0f,
                             0.5f,
                             -0.5f,
                             3e38f,
                             std::bit_cast<float>(0xffc01234u)};
    for (size_t i = 0; i < x.size(); ++i) {
        x[i] *= static_cast<float>(2 * (k + 1));
        if (i % 7 == static_cast<size_t>(k)) x[i] = special[(i / 7) % std::size(special)];
    }
    return x;
}

bool SameLoopBits(const std::vector<float>& a, const std::vector<float>& b) {
    return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(float)) == 0);
}

// Whether got starts with want's bits (an empty want has no storage to compare).
bool StartsWithBits(const std::vector<float>& got, const std::vector<float>& want) {
    return want.empty() ||
           (got.size() >= want.size() && std::memcmp(got.data(), want.data(), want.size() * sizeof(float)) == 0);
}

// The output after one build ran: guards around the block, the output filled
// from input 0 (what multiply-add adds to), in place over input 0 when asked.
std::vector<float> RunBuild(const Kernel& kernel, int build, int count, int offset, bool inPlace) {
    std::vector<std::vector<float>> inputs;
    for (int k = 0; k < kernel.inputs; ++k) inputs.push_back(Input(k, count));
    std::vector<float> out(static_cast<size_t>(count + 2 * kLoopPad), kLoopGuard);
    for (int i = 0; i < count; ++i)
        out[static_cast<size_t>(kLoopPad + i)] = inputs[0][static_cast<size_t>(kLoopPad + i)] * 0.5f;
    float* o = out.data() + kLoopPad + offset;
    std::vector<const float*> in;
    for (int k = 0; k < kernel.inputs; ++k) in.push_back(inputs[static_cast<size_t>(k)].data() + kLoopPad + offset);
    if (inPlace) {
        std::memcpy(o, in[0], sizeof(float) * static_cast<size_t>(std::max(count - offset, 0)));
        in[0] = o;
    }
    kernel.run(build, o, in.data(), count - offset);
    return out;
}

TEST(VectorF32LoopBuilds, WideBuildsGiveTheBaseBits) {
    const SimdLevel machine = simdtest::MachineLevel();
    const SimdLevel levels[] = {0, kSimdLevelAvx2, kSimdLevelAvx512};
    const int counts[] = {0, 1, 3, 7, 8, 9, 15, 16, 17, 31, 32, 33, 63, 64, 65, 100, 255, 512, 513, 1000};
    int checked = 0;
    for (const Kernel& kernel : kKernels) {
        for (int count : counts) {
            for (int offset : {0, 1, 3}) {
                if (offset > count) continue;
                for (bool inPlace : {false, true}) {
                    const std::vector<float> base = RunBuild(kernel, 0, count, offset, inPlace);
                    for (int build = 1; build < 3; ++build) {
                        if (machine < levels[build] || kernel.ownWideForm) continue;
                        EXPECT_TRUE(SameLoopBits(RunBuild(kernel, build, count, offset, inPlace), base))
                            << kernel.name << " build " << build << " count " << count << " offset " << offset
                            << (inPlace ? " in place" : "");
                        ++checked;
                    }
                }
            }
        }
    }
    if (machine < kSimdLevelAvx2) GTEST_SKIP() << "no wide build runs here";
    EXPECT_GT(checked, 0);
}

// The guards hold what they held: a wide build writes only its block.
TEST(VectorF32LoopBuilds, NothingWrittenOutsideTheBlock) {
    const std::vector<float> out = RunBuild(kKernels[0], 0, 37, 0, false);
    for (int i = 0; i < kLoopPad; ++i) {
        EXPECT_EQ(out[static_cast<size_t>(i)], kLoopGuard);
        EXPECT_EQ(out[static_cast<size_t>(kLoopPad + 37 + i)], kLoopGuard);
    }
}

// The meter extremes of every build against the base build, as the bits of
// the value returned: blocks without NaN, and NaN at every place of the
// lanes and of the leftover elements (alone, twice, or as the last element
// of its lane), with infinities, signed zeros and subnormals around.
std::vector<float> ExtremesInput(int count, int nanAt, int secondNanAt, uint32_t seed) {
    std::vector<float> x = testsupport::UniformNoise(count + 3, seed);
    const float special[] = {-0.0f,
                             0.0f,
                             std::numeric_limits<float>::denorm_min(),
                             -std::numeric_limits<float>::denorm_min(),
                             std::numeric_limits<float>::infinity(),
                             -std::numeric_limits<float>::infinity()};
    for (size_t i = 0; i < x.size(); ++i)
        if (i % 13 == seed % 13) x[i] = special[(i / 13 + seed) % std::size(special)];
    const float nans[] = {std::numeric_limits<float>::quiet_NaN(), std::bit_cast<float>(0xffc01234u)};
    // Seed 7 gives magnitudes only, so that the smallest value is often a zero
    // of either sign or a subnormal.
    if (seed == 7)
        for (float& v : x) v = v == 0.0f ? v : std::fabs(v);
    if (nanAt >= 0 && nanAt < count) x[static_cast<size_t>(nanAt)] = nans[0];
    if (secondNanAt >= 0 && secondNanAt < count) x[static_cast<size_t>(secondNanAt)] = nans[1];
    return x;
}

uint32_t LoopBits(float v) { return std::bit_cast<uint32_t>(v); }

TEST(VectorF32LoopBuilds, MeterExtremesGiveTheBaseBits) {
    const SimdLevel machine = simdtest::MachineLevel();
    const SimdLevel levels[] = {0, kSimdLevelAvx2, kSimdLevelAvx512};
    const VectorF32_52_Fn largest[] = {&VectorF32_52_Sse, &VectorF32_52_Avx2, &VectorF32_52_Avx512};
    const VectorF32_53_Fn smallest[] = {&VectorF32_53_Sse, &VectorF32_53_Avx2, &VectorF32_53_Avx512};
    const float starts[] = {1.0f,
                            -0.0f,
                            0.0f,
                            std::numeric_limits<float>::quiet_NaN(),
                            -std::numeric_limits<float>::infinity(),
                            std::numeric_limits<float>::infinity(),
                            std::numeric_limits<float>::denorm_min()};
    const int counts[] = {0, 1, 7, 8, 9, 15, 16, 17, 31, 32, 33, 47, 64, 100, 512, 513};
    int checked = 0;
    for (int count : counts) {
        // No NaN, one NaN at each place, or two of them in different lanes.
        std::vector<std::pair<int, int>> nanPlaces = {{-1, -1}};
        for (int at = 0; at < count && at < 40; ++at) nanPlaces.push_back({at, -1});
        if (count > 0) nanPlaces.push_back({count - 1, -1});
        if (count > 20) nanPlaces.push_back({3, count - 2});
        if (count > 20) nanPlaces.push_back({count - 9, 2});
        for (const auto& [nanAt, secondNanAt] : nanPlaces) {
            for (uint32_t seed : {5u, 6u, 7u}) {
                const std::vector<float> x = ExtremesInput(count, nanAt, secondNanAt, seed);
                for (int offset : {0, 1, 3}) {
                    const float* in = x.data() + offset;
                    const uint32_t baseLargest = LoopBits(largest[0](in, count));
                    for (int build = 1; build < 3; ++build) {
                        if (machine < levels[build]) continue;
                        EXPECT_EQ(LoopBits(largest[build](in, count)), baseLargest)
                            << "largest, build " << build << " count " << count << " NaN at " << nanAt << ", "
                            << secondNanAt << " offset " << offset;
                        for (float start : starts)
                            EXPECT_EQ(LoopBits(smallest[build](in, count, start)),
                                      LoopBits(smallest[0](in, count, start)))
                                << "smallest, build " << build << " count " << count << " NaN at " << nanAt << " start "
                                << start << " offset " << offset;
                        ++checked;
                    }
                }
            }
        }
    }
    if (machine < kSimdLevelAvx2) GTEST_SKIP() << "no wide build runs here";
    EXPECT_GT(checked, 0);
}

// What the base build picks, stated: the largest magnitude with +0 for an
// empty or all-zero block, infinity when present; a NaN never counts among
// the leftover elements, makes its lane forget what it held, and comes out
// only from the last lane (the fold keeps the other operand otherwise).
TEST(VectorF32LoopBuilds, MeterExtremesOfTheBaseBuild) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    std::vector<float> x(20, -0.0f);
    EXPECT_EQ(LoopBits(VectorF32_52_Sse(x.data(), 0)), 0u);
    EXPECT_EQ(LoopBits(VectorF32_52_Sse(x.data(), 20)), 0u);
    x[5] = -0.75f;
    x[17] = 0.5f;
    EXPECT_EQ(VectorF32_52_Sse(x.data(), 20), 0.75f);
    x[9] = -inf;
    EXPECT_EQ(VectorF32_52_Sse(x.data(), 20), inf);
    EXPECT_EQ(VectorF32_53_Sse(x.data(), 20, 1.0f), -inf);
    x[9] = 0.0f;
    x[18] = nan;  // a leftover element
    EXPECT_EQ(VectorF32_52_Sse(x.data(), 20), 0.75f);
    x[13] = nan;  // lane 5 after its -0.75
    EXPECT_EQ(VectorF32_52_Sse(x.data(), 20), 0.5f);
    x[15] = nan;  // the last lane
    EXPECT_TRUE(std::isnan(VectorF32_52_Sse(x.data(), 20)));
}

// The wide builds' fused kernels, which WideBuildsGiveTheBaseBits leaves to
// a tolerance, against their element formula with one rounding: every
// element of whole vectors and of the masked part-vector, in place and apart,
// and nothing written past the block. NaN elements compare as NaN (which of
// two NaN operands passes is the instruction's choice).
TEST(VectorF32LoopBuilds, FusedKernelsOfTheWideBuildsRoundOnce) {
    const SimdLevel machine = simdtest::MachineLevel();
    if (machine < kSimdLevelAvx2) GTEST_SKIP() << "no AVX2 build runs here";
    const SimdLevel levels[] = {0, kSimdLevelAvx2, kSimdLevelAvx512};
    struct Fused {
        const char* name;
        std::function<void(int build, float* o, const float* a, const float* b, int n)> run;
        std::function<float(float o, float a, float b)> element;
    };
    const auto power = [](int build, float* o, const float* a, const float* b, int n, bool scaled) {
        const float* channels[] = {a, b};
        if (scaled)
            (build == 1 ? VectorF32_28_Avx2 : VectorF32_28_Avx512)(o, channels, 2, n, 0.7f);
        else
            (build == 1 ? VectorF32_27_Avx2 : VectorF32_27_Avx512)(o, channels, 2, n);
    };
    const Fused cases[] = {
        {"multiply-add",
         [](int build, float* o, const float* a, const float*, int n) {
             (build == 1 ? VectorF32_11_Avx2 : VectorF32_11_Avx512)(o, a, n, -0.3f);
         },
         [](float o, float a, float) { return FusedMultiplyAdd(-0.3f, a, o); }},
        {"scale then offset",
         [](int build, float* o, const float* a, const float*, int n) {
             (build == 1 ? VectorF32_15_Avx2 : VectorF32_15_Avx512)(o, a, n, 1.7f, -0.25f);
         },
         [](float, float a, float) { return FusedMultiplyAdd(a, 1.7f, -0.25f); }},
        {"multiply-add scaled",
         [](int build, float* o, const float* a, const float* b, int n) {
             (build == 1 ? VectorF32_21_Avx2 : VectorF32_21_Avx512)(o, a, b, n, -1.3f);
         },
         [](float o, float a, float b) { return FusedMultiplyAdd(a * -1.3f, b, o); }},
        {"power of two channels",
         [power](int build, float* o, const float* a, const float* b, int n) { power(build, o, a, b, n, true); },
         [](float, float a, float b) { return FusedMultiplyAdd(b, b, a * a) * 0.7f; }},
        {"power of two channels, unscaled",
         [power](int build, float* o, const float* a, const float* b, int n) { power(build, o, a, b, n, false); },
         [](float, float a, float b) { return FusedMultiplyAdd(b, b, a * a); }},
    };
    for (const Fused& fused : cases) {
        for (int build = 1; build < 3; ++build) {
            if (machine < levels[build]) continue;
            for (int count : {0, 1, 7, 8, 9, 15, 16, 17, 31, 33, 100, 513}) {
                for (int offset : {0, 1, 3}) {
                    if (offset > count) continue;
                    for (bool inPlace : {false, true}) {
                        const std::vector<float> a = Input(0, count), b = Input(1, count);
                        std::vector<float> out(static_cast<size_t>(count + 2 * kLoopPad), kLoopGuard);
                        for (int i = 0; i < count; ++i)
                            out[static_cast<size_t>(kLoopPad + i)] = a[static_cast<size_t>(kLoopPad + i)] * 0.5f;
                        float* o = out.data() + kLoopPad + offset;
                        const float* pa = a.data() + kLoopPad + offset;
                        const float* pb = b.data() + kLoopPad + offset;
                        const int n = count - offset;
                        if (inPlace) {
                            std::copy(pa, pa + n, o);
                            pa = o;
                        }
                        std::vector<float> expected = out;
                        for (int i = 0; i < n; ++i)
                            expected[static_cast<size_t>(kLoopPad + offset + i)] = fused.element(o[i], pa[i], pb[i]);
                        fused.run(build, o, pa, pb, n);
                        for (size_t i = 0; i < out.size(); ++i) {
                            const bool same = LoopBits(out[i]) == LoopBits(expected[i]) ||
                                              (std::isnan(out[i]) && std::isnan(expected[i]));
                            EXPECT_TRUE(same) << fused.name << " build " << build << " count " << count << " offset "
                                              << offset << (inPlace ? " in place" : "") << " at " << i;
                        }
                    }
                }
            }
        }
    }
}

// The clamp with its peak, every build this machine runs (the base build
// too): it stores what the base clamp stores and returns the bits the base
// peak finds in the stored block, for limits that keep NaN out (NaN inputs
// store the upper limit) and limits that store NaN (the wide builds' fallback).
TEST(VectorF32LoopBuilds, ClampWithItsPeakIsTheClampThenThePeak) {
    const SimdLevel machine = simdtest::MachineLevel();
    const SimdLevel levels[] = {0, kSimdLevelAvx2, kSimdLevelAvx512};
    const VectorF32_65_Fn fused[] = {&VectorF32_65_Sse, &VectorF32_65_Avx2, &VectorF32_65_Avx512};
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const std::pair<float, float> limits[] = {
        {-100000.0f, 100000.0f}, {-1.0f, 1.0f}, {0.5f, -0.5f}, {-inf, inf}, {nan, 1.0f}, {-1.0f, nan}, {0.0f, 0.0f}};
    const int counts[] = {0, 1, 7, 8, 9, 15, 16, 17, 31, 32, 33, 47, 64, 100, 512, 513};
    for (const auto& [lower, upper] : limits) {
        for (int count : counts) {
            for (int offset : {0, 1, 3}) {
                if (offset > count) continue;
                const int n = count - offset;
                const std::vector<float> x = Input(1, count);
                const float* in = x.data() + kLoopPad + offset;
                std::vector<float> expected(static_cast<size_t>(std::max(n, 1)), kLoopGuard);
                VectorF32_06_Sse(expected.data(), in, n, lower, upper);
                const uint32_t peak = LoopBits(VectorF32_52_Sse(expected.data(), n));
                for (int build = 0; build < 3; ++build) {
                    if (machine < levels[build]) continue;
                    for (bool inPlace : {false, true}) {
                        std::vector<float> out(static_cast<size_t>(std::max(n, 1)), kLoopGuard);
                        if (inPlace) std::copy(in, in + n, out.begin());
                        const float got = fused[build](out.data(), inPlace ? out.data() : in, n, lower, upper);
                        EXPECT_TRUE(SameLoopBits(out, expected)) << "build " << build << " count " << count;
                        EXPECT_EQ(LoopBits(got), peak)
                            << "build " << build << " limits " << lower << ", " << upper << " count " << count
                            << " offset " << offset << (inPlace ? " in place" : "");
                    }
                }
            }
        }
    }
}

// The linked levels' returned peak, every build this machine runs: the bits
// the base peak finds in the stored levels, or NaN when a level is NaN (the
// meters then measure), with the NaN at each place of the lanes and of the
// leftover elements; the keys hold negative sums (the floor), zeros of
// either sign and an infinity.
TEST(VectorF32LoopBuilds, LinkedLevelsReturnTheirPeak) {
    const SimdLevel machine = simdtest::MachineLevel();
    const SimdLevel levels[] = {0, kSimdLevelAvx2, kSimdLevelAvx512};
    const VectorF32_67_Fn fused[] = {&VectorF32_67_Sse, &VectorF32_67_Avx2, &VectorF32_67_Avx512};
    const float inf = std::numeric_limits<float>::infinity();
    const int counts[] = {1, 3, 4, 5, 7, 8, 9, 15, 16, 17, 31, 32, 33, 47, 100, 513};
    for (int count : counts) {
        for (int nanAt = -2; nanAt < std::min(count, 40); ++nanAt) {
            std::vector<float> a = testsupport::UniformNoise(count, 5u), b = testsupport::UniformNoise(count, 6u);
            for (size_t i = 0; i < a.size(); i += 5) a[i] = -std::fabs(b[i]) - 1.0f;
            if (count > 2) a[2] = b[2] = -0.0f;
            if (nanAt == -1) a[static_cast<size_t>(count - 1)] = inf;
            if (nanAt >= 0) b[static_cast<size_t>(nanAt)] = std::numeric_limits<float>::quiet_NaN();
            for (int build = 0; build < 3; ++build) {
                if (machine < levels[build]) continue;
                std::vector<float> stored(static_cast<size_t>(count)), roots(stored.size());
                const float got = fused[build](stored.data(), roots.data(), a.data(), b.data(), count, 0.5f, true);
                if (nanAt >= 0) {
                    EXPECT_TRUE(std::isnan(got)) << "build " << build << " count " << count << " NaN at " << nanAt;
                } else {
                    EXPECT_EQ(LoopBits(got), LoopBits(VectorF32_52_Sse(stored.data(), count)))
                        << "build " << build << " count " << count << (nanAt == -1 ? " with infinity" : "");
                }
            }
        }
    }
}

// Without the peak (no level meter reads it) every build stores the levels
// and roots it stores with the peak, NaN and infinite keys included, and
// returns 0.
TEST(VectorF32LoopBuilds, LinkedLevelsWithoutThePeakStoreTheSame) {
    const SimdLevel machine = simdtest::MachineLevel();
    const SimdLevel levels[] = {0, kSimdLevelAvx2, kSimdLevelAvx512};
    const VectorF32_67_Fn fused[] = {&VectorF32_67_Sse, &VectorF32_67_Avx2, &VectorF32_67_Avx512};
    for (int count : {1, 4, 7, 8, 9, 16, 31, 32, 33, 100, 513}) {
        std::vector<float> a = testsupport::UniformNoise(count, 7u), b = testsupport::UniformNoise(count, 8u);
        for (size_t i = 0; i < a.size(); i += 6) a[i] = -std::fabs(b[i]) - 1.0f;
        if (count > 3) b[3] = std::numeric_limits<float>::quiet_NaN();
        if (count > 5) a[5] = std::numeric_limits<float>::infinity();
        for (int build = 0; build < 3; ++build) {
            if (machine < levels[build]) continue;
            std::vector<float> wantLevels(a.size()), wantRoots(a.size()), gotLevels(a.size()), gotRoots(a.size());
            fused[build](wantLevels.data(), wantRoots.data(), a.data(), b.data(), count, 0.5f, true);
            EXPECT_EQ(LoopBits(0.0f),
                      LoopBits(fused[build](gotLevels.data(), gotRoots.data(), a.data(), b.data(), count, 0.5f, false)))
                << "build " << build << " count " << count;
            for (int i = 0; i < count; ++i) {
                const size_t k = static_cast<size_t>(i);
                EXPECT_EQ(LoopBits(wantLevels[k]), LoopBits(gotLevels[k])) << "build " << build << " at " << i;
                EXPECT_EQ(LoopBits(wantRoots[k]), LoopBits(gotRoots[k])) << "build " << build << " at " << i;
            }
        }
    }
}

// A gain that is not finite: the wide builds' part-vectors compute lanes past
// the count (0 * infinity is NaN there), which must not reach the peak; the
// peak and the stored levels are the base build's.
TEST(VectorF32LoopBuilds, LinkedLevelsPeakWithAGainThatIsNotFinite) {
    const SimdLevel machine = simdtest::MachineLevel();
    const SimdLevel levels[] = {0, kSimdLevelAvx2, kSimdLevelAvx512};
    const VectorF32_67_Fn fused[] = {&VectorF32_67_Sse, &VectorF32_67_Avx2, &VectorF32_67_Avx512};
    const float inf = std::numeric_limits<float>::infinity();
    const float gains[] = {inf, -inf, std::numeric_limits<float>::quiet_NaN()};
    for (float gain : gains) {
        for (int count : {1, 5, 9, 17, 33}) {
            const std::vector<float> a(static_cast<size_t>(count), 0.25f), b(a.size(), 0.5f);
            std::vector<float> baseLevels(a.size()), roots(a.size());
            const float want = fused[0](baseLevels.data(), roots.data(), a.data(), b.data(), count, gain, true);
            for (int build = 1; build < 3; ++build) {
                if (machine < levels[build]) continue;
                std::vector<float> stored(a.size());
                const float got = fused[build](stored.data(), roots.data(), a.data(), b.data(), count, gain, true);
                EXPECT_EQ(std::isnan(got), std::isnan(want))
                    << "build " << build << " gain " << gain << " count " << count;
                if (!std::isnan(want)) {
                    EXPECT_EQ(LoopBits(got), LoopBits(want)) << "build " << build << " count " << count;
                }
                for (int i = 0; i < count; ++i)
                    EXPECT_EQ(LoopBits(stored[static_cast<size_t>(i)]), LoopBits(baseLevels[static_cast<size_t>(i)]))
                        << "build " << build << " gain " << gain << " count " << count << " at " << i;
            }
        }
    }
}

// The moving sum's run, every build this machine runs, against the sample
// step written out: the same outputs, ring and returned sum, bit for bit,
// nothing written past either buffer. The powers span 2^-60 to 2^10, so
// that many sums round and the group guesses fail at some samples (the run
// goes on from there); an infinity or a NaN in the input, never both (two
// NaNs in one addition pick by operand order, which the step never fixed).
TEST(VectorF32LoopBuilds, MovingSumRunIsTheSampleStep) {
    const SimdLevel machine = simdtest::MachineLevel();
    const SimdLevel levels[] = {0, kSimdLevelAvx2, kSimdLevelAvx512};
    const VectorF32_66_Fn builds[] = {&VectorF32_66_Sse, &VectorF32_66_Avx2, &VectorF32_66_Avx512};
    const int counts[] = {0, 1, 3, 4, 5, 7, 8, 9, 15, 16, 17, 31, 64, 513};
    const double starts[] = {0.0, 7.25, -3e-7, 1.0 / 3.0};
    const float gains[] = {1.0f / 960.0f, 1.0f, 0.25f};
    int32_t failedGuesses = 0;
    for (int special = 0; special < 3; ++special) {
        for (int count : counts) {
            uint32_t seed = 4242u + static_cast<uint32_t>(count);
            const auto power = [&seed] {
                seed = seed * 1664525u + 1013904223u;
                return std::ldexp(static_cast<float>(seed >> 8), -14 - static_cast<int>(seed % 61));
            };
            std::vector<float> input(static_cast<size_t>(count)), ring(static_cast<size_t>(count));
            for (float& v : input) v = power();
            for (float& v : ring) v = power();
            if (special == 1 && count > 5) input[5] = std::numeric_limits<float>::infinity();
            if (special == 2 && count > 2) input[count / 2] = std::numeric_limits<float>::quiet_NaN();
            for (double start : starts) {
                for (float gain : gains) {
                    std::vector<float> wantOut(input.size()), wantRing = ring;
                    double want = start;
                    for (int k = 0; k < count; ++k) {
                        const float old = wantRing[static_cast<size_t>(k)];
                        wantRing[static_cast<size_t>(k)] = input[static_cast<size_t>(k)];
                        const double less = want - static_cast<double>(old);
                        const double next = less + static_cast<double>(input[static_cast<size_t>(k)]);
                        // Whether this step's guess from the prefix sums can differ: a rounded addition.
                        if (less + static_cast<double>(old) != want || next - less != static_cast<double>(input[k]))
                            ++failedGuesses;
                        want = next;
                        const float m = static_cast<float>(want) * gain;
                        wantOut[static_cast<size_t>(k)] = m < 0.0f ? 0.0f : m;
                    }
                    for (int build = 0; build < 3; ++build) {
                        if (machine < levels[build]) continue;
                        for (bool inPlace : {false, true}) {
                            std::vector<float> out(static_cast<size_t>(count) + 8, kLoopGuard);
                            std::vector<float> r = ring;
                            r.resize(static_cast<size_t>(count) + 8, kLoopGuard);
                            if (inPlace) std::copy(input.begin(), input.end(), out.begin());
                            const double got = builds[build](out.data(), r.data(), inPlace ? out.data() : input.data(),
                                                             count, start, gain);
                            const std::string what = "build " + std::to_string(build) + " count " +
                                                     std::to_string(count) + " special " + std::to_string(special) +
                                                     (inPlace ? " in place" : "");
                            EXPECT_EQ(std::bit_cast<uint64_t>(got), std::bit_cast<uint64_t>(want)) << what;
                            EXPECT_TRUE(StartsWithBits(out, wantOut)) << what;
                            EXPECT_TRUE(StartsWithBits(r, wantRing)) << what;
                            for (size_t k = static_cast<size_t>(count); k < out.size(); ++k) {
                                EXPECT_EQ(out[k], kLoopGuard) << what;
                                EXPECT_EQ(r[k], kLoopGuard) << what;
                            }
                        }
                    }
                }
            }
        }
    }
    EXPECT_GT(failedGuesses, 100) << "too few rounded sums to take the road after a failed guess";
}

}  // namespace
