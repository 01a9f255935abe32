// The wide builds of the element-wise float kernels against the base build:
// the same bits for every element, nothing written outside the block, for
// counts across the vector widths, misaligned starts, in place and apart, and
// inputs holding NaN, infinities, signed zeros, subnormals and values at the
// clamp limits; in every build this machine runs.
#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <functional>
#include <limits>
#include <vector>

#include "dsp/simd/dispatch/SimdLevel.h"
#include "dsp/simd/vector/VectorF32Builds.h"
#include "support/SignalTestSupport.h"

namespace {

using namespace SimdKernels;

constexpr float kGuard = 12345.0f;
constexpr int kPad = 40;  // guard floats on each side of a block

// Runs one build of one kernel over out[0 ... count) with inputs in[k].
using Runner = std::function<void(int build, float* out, const float* const* in, int count)>;

struct Kernel {
    const char* name;
    int inputs;  // input buffers besides the output
    Runner run;
};

const Kernel kKernels[] = {
    {"clamp", 1,
     [](int b, float* o, const float* const* in, int n) {
         const VectorF32_06_Fn f[] = {&VectorF32_06_Sse, &VectorF32_06_Avx2, &VectorF32_06_Avx512};
         f[b](o, in[0], n, -1.0f, 1.0f);
     }},
    {"clamp, lower above upper", 1,
     [](int b, float* o, const float* const* in, int n) {
         const VectorF32_06_Fn f[] = {&VectorF32_06_Sse, &VectorF32_06_Avx2, &VectorF32_06_Avx512};
         f[b](o, in[0], n, 0.5f, -0.5f);
     }},
    {"multiply-add", 1,
     [](int b, float* o, const float* const* in, int n) {
         const VectorF32_11_Fn f[] = {&VectorF32_11_Sse, &VectorF32_11_Avx2, &VectorF32_11_Avx512};
         f[b](o, in[0], n, -0.3f);
     }},
    {"scale then offset", 1,
     [](int b, float* o, const float* const* in, int n) {
         const VectorF32_15_Fn f[] = {&VectorF32_15_Sse, &VectorF32_15_Avx2, &VectorF32_15_Avx512};
         f[b](o, in[0], n, 1.7f, -0.25f);
     }},
    {"power of one channel", 1,
     [](int b, float* o, const float* const* in, int n) {
         const VectorF32_28_Fn f[] = {&VectorF32_28_Sse, &VectorF32_28_Avx2, &VectorF32_28_Avx512};
         f[b](o, in, 1, n, 0.7f);
     }},
    {"power of two channels", 2,
     [](int b, float* o, const float* const* in, int n) {
         const VectorF32_28_Fn f[] = {&VectorF32_28_Sse, &VectorF32_28_Avx2, &VectorF32_28_Avx512};
         f[b](o, in, 2, n, 0.7f);
     }},
    {"power of three channels", 3,
     [](int b, float* o, const float* const* in, int n) {
         const VectorF32_28_Fn f[] = {&VectorF32_28_Sse, &VectorF32_28_Avx2, &VectorF32_28_Avx512};
         f[b](o, in, 3, n, 0.7f);
     }},
};

// Input k: noise at its own level with the special values strewn through it.
std::vector<float> Input(int k, int n) {
    std::vector<float> x = testsupport::UniformNoise(n + 2 * kPad, 91u + static_cast<uint32_t>(k));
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

bool SameBits(const std::vector<float>& a, const std::vector<float>& b) {
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(float)) == 0;
}

// The output after one build ran: guards around the block, the output filled
// from input 0 (what multiply-add adds to), in place over input 0 when asked.
std::vector<float> RunBuild(const Kernel& kernel, int build, int count, int offset, bool inPlace) {
    std::vector<std::vector<float>> inputs;
    for (int k = 0; k < kernel.inputs; ++k) inputs.push_back(Input(k, count));
    std::vector<float> out(static_cast<size_t>(count + 2 * kPad), kGuard);
    for (int i = 0; i < count; ++i)
        out[static_cast<size_t>(kPad + i)] = inputs[0][static_cast<size_t>(kPad + i)] * 0.5f;
    float* o = out.data() + kPad + offset;
    std::vector<const float*> in;
    for (int k = 0; k < kernel.inputs; ++k) in.push_back(inputs[static_cast<size_t>(k)].data() + kPad + offset);
    if (inPlace) {
        std::memcpy(o, in[0], sizeof(float) * static_cast<size_t>(std::max(count - offset, 0)));
        in[0] = o;
    }
    kernel.run(build, o, in.data(), count - offset);
    return out;
}

TEST(VectorF32LoopBuilds, WideBuildsGiveTheBaseBits) {
    const SimdLevel machine = GetCPUFeatureLevel();
    const SimdLevel levels[] = {0, kSimdLevelAvx2, kSimdLevelAvx512};
    const int counts[] = {0, 1, 3, 7, 8, 9, 15, 16, 17, 31, 32, 33, 63, 64, 65, 100, 255, 512, 1000};
    int checked = 0;
    for (const Kernel& kernel : kKernels) {
        for (int count : counts) {
            for (int offset : {0, 1, 3}) {
                if (offset > count) continue;
                for (bool inPlace : {false, true}) {
                    const std::vector<float> base = RunBuild(kernel, 0, count, offset, inPlace);
                    for (int build = 1; build < 3; ++build) {
                        if (machine < levels[build]) continue;
                        EXPECT_TRUE(SameBits(RunBuild(kernel, build, count, offset, inPlace), base))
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
    for (int i = 0; i < kPad; ++i) {
        EXPECT_EQ(out[static_cast<size_t>(i)], kGuard);
        EXPECT_EQ(out[static_cast<size_t>(kPad + 37 + i)], kGuard);
    }
}

}  // namespace
