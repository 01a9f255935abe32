// The product at level 9 on any processor with AVX2: its blocks rendered
// with the kernels of level 7 (the base builds) and of level 9 (the AVX-512
// builds, here the ones compiled over SIMDe), the saturator, the filters and
// automation engaged and a block size that leaves partial vector steps. The
// two renders differ by at most what the render host's level test allows
// between levels (1e-6, -120 dBFS). Each level renders in a child process:
// a family of builds is chosen once per process.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "support/ProductHost.h"
#include "support/SignalTestSupport.h"
#include "support/SimdTestSupport.h"

namespace {

constexpr int kFrames = 48000;
constexpr int kBlock = 100;

// Tone bursts over noise, loud enough to drive the compressors and the
// saturator.
std::vector<float> Program() {
    std::vector<float> x = testsupport::UniformNoise(kFrames, 11u);
    for (int i = 0; i < kFrames; ++i) {
        const double burst = (i / 6000) % 2 == 0 ? 0.8 : 0.1;
        x[static_cast<size_t>(i)] = static_cast<float>(0.1 * x[static_cast<size_t>(i)] +
                                                       burst * std::sin(2.0 * 3.141592653589793 * 220.0 * i / 48000.0));
    }
    return x;
}

std::vector<float> RenderAt(int level) {
    simdtest::FakeCpu cpu;
    simdtest::MakeLevel(cpu, level);
    KCpu::SetIdentificationForTesting(&cpu);
    SimdKernels::SimdKernelTable::ResetForTesting();
    testsupport::ProductHost product;
    // Input gain, dry/wet, saturator, attack, release, the side-chain filters.
    const std::pair<int, double> settings[] = {{0, 0.8}, {1, 0.3}, {2, 0.7},  {3, 0.85}, {5, 0.6},
                                               {6, 0.7}, {9, 0.2}, {10, 0.8}, {11, 0.3}, {12, 0.6}};
    for (const auto& [index, value] : settings) product.SetMulti(index, value);
    const std::vector<float> x = Program();
    std::vector<float> out;
    out.reserve(x.size());
    for (int start = 0; start < kFrames; start += kBlock * 40) {
        // The saturator, the release and a filter move every 40 blocks.
        const double t = static_cast<double>(start) / kFrames;
        product.SetMulti(2, 0.4 + 0.5 * t);
        product.SetMulti(6, 0.9 - 0.6 * t);
        product.SetMulti(11, 0.2 + 0.6 * t);
        const std::vector<float> part(x.begin() + start, x.begin() + std::min(kFrames, start + kBlock * 40));
        const std::vector<float> y = product.Render(part, kBlock);
        out.insert(out.end(), y.begin(), y.end());
    }
    KCpu::SetIdentificationForTesting(nullptr);
    return out;
}

// The render of a level in a child process, through a pipe.
bool RenderInChild(int level, std::vector<float>& out) {
    int fds[2];
    if (pipe(fds) != 0) return false;
    const pid_t pid = fork();
    if (pid < 0) return false;
    if (pid == 0) {
        close(fds[0]);
        const std::vector<float> y = RenderAt(level);
        const char* p = reinterpret_cast<const char*>(y.data());
        size_t left = y.size() * sizeof(float);
        while (left > 0) {
            const ssize_t n = write(fds[1], p, left);
            if (n <= 0) _exit(1);
            p += n;
            left -= static_cast<size_t>(n);
        }
        _exit(0);
    }
    close(fds[1]);
    out.assign(kFrames, 0.0f);
    char* p = reinterpret_cast<char*>(out.data());
    size_t got = 0;
    const size_t want = out.size() * sizeof(float);
    while (got < want) {
        const ssize_t n = read(fds[0], p + got, want - got);
        if (n <= 0) break;
        got += static_cast<size_t>(n);
    }
    close(fds[0]);
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return false;
    return got == want && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST(ProductLevel9, RendersWithin120DecibelsOfTheBaseBuilds) {
    if (simdtest::MachineLevel() < SimdKernels::kSimdLevelAvx512) GTEST_SKIP() << "level 9 does not run here";
    std::vector<float> base, wide;
    ASSERT_TRUE(RenderInChild(7, base));
    ASSERT_TRUE(RenderInChild(9, wide));
    double worst = 0.0, peak = 0.0;
    for (size_t i = 0; i < base.size(); ++i) {
        worst = std::max(worst, std::fabs(static_cast<double>(wide[i]) - base[i]));
        peak = std::max(peak, std::fabs(static_cast<double>(base[i])));
    }
    std::printf("level 9 against level 7: largest difference %.3g (%.1f dBFS), peak %.3f\n", worst,
                worst > 0.0 ? 20.0 * std::log10(worst) : -999.0, peak);
    EXPECT_GT(peak, 0.01);  // the product made sound
    EXPECT_LE(worst, 1e-6);
}

}  // namespace
