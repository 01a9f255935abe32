// The product's two libraries loaded as hosts load them, stopped and started
// again while a tone plays (VST 2 suspend and resume, VST 3 setActive and
// setProcessing), at 512 and 2048 frames: every millisecond after the start
// comes out as it does from a fresh instance, and below every threshold at
// the level the tone had before the stop.
#include "PluginHost.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#if defined(VEXHOLT_PRODUCT_VST2) && defined(VEXHOLT_PRODUCT_VST3)

namespace {

constexpr double kProductRestartRate = 48000.0;
constexpr int32_t kSecond = 48000;
constexpr int32_t kWatched = 50;  // milliseconds after each start

// A 1 kHz tone of the amplitude on both channels, from sample `from` on, in
// blocks of `block`; the left output.
std::vector<float> Play(render::PluginInstance& plugin, double amplitude, int32_t block, int64_t from) {
    std::vector<float> inL(kSecond), left(kSecond), right(kSecond);
    for (int32_t i = 0; i < kSecond; ++i) {
        const double t = static_cast<double>(from + i) / kProductRestartRate;
        inL[static_cast<size_t>(i)] = static_cast<float>(amplitude * std::sin(2.0 * std::numbers::pi * 1000.0 * t));
    }
    const std::vector<float> inR = inL;
    for (int32_t at = 0; at < kSecond; at += block) {
        const int32_t n = std::min(block, kSecond - at);
        const float* ins[2] = {inL.data() + at, inR.data() + at};
        float* outs[2] = {left.data() + at, right.data() + at};
        plugin.Process(ins, outs, 2, n);
    }
    return left;
}

// Root mean square of the millisecond that starts at sample ms * 48, in dB.
double MillisecondDb(const std::vector<float>& y, int32_t ms) {
    double sum = 0.0;
    for (int32_t i = ms * 48; i < ms * 48 + 48; ++i) sum += double(y[size_t(i)]) * y[size_t(i)];
    return 10.0 * std::log10(std::max(sum / 48.0, 1e-30));
}

}  // namespace

TEST(ProductRestart, AStopAndStartPlaysAsAFreshInstance) {
    // -40 and -20 dBFS pass every model below its threshold; at -6 dBFS the
    // models compress, and a start (fresh or again) begins at rest.
    struct Case {
        double amplitude;
        bool belowThresholds;
    };
    const Case cases[] = {{0.01, true}, {0.1, true}, {0.5, false}};
    for (const Case& c : cases) {
        for (const char* path : {VEXHOLT_PRODUCT_VST2, VEXHOLT_PRODUCT_VST3}) {
            for (const int32_t block : {512, 2048}) {
                const std::string what = std::string(path) + " at " + std::to_string(block) + " frames, amplitude " +
                                         std::to_string(c.amplitude);
                std::string error;
                auto module = render::OpenPluginModule(path, error);
                ASSERT_TRUE(module) << error;
                auto plugin = module->CreateInstance(error);
                ASSERT_TRUE(plugin) << error;
                ASSERT_TRUE(plugin->Start(kProductRestartRate, block, 120.0, error)) << error;
                const std::vector<float> fresh = Play(*plugin, c.amplitude, block, 0);
                const double settled = MillisecondDb(fresh, kSecond / 48 - 1);
                plugin->Stop();
                ASSERT_TRUE(plugin->Start(kProductRestartRate, block, 120.0, error)) << error;
                const std::vector<float> again = Play(*plugin, c.amplitude, block, kSecond);
                plugin->Stop();
                for (int32_t ms = 0; ms < kWatched; ++ms) {
                    EXPECT_NEAR(MillisecondDb(again, ms), MillisecondDb(fresh, ms), 0.01) << what << ", ms " << ms;
                    if (c.belowThresholds) {
                        EXPECT_NEAR(MillisecondDb(again, ms), settled, 0.02) << what << ", ms " << ms;
                    }
                }
            }
        }
    }
}

#endif
