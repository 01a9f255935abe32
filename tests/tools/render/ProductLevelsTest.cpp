// The product's audio does not depend on which kernel builds the processor
// runs: the render host renders the VST 2 library with the kernels forced to
// processor level 7 (the base builds), 8 (the AVX2 builds) and 9 (the AVX-512
// builds, where this machine has them), each in a process of its own since
// the level is chosen once per process, with the saturator, the filters and
// automation engaged and a block size that leaves partial vector steps. Every
// sample of the wide builds' renders lies within -120 dBFS of the base
// build's.
#include "AudioFile.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

extern char** environ;

#if defined(VEXHOLT_PRODUCT_VST2) && defined(VEXHOLT_RENDER_TOOL)

namespace {

// Runs the render host on the product at a processor level, into path.
bool RenderAtLevel(int level, const std::string& path) {
    std::vector<std::string> args = {
        VEXHOLT_RENDER_TOOL, VEXHOLT_PRODUCT_VST2,  "--signal", "program", "--seconds", "3", "--block", "100",
        "--cpu-level",       std::to_string(level), "--out",    path};
    // Input gain, dry/wet, saturator, attack, release, the side-chain
    // filters; the first parameters automated as well.
    for (const char* p :
         {"0=0.8", "1=0.3", "2=0.7", "3=0.85", "5=0.6", "6=0.7", "9=0.2", "10=0.8", "11=0.3", "12=0.6"}) {
        args.push_back("--param");
        args.push_back(p);
    }
    for (const char* a : {"2", "6", "11"}) {
        args.push_back("--automate");
        args.push_back(a);
    }
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return false;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

TEST(ProductLevels, WideKernelBuildsRenderWithin120DecibelsOfTheBaseBuilds) {
    const std::string dir = ::testing::TempDir();
    const std::string basePath = dir + "vexholt_level7.wav";
    ASSERT_TRUE(RenderAtLevel(7, basePath));
    render::AudioBuffer base;
    std::string error;
    ASSERT_TRUE(render::ReadAudioFile(basePath, base, error)) << error;
    ASSERT_GT(base.Frames(), 100000u);
    // A forced level only lowers the machine's: levels it lacks are left out.
    const bool has[2] = {__builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma"),
                         __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw")};
    for (int level : {8, 9}) {
        if (!has[level - 8]) continue;
        const std::string path = dir + "vexholt_level" + std::to_string(level) + ".wav";
        ASSERT_TRUE(RenderAtLevel(level, path));
        render::AudioBuffer wide;
        ASSERT_TRUE(render::ReadAudioFile(path, wide, error)) << error;
        ASSERT_EQ(wide.channels.size(), base.channels.size());
        ASSERT_EQ(wide.Frames(), base.Frames());
        double worst = 0.0, peak = 0.0;
        for (size_t c = 0; c < base.channels.size(); ++c)
            for (size_t i = 0; i < base.Frames(); ++i) {
                worst = std::max(worst, std::fabs(static_cast<double>(wide.channels[c][i]) - base.channels[c][i]));
                peak = std::max(peak, std::fabs(static_cast<double>(base.channels[c][i])));
            }
        std::printf("level %d against level 7: largest difference %.3g (%.1f dBFS), peak %.3f\n", level, worst,
                    worst > 0.0 ? 20.0 * std::log10(worst) : -999.0, peak);
        EXPECT_GT(peak, 0.01);  // the product made sound
        EXPECT_LE(worst, 1e-6) << "level " << level;
        std::remove(path.c_str());
    }
    std::remove(basePath.c_str());
}

#endif
