// The product's two libraries loaded as hosts load them: a state the host
// loads while they run changes their latency (the product's state chooses the
// oversampling, whose filters delay the signal). The host hears of it
// (VST 2 ioChanged, VST 3 restartComponent with the latency flag), reads the
// new latency, and at "Dry/wet" 50 % an impulse comes out once, there.
#include "PluginHost.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#if defined(VEXHOLT_PRODUCT_VST2) && defined(VEXHOLT_PRODUCT_VST3)

namespace {

constexpr int32_t kProductStateLatencyBlock = 512;
constexpr int32_t kDryWet = 3;

// The product's state as text XML (a host chunk may take either form):
// twice oversampled, every multiparameter at its default.
const char kTwiceOversampled[] = "<Vexholtsettings Oversampling=\"1\"/>";

// The state as this render host stores it for the format.
std::vector<uint8_t> HostState(const std::string& path, const char* chunk) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(chunk);
    const auto n = static_cast<uint32_t>(std::strlen(chunk));
    if (path.ends_with(".vst3")) {
        std::vector<uint8_t> state{'V', '3', 'S', '1'};
        for (int k = 0; k < 4; ++k) state.push_back(static_cast<uint8_t>(n >> (8 * k)));
        state.insert(state.end(), bytes, bytes + n);
        for (int k = 0; k < 4; ++k) state.push_back(0);  // no controller state
        return state;
    }
    std::vector<uint8_t> state{'C'};
    state.insert(state.end(), bytes, bytes + n);
    return state;
}

// The input on both channels in blocks; the left output.
std::vector<float> Play(render::PluginInstance& plugin, const std::vector<float>& input) {
    std::vector<float> left(input.size()), right(input.size());
    for (std::size_t at = 0; at < input.size(); at += kProductStateLatencyBlock) {
        const auto n = static_cast<int32_t>(std::min<std::size_t>(kProductStateLatencyBlock, input.size() - at));
        const float* ins[2] = {input.data() + at, input.data() + at};
        float* outs[2] = {left.data() + at, right.data() + at};
        plugin.Process(ins, outs, 2, n);
    }
    return left;
}

// Quiet noise keeps the product from sleeping while its state settles.
std::vector<float> QuietNoise(std::size_t count) {
    std::vector<float> noise(count);
    uint32_t seed = 1;
    for (float& x : noise) {
        seed = seed * 1664525u + 1013904223u;
        x = 1e-4f * (static_cast<float>(seed >> 8) / 8388608.0f - 1.0f);
    }
    return noise;
}

}  // namespace

TEST(ProductStateLatency, AStateThatBringsLatencyReachesTheHostAndTheImpulseComesOutOnce) {
    for (const std::string path : {VEXHOLT_PRODUCT_VST2, VEXHOLT_PRODUCT_VST3}) {
        std::string error;
        auto module = render::OpenPluginModule(path, error);
        ASSERT_TRUE(module) << error;
        auto plugin = module->CreateInstance(error);
        ASSERT_TRUE(plugin) << error;
        ASSERT_TRUE(plugin->Start(48000.0, kProductStateLatencyBlock, 120.0, error)) << error;
        Play(*plugin, QuietNoise(kProductStateLatencyBlock));
        EXPECT_EQ(plugin->Info().latencySamples, 0) << path;
        const int32_t notices = plugin->LatencyNotices();
        ASSERT_TRUE(plugin->LoadState(HostState(path, kTwiceOversampled), error)) << error;
        ASSERT_TRUE(plugin->SetParameter(kDryWet, 0.5, error)) << error;
        Play(*plugin, QuietNoise(24000));
        // The host's UI thread reads a value (the call a VST 3 notice waits for).
        (void)plugin->GetParameter(kDryWet);
        EXPECT_GT(plugin->LatencyNotices(), notices) << path;
        const int32_t latency = plugin->Info().latencySamples;
        EXPECT_GT(latency, 0) << path;
        std::vector<float> impulse(4096, 0.0f);
        impulse[0] = 0.5f;
        const std::vector<float> out = Play(*plugin, impulse);
        ASSERT_LT(static_cast<std::size_t>(latency), out.size()) << path;
        float before = 0.0f;
        for (int32_t i = 0; i < latency; ++i) before = std::max(before, std::fabs(out[static_cast<std::size_t>(i)]));
        const auto peak =
            std::max_element(out.begin(), out.end(), [](float a, float b) { return std::fabs(a) < std::fabs(b); });
        // Before the latency only the oversampling filters' ringing (a few
        // per cent of the peak); an undelayed dry copy would be half the input.
        EXPECT_EQ(peak - out.begin(), latency) << path;
        EXPECT_GT(std::fabs(*peak), 0.1f) << path;
        EXPECT_LT(before, 0.1f * std::fabs(*peak)) << path << ": part of the impulse came out before the latency";
        plugin->Stop();
    }
}

// The host hears of the latency only when it changes, and (VST 3) from its
// UI thread: not at open nor at a start, once for 1x to 2x, not for 2x to 8x
// where the delay stays, once for going back to 1x; never from process.
TEST(ProductStateLatency, TheHostIsToldOfEachChangeOnceAndOnlyOfChanges) {
    const char* const states[] = {"<Vexholtsettings Oversampling=\"1\"/>", "<Vexholtsettings Oversampling=\"7\"/>",
                                  "<Vexholtsettings Oversampling=\"0\"/>"};
    for (const std::string path : {VEXHOLT_PRODUCT_VST2, VEXHOLT_PRODUCT_VST3}) {
        std::string error;
        auto module = render::OpenPluginModule(path, error);
        ASSERT_TRUE(module) << error;
        auto plugin = module->CreateInstance(error);
        ASSERT_TRUE(plugin) << error;
        // Blocks as a host plays them, then a value read on its UI thread.
        const auto settle = [&] {
            Play(*plugin, QuietNoise(24000));
            (void)plugin->GetParameter(kDryWet);
        };
        for (int start = 0; start < 2; ++start) {
            plugin->Stop();
            ASSERT_TRUE(plugin->Start(48000.0, kProductStateLatencyBlock, 120.0, error)) << error;
            settle();
        }
        EXPECT_EQ(plugin->LatencyNotices(), 0) << path << ": notices at open and start";
        int32_t latency = plugin->Info().latencySamples;
        EXPECT_EQ(latency, 0) << path;
        int32_t changes = 0;
        for (const char* state : states) {
            ASSERT_TRUE(plugin->LoadState(HostState(path, state), error)) << error;
            settle();
            const int32_t now = plugin->Info().latencySamples;
            if (now != latency) ++changes;
            latency = now;
            EXPECT_EQ(plugin->LatencyNotices(), changes) << path << " " << state << ": latency " << now;
        }
        EXPECT_EQ(changes, 2) << path << ": 1x to 2x and back change the latency, 2x to 8x does not";
        EXPECT_EQ(plugin->LatencyNoticesInProcess(), 0) << path;
        plugin->Stop();
    }
}

#endif
