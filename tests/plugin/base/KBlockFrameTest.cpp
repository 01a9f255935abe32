// The block frame measured on rendered audio: the bypass crossfade and its
// latency-aligned dry path, the limiter ceiling, the output clamp, sleep on
// silence, the lock-busy pass-through, every stereo channel mode, the
// surround mask, the sub-block split at MIDI events and at the points of
// scheduled parameter changes, and the allocation-free steady state.
#include "core/locks/KTryLockHold.h"
#include "core/memory/KPooledBuffer.h"
#include "platform/system/MillisecondClock.h"
#include "plugin/base/KAudioPlugin.h"
#include "plugin/base/frame/KBlockFrame.h"
#include "plugin/base/frame/KBlockFrameLimits.h"
#include "plugin/meters/KOutputPeaks.h"
#include "plugin/parameters/kinds/KParameterDoubleOf.h"
#include "support/AllocationCounter.h"
#include "support/GainTestPlugin.h"
#include "support/ParameterTestSupport.h"
#include "support/PassThroughPlugin.h"
#include "support/TestHostAdapter.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

using testsupport::GainTestPlugin;
using testsupport::TestHostAdapter;

class BlockFrameTest : public ::testing::Test {
protected:
    void Make(int32_t channels = 2, int32_t requestedBlock = 1024) {
        auto p = std::make_unique<GainTestPlugin>();
        plugin = p.get();
        adapter = std::make_unique<TestHostAdapter>(std::move(p));
        plugin->SetRequestedBlockSize(requestedBlock);
        configure = [this, channels] { adapter->Configure(48000.0, channels, channels); };
    }
    void Configure() { configure(); }
    // One stereo block of constant inputs into out (resized to n).
    void Run(int32_t n, float left, float right) {
        inL.assign(static_cast<std::size_t>(n), left);
        inR.assign(static_cast<std::size_t>(n), right);
        outL.assign(static_cast<std::size_t>(n), -9.0f);
        outR.assign(static_cast<std::size_t>(n), -9.0f);
        adapter->Process({inL.data(), inR.data()}, {outL.data(), outR.data()}, n);
    }

    GainTestPlugin* plugin = nullptr;
    std::unique_ptr<TestHostAdapter> adapter;
    std::function<void()> configure;
    std::vector<float> inL, inR, outL, outR;
};

TEST_F(BlockFrameTest, LimiterCeilingAndOutputClamp) {
    struct Case {
        bool limiter;
        float dsp;
        float expected;
    };
    const Case cases[] = {
        {true, 3.0f, static_cast<float>(0.9942600727081299)},
        {false, 3.0f, 3.0f},
        {false, 1e6f, 100000.0f},
        {false, -1e6f, -100000.0f},
        {true, 0.5f, 0.5f},
    };
    for (const Case& c : cases) {
        Make();
        plugin->Settings().limiter = c.limiter;
        Configure();
        plugin->fixedOutput = true;
        plugin->fixedValue = c.dsp;
        Run(256, 0.1f, 0.1f);
        for (int32_t i = 0; i < 256; ++i) {
            ASSERT_FLOAT_EQ(outL[static_cast<std::size_t>(i)], c.expected) << c.dsp << " sample " << i;
            ASSERT_FLOAT_EQ(outR[static_cast<std::size_t>(i)], c.expected);
        }
    }
}

// The block's clamp keeps each first-bus channel's peak for the container's
// meters, for every layout of that bus: a stereo pair, a pair with a channel
// left out, one channel.
TEST_F(BlockFrameTest, OutputClampKeepsEachChannelsPeak) {
    struct Case {
        const char* what;
        int32_t channels;
        bool rightPassed;
    };
    const Case cases[] = {{"stereo", 2, true}, {"right left out", 2, false}, {"mono", 1, true}};
    for (const Case& c : cases) {
        Make(c.channels);
        Configure();
        std::vector<float> l(64, 3e5f), r(64, -0.25f), ol(64), orr(64);
        l[5] = -2e5f;
        std::array<float*, 2> in{l.data(), r.data()};
        std::array<float*, 2> out{ol.data(), c.rightPassed ? orr.data() : nullptr};
        plugin->ProcessPlugin(in.data(), out.data(), 64, plugin->Frame().GetTransport());
        EXPECT_EQ(ol[0], 100000.0f) << c.what;
        EXPECT_EQ(ol[5], -100000.0f) << c.what;
        const KOutputPeaks& kept = plugin->Frame().LastOutputPeaks();
        const int32_t passed = c.channels == 2 && c.rightPassed ? 2 : 1;
        EXPECT_TRUE(kept.KeptExactly(out.data(), 64, c.channels)) << c.what;
        float peak = -1.0f;
        ASSERT_TRUE(kept.Find(out.data(), 64, 1, peak)) << c.what;
        EXPECT_EQ(peak, 100000.0f) << c.what;
        if (passed == 2) {
            EXPECT_EQ(orr[0], -0.25f) << c.what;
            const float* pair[2] = {nullptr, orr.data()};
            ASSERT_TRUE(kept.Find(pair, 64, 2, peak)) << c.what;
            EXPECT_EQ(peak, 0.25f) << c.what;
        }
        EXPECT_FALSE(kept.Find(out.data(), 63, 1, peak)) << c.what;
    }
}

TEST_F(BlockFrameTest, LimiterReleasesOverTenMilliseconds) {
    Make();
    plugin->Settings().limiter = true;
    Configure();
    plugin->fixedOutput = true;
    plugin->fixedValue = 2.0f;
    Run(64, 0.1f, 0.1f);
    plugin->fixedValue = 0.5f;
    Run(480, 0.1f, 0.1f);
    // Right after the peak the envelope still holds ~2: the quieter signal
    // is pulled down, and it recovers as the envelope decays by 1/e per 10 ms.
    EXPECT_LT(outL[0], 0.26f);
    const double e = (2.0 - 0.5) * std::exp(-100.0 * 480 / 48000.0) + 0.5;
    EXPECT_NEAR(outL[479], 0.5 * (e >= 0.9942600727081299 ? 0.9942600727081299 / e : 1.0), 1e-4);
}

TEST_F(BlockFrameTest, BypassFadeLastsFiftyMilliseconds) {
    Make();
    Configure();
    plugin->gain = 0.0f;  // wet is silence, dry is the input
    Run(64, 1.0f, 1.0f);
    EXPECT_EQ(outL[10], 0.0f);
    plugin->SetBypass(true);
    std::vector<float> rendered;
    for (int32_t k = 0; k < 50; ++k) {
        Run(64, 1.0f, 1.0f);
        rendered.insert(rendered.end(), outL.begin(), outL.end());
    }
    // The output rises from wet to dry, one 2400th per sample.
    int32_t firstDry = -1;
    for (std::size_t i = 0; i < rendered.size(); ++i) {
        if (rendered[i] == 1.0f) {
            firstDry = static_cast<int32_t>(i);
            break;
        }
    }
    EXPECT_EQ(firstDry, 2400);
    EXPECT_NEAR(rendered[1200], 0.5f, 1e-3f);
    for (std::size_t i = static_cast<std::size_t>(firstDry); i < rendered.size(); ++i) ASSERT_EQ(rendered[i], 1.0f);
    // Fully bypassed without latency the DSP is no longer run.
    const int32_t blocks = plugin->blocks;
    Run(64, 1.0f, 1.0f);
    EXPECT_EQ(plugin->blocks, blocks);
    EXPECT_EQ(outL[3], 1.0f);
    // Back again: the crossfade returns to the wet signal.
    plugin->SetBypass(false);
    Run(64, 1.0f, 1.0f);
    EXPECT_NEAR(outL[63], 1.0f - 63.0f / 2400.0f, 1e-4f);
}

TEST_F(BlockFrameTest, BypassWithLatencyGivesTheDryInputDelayed) {
    constexpr int32_t kLatency = 100;
    Make();
    plugin->latency = kLatency;
    Configure();
    ASSERT_EQ(plugin->Frame().GetDryDelayCount(), 2);
    plugin->SetBypass(true);
    std::vector<float> input, output;
    int32_t t = 0;
    for (int32_t k = 0; k < 60; ++k) {
        std::vector<float> l(64), r(64), ol(64), orr(64);
        for (int32_t i = 0; i < 64; ++i, ++t)
            l[static_cast<std::size_t>(i)] = r[static_cast<std::size_t>(i)] = std::sin(0.01f * t);
        adapter->Process({l.data(), r.data()}, {ol.data(), orr.data()}, 64);
        input.insert(input.end(), l.begin(), l.end());
        output.insert(output.end(), ol.begin(), ol.end());
    }
    // The plug-in keeps processing, and after the fade the output is the
    // input exactly kLatency samples late.
    EXPECT_GT(plugin->blocks, 50);
    for (std::size_t i = 2600; i < output.size(); ++i) ASSERT_EQ(output[i], input[i - kLatency]) << i;
}

TEST_F(BlockFrameTest, SmartBypassOffSwitchesAtTheBlockBoundary) {
    Make();
    plugin->Settings().smartBypass = false;
    Configure();
    plugin->gain = 0.0f;
    Run(64, 1.0f, 1.0f);
    plugin->SetBypass(true);
    Run(64, 1.0f, 1.0f);
    EXPECT_EQ(outL[0], 1.0f);
    EXPECT_EQ(outL[63], 1.0f);
}

TEST_F(BlockFrameTest, SleepsAfterTwoSecondsOfSilenceAndWakesOnSound) {
    Make();
    Configure();
    Run(480, 0.5f, 0.5f);
    EXPECT_FALSE(plugin->Frame().IsAsleep());
    const int32_t perTwoSeconds = 96000 / 480;
    for (int32_t k = 0; k < perTwoSeconds - 1; ++k) Run(480, 0.0f, 0.0f);
    EXPECT_FALSE(plugin->Frame().IsAsleep());
    Run(480, 0.0f, 0.0f);
    EXPECT_TRUE(plugin->Frame().IsAsleep());
    // Asleep: the DSP is skipped and the outputs are silence.
    const int32_t blocks = plugin->blocks;
    plugin->fixedOutput = true;
    plugin->fixedValue = 0.25f;
    Run(480, 0.0f, 0.0f);
    EXPECT_EQ(plugin->blocks, blocks);
    EXPECT_EQ(outL[7], 0.0f);
    // Below the threshold keeps it asleep; exactly 1e-8 wakes it at once.
    Run(480, 0.9e-8f, 0.0f);
    EXPECT_EQ(plugin->blocks, blocks);
    Run(480, 1e-8f, 0.0f);
    EXPECT_EQ(plugin->blocks, blocks + 1);
    EXPECT_FALSE(plugin->Frame().IsAsleep());
    EXPECT_EQ(outL[7], 0.25f);
}

// Every block with a sound starts the two seconds of silence again, whether
// the output clamp's record shows it (the first bus at the threshold) or the
// scan finds it (a sound in the input only); one below the threshold does
// not. The two seconds follow the host's rate of the latest set-up.
TEST_F(BlockFrameTest, ASoundStartsTheSilenceAgainAtTheRateOfTheSetUp) {
    struct Case {
        double rate;
        float input;
        float gain;
        bool restarts;
    };
    const Case cases[] = {
        {48000.0, 1e-8f, 1.0f, true}, {48000.0, 0.9e-8f, 1.0f, false}, {48000.0, 0.5f, 0.0f, true},
        {96000.0, 1e-8f, 1.0f, true}, {44100.0, 0.5f, 1.0f, true},     {96000.0, 0.9e-8f, 1.0f, false},
    };
    constexpr int32_t kBlock = 300;
    for (const Case& c : cases) {
        Make();
        Configure();  // at 48 kHz first: the rate below is a change
        adapter->Configure(c.rate, 2, 2);
        Run(kBlock, 0.5f, 0.5f);
        ASSERT_FALSE(plugin->Frame().IsAsleep());
        const int32_t perTwoSeconds = static_cast<int32_t>(2.0 * c.rate) / kBlock;
        for (int32_t k = 0; k < perTwoSeconds / 2; ++k) Run(kBlock, 0.0f, 0.0f);
        plugin->gain = c.gain;
        Run(kBlock, c.input, c.input);
        plugin->gain = 1.0f;
        int32_t silent = 0;
        while (!plugin->Frame().IsAsleep() && silent < 2 * perTwoSeconds) {
            Run(kBlock, 0.0f, 0.0f);
            ++silent;
        }
        EXPECT_EQ(silent, c.restarts ? perTwoSeconds : perTwoSeconds - perTwoSeconds / 2 - 1)
            << c.rate << " " << c.input << " " << c.gain;
    }
}

TEST_F(BlockFrameTest, QueuedMidiWakesASleepingPlugin) {
    Make();
    Configure();
    ASSERT_TRUE(plugin->Frame().IsAsleep());  // a new plug-in starts asleep
    Run(64, 0.0f, 0.0f);
    EXPECT_EQ(plugin->blocks, 0);
    const uint8_t on[4] = {0x90, 60, 100, 0};
    plugin->ScheduleMIDIEvent(0, on);
    Run(64, 0.0f, 0.0f);
    EXPECT_EQ(plugin->blocks, 1);
    EXPECT_EQ(plugin->notes, 1);
}

// Holds the plug-in's processing lock on another thread, as a state load does.
class ForeignHold {
public:
    explicit ForeignHold(KAudioPlugin& plugin)
        : thread_([this, &plugin] {
              plugin.ProcessingLock().Lock(true, true, false);
              held_ = true;
              while (!release_) std::this_thread::yield();
              plugin.ProcessingLock().Unlock(true);
          }) {
        while (!held_) std::this_thread::yield();
    }
    ~ForeignHold() {
        release_ = true;
        thread_.join();
    }

private:
    std::atomic<bool> held_{false};
    std::atomic<bool> release_{false};
    std::thread thread_;
};

// The host's block hold covers the plug-in's blocks on the holding thread
// only: there a block runs without taking the locks again and leaves both
// held as the hold took them; a block on another thread meanwhile finds them
// busy and passes its input through. Once the hold ends both are free.
TEST_F(BlockFrameTest, AHostHoldCoversTheBlocksOfItsOwnThreadOnly) {
    Make();
    Configure();
    plugin->gain = 0.5f;
    Run(64, 1.0f, 1.0f);
    const int32_t blocks = plugin->blocks;
    const auto takenElsewhere = [](KLock& lock) {
        bool taken = false;
        std::thread([&] { taken = KTryLockHold::TryExclusive(&lock).Held(); }).join();
        return taken;
    };
    ASSERT_TRUE(plugin->Frame().TryEnterHostBlock(*plugin));
    Run(64, 1.0f, 1.0f);
    EXPECT_EQ(plugin->blocks, blocks + 1);
    EXPECT_EQ(outL[0], 0.5f);
    EXPECT_FALSE(takenElsewhere(plugin->ProcessingLock()));
    EXPECT_FALSE(takenElsewhere(plugin->StateLock()));
    std::thread([&] { Run(64, 1.0f, 1.0f); }).join();
    EXPECT_EQ(plugin->blocks, blocks + 1);
    EXPECT_EQ(outL[0], 1.0f);  // the dry input
    plugin->Frame().LeaveHostBlock(*plugin);
    EXPECT_TRUE(takenElsewhere(plugin->ProcessingLock()));
    EXPECT_TRUE(takenElsewhere(plugin->StateLock()));
    Run(64, 1.0f, 1.0f);
    EXPECT_EQ(plugin->blocks, blocks + 2);
    EXPECT_EQ(outL[0], 0.5f);
}

TEST_F(BlockFrameTest, BusyLockPassesTheInputThroughAndKeepsTheFade) {
    Make();
    Configure();
    plugin->gain = 0.0f;
    Run(64, 1.0f, 1.0f);
    plugin->SetBypass(true);
    Run(600, 1.0f, 1.0f);  // a quarter into the fade
    const float fade = plugin->Frame().BypassFade();
    ASSERT_GT(fade, 0.2f);
    ASSERT_LT(fade, 0.3f);
    const int32_t blocks = plugin->blocks;
    {
        ForeignHold hold(*plugin);
        std::vector<float> l(64), r(64), ol(64, 5.0f), orr(64, 5.0f);
        for (int32_t i = 0; i < 64; ++i) l[static_cast<std::size_t>(i)] = r[static_cast<std::size_t>(i)] = 0.01f * i;
        adapter->Process({l.data(), r.data()}, {ol.data(), orr.data()}, 64);
        // The dry input exactly, not a mix with what the output buffer held.
        EXPECT_EQ(ol, l);
        EXPECT_EQ(orr, r);
    }
    EXPECT_EQ(plugin->blocks, blocks);
    EXPECT_EQ(plugin->Frame().BypassFade(), fade);
    // Processing resumes the fade where it stopped.
    Run(64, 1.0f, 1.0f);
    EXPECT_NEAR(outL[0], fade, 1e-3f);
}

// L = 1, R = 0.5 (M = 0.75, S = 0.25) through a DSP that doubles the
// channels it processes.
struct ModeCase {
    int32_t mode;
    float left;
    float right;
};
constexpr ModeCase kModeCases[] = {
    {0, 2.0f, 1.0f},  {1, 2.0f, 0.5f}, {2, 1.0f, 1.0f}, {3, 1.75f, 1.25f}, {4, 1.25f, 0.25f}, {5, 2.0f, 1.0f},
    {6, 2.0f, -1.0f}, {7, 2.0f, 0.0f}, {8, 0.0f, 1.0f}, {9, 1.5f, 1.5f},   {10, 0.5f, -0.5f},
};

TEST_F(BlockFrameTest, EveryStereoChannelMode) {
    for (const ModeCase& c : kModeCases) {
        Make();
        plugin->SetChannelMode(c.mode);
        Configure();
        plugin->gain = 2.0f;
        Run(128, 1.0f, 0.5f);
        EXPECT_FLOAT_EQ(outL[100], c.left) << "mode " << c.mode;
        EXPECT_FLOAT_EQ(outR[100], c.right) << "mode " << c.mode;
        // The host's input buffers are never touched.
        EXPECT_EQ(inL[100], 1.0f);
        EXPECT_EQ(inR[100], 0.5f);
    }
}

TEST_F(BlockFrameTest, ChannelModesInPlaceGiveTheSameOutput) {
    for (const ModeCase& c : kModeCases) {
        Make();
        plugin->SetChannelMode(c.mode);
        Configure();
        plugin->gain = 2.0f;
        std::vector<float> l(128, 1.0f), r(128, 0.5f);
        adapter->Process({l.data(), r.data()}, {l.data(), r.data()}, 128);
        EXPECT_FLOAT_EQ(l[90], c.left) << "mode " << c.mode;
        EXPECT_FLOAT_EQ(r[90], c.right) << "mode " << c.mode;
    }
}

// The copies an in-place host, a channel mode that rewrites the input and the
// audition's delayed input need are the frame's own, up to the host's largest
// block: with the pools emptied first (so a pooled block would show as a heap
// call, beside the pool lock it takes) no block calls the heap. A longer block
// than the host announced may take a pooled one, and its output is the same.
TEST_F(BlockFrameTest, InPlaceAndModeCopiesTakeNothingFromThePools) {
    struct Case {
        int32_t mode;
        bool inPlace;
        bool audition;
    };
    for (const Case c : {Case{0, true, false}, Case{3, false, false}, Case{4, true, false}, Case{10, false, true},
                         Case{3, true, true}}) {
        Make(2, 256);
        plugin->SetChannelMode(c.mode);
        plugin->Settings().auditionDifference = c.audition;
        Configure();
        plugin->gain = 2.0f;
        std::vector<float> l(512), r(512), ol(512), orr(512);
        float* const outL = c.inPlace ? l.data() : ol.data();
        float* const outR = c.inPlace ? r.data() : orr.data();
        // The host's slot arrays are made once, as an adapter's are.
        const std::vector<float*> ins{l.data(), r.data()}, outs{outL, outR};
        std::vector<float> first[2];
        // The first block after the set-up makes what it makes once.
        bool warm = false;
        for (int32_t n : {256, 256, 100, 512}) {
            std::fill(l.begin(), l.end(), 1.0f);
            std::fill(r.begin(), r.end(), 0.5f);
            FreePooledBuffers();
            testsupport::AllocationCounter counter;
            adapter->Process(ins, outs, n);
            if (std::exchange(warm, true) && n <= 256) {
                EXPECT_EQ(counter.Allocations(), 0u) << "mode " << c.mode << ", " << n << " frames";
            }
            if (n == 256) {
                first[0].assign(outL, outL + n);
                first[1].assign(outR, outR + n);
            } else if (n == 512) {
                EXPECT_EQ(outL[300], first[0][200]) << "mode " << c.mode;
                EXPECT_EQ(outR[300], first[1][200]) << "mode " << c.mode;
            }
        }
    }
}

TEST_F(BlockFrameTest, AuditionDifferenceOfAnIdentityIsSilence) {
    Make();
    plugin->Settings().auditionDifference = true;
    Configure();
    Run(128, 0.7f, -0.3f);
    EXPECT_EQ(outL[50], 0.0f);
    EXPECT_EQ(outR[50], 0.0f);
}

TEST_F(BlockFrameTest, SurroundMaskPassesDisabledChannelsAndAppliesGains) {
    auto p = std::make_unique<GainTestPlugin>();
    plugin = p.get();
    plugin->Options().maxChannels = 4;
    adapter = std::make_unique<TestHostAdapter>(std::move(p));
    plugin->SetChannelMode(11);
    plugin->Surround().channelEnabled[1] = 0;
    adapter->Configure(48000.0, 4, 4);
    ASSERT_EQ(plugin->GetUsedHostChannelCount(), 4);
    ASSERT_EQ(plugin->GetEnabledChannelCount(), 3);
    plugin->gain = 2.0f;
    plugin->SurroundOutputGains()[3] = 0.5;
    std::vector<std::vector<float>> in(4), out(4);
    std::vector<float*> ip, op;
    for (int32_t c = 0; c < 4; ++c) {
        in[static_cast<std::size_t>(c)].assign(64, 1.0f + c);
        out[static_cast<std::size_t>(c)].assign(64, -1.0f);
        ip.push_back(in[static_cast<std::size_t>(c)].data());
        op.push_back(out[static_cast<std::size_t>(c)].data());
    }
    adapter->Process(ip, op, 64);
    EXPECT_FLOAT_EQ(out[0][10], 2.0f);
    EXPECT_FLOAT_EQ(out[1][10], 2.0f);  // disabled: passes through
    EXPECT_FLOAT_EQ(out[2][10], 6.0f);
    EXPECT_FLOAT_EQ(out[3][10], 4.0f);  // 4 x 2 x 0.5
}

// Whether a surround output gain applies is looked at again after each
// setter: a gain set between blocks takes effect in the next one, and one
// set back to 1 lets the channel go.
TEST_F(BlockFrameTest, ASurroundGainSetBetweenBlocksAppliesFromTheNextBlock) {
    Make();
    Configure();
    plugin->gain = 2.0f;
    for (const double gain : {1.0, 0.5, 0.25, 1.0}) {
        plugin->SurroundOutputGains().at(1) = gain;
        Run(64, 1.0f, 0.5f);
        EXPECT_FLOAT_EQ(outL[10], 2.0f) << gain;
        EXPECT_FLOAT_EQ(outR[10], static_cast<float>(gain)) << gain;
    }
}

TEST_F(BlockFrameTest, SubBlocksSplitAtMidiEvents) {
    const uint8_t on[4] = {0x90, 60, 100, 0};
    struct Case {
        std::vector<int32_t> offsets;
        int32_t block;
        int32_t maxSubBlock;
        std::vector<int32_t> lengths;
        std::vector<int32_t> notesBefore;
        int32_t stillQueued;
    };
    const Case cases[] = {
        {{0, 100, 100}, 512, 1024, {100, 412}, {1, 3}, 0},
        {{300, 50}, 512, 1024, {50, 250, 212}, {0, 1, 2}, 0},
        {{700}, 512, 1024, {512}, {0}, 1},
        {{}, 1000, 256, {256, 256, 256, 232}, {0, 0, 0, 0}, 0},
        {{5, 1000}, 1000, 256, {5, 256, 256, 256, 227}, {0, 1, 1, 1, 1}, 1},
    };
    for (const Case& c : cases) {
        Make(2, c.maxSubBlock);
        Configure();
        Run(16, 0.5f, 0.5f);  // awake
        plugin->ClearLog();
        for (int32_t offset : c.offsets) plugin->ScheduleMIDIEvent(offset, on);
        Run(c.block, 0.5f, 0.5f);
        ASSERT_EQ(plugin->subBlockCount, static_cast<int32_t>(c.lengths.size())) << c.block;
        int32_t start = 0;
        for (std::size_t i = 0; i < c.lengths.size(); ++i) {
            EXPECT_EQ(plugin->subBlocks[i].length, c.lengths[i]) << i;
            EXPECT_EQ(plugin->subBlocks[i].start, start) << i;
            EXPECT_EQ(plugin->subBlocks[i].notesBefore, c.notesBefore[i]) << i;
            start += c.lengths[i];
        }
        EXPECT_EQ(plugin->Frame().MIDIQueue().Count(), c.stillQueued);
        EXPECT_FLOAT_EQ(outL[static_cast<std::size_t>(c.block - 1)], 0.5f);
    }
}

// The gain test plug-in with one public host parameter; every sub-block
// records the value the interpolation gave it.
class AutomatedGainPlugin : public GainTestPlugin {
public:
    AutomatedGainPlugin() { level.Define(this, KString("Level"), KString(), KString()); }
    void ProcessBasicPlugin(float** inputs, float** outputs, int32_t count) override {
        if (subBlockCount < static_cast<int32_t>(levels.size())) {
            levels[static_cast<std::size_t>(subBlockCount)] = level.GetProcessingValue();
        }
        GainTestPlugin::ProcessBasicPlugin(inputs, outputs, count);
    }
    KParameterDoubleOf<KValueDouble> level{0.0, 0.0, 1.0};
    std::array<double, 64> levels{};
};

TEST(BlockFrameScheduler, SplitsAtMIDIEventsAndAtAutomationPoints) {
    auto owned = std::make_unique<AutomatedGainPlugin>();
    AutomatedGainPlugin* plugin = owned.get();
    plugin->SetRequestedBlockSize(1024);
    TestHostAdapter adapter(std::move(owned));
    adapter.Configure(48000.0, 2, 2);
    std::vector<float> inL(512, 0.5f), inR(512, 0.5f), outL(512), outR(512);
    adapter.Process({inL.data(), inR.data()}, {outL.data(), outR.data()}, 512);
    plugin->ClearLog();
    // Level ramps 0 -> 0.5 over samples 0..100, then 0.5 -> 1 up to 400;
    // notes arrive at 50 and 300.
    plugin->ScheduleParameterChange(100, 0, 0.5);
    plugin->ScheduleParameterChange(400, 0, 1.0);
    const uint8_t on[4] = {0x90, 60, 100, 0};
    plugin->ScheduleMIDIEvent(300, on);
    plugin->ScheduleMIDIEvent(50, on);
    adapter.Process({inL.data(), inR.data()}, {outL.data(), outR.data()}, 512);
    struct Expected {
        int32_t start;
        int32_t length;
        int32_t notesBefore;
        double level;  // the value at the sub-block's end
    };
    const Expected expected[] = {
        {0, 50, 0, 0.25},   {50, 50, 1, 0.5},   {100, 200, 1, 0.5 + 0.5 * 200.0 / 300.0},
        {300, 100, 2, 1.0}, {400, 112, 2, 1.0},
    };
    ASSERT_EQ(plugin->subBlockCount, 5);
    for (int32_t i = 0; i < 5; ++i) {
        const Expected& e = expected[i];
        const auto& got = plugin->subBlocks[static_cast<std::size_t>(i)];
        EXPECT_EQ(got.start, e.start) << i;
        EXPECT_EQ(got.length, e.length) << i;
        EXPECT_EQ(got.notesBefore, e.notesBefore) << i;
        EXPECT_NEAR(plugin->levels[static_cast<std::size_t>(i)], e.level, 1e-12) << i;
    }
    EXPECT_EQ(plugin->AutomationEvents().ActiveCount(), 0);
    EXPECT_EQ(plugin->Frame().MIDIQueue().Count(), 0);
}

TEST(BlockFrameScheduler, ABypassedBlockStillMovesScheduledChangesOn) {
    auto owned = std::make_unique<AutomatedGainPlugin>();
    AutomatedGainPlugin* plugin = owned.get();
    TestHostAdapter adapter(std::move(owned));
    adapter.Configure(48000.0, 2, 2);
    std::vector<float> inL(512, 0.5f), inR(512, 0.5f), outL(512), outR(512);
    plugin->SetBypass(true);
    // Past the 2400-sample fade the DSP no longer runs.
    for (int32_t k = 0; k < 6; ++k) adapter.Process({inL.data(), inR.data()}, {outL.data(), outR.data()}, 512);
    const int32_t blocks = plugin->blocks;
    plugin->ScheduleParameterChange(100, 0, 0.8);
    ASSERT_EQ(plugin->AutomationEvents().ActiveCount(), 1);
    adapter.Process({inL.data(), inR.data()}, {outL.data(), outR.data()}, 512);
    EXPECT_EQ(plugin->blocks, blocks);
    EXPECT_EQ(plugin->AutomationEvents().ActiveCount(), 0);
    EXPECT_DOUBLE_EQ(plugin->level.GetProcessingValue(), 0.8);
}

TEST_F(BlockFrameTest, LateEventStaysQueuedWithItsRemainingOffset) {
    Make();
    Configure();
    Run(16, 0.5f, 0.5f);
    const uint8_t on[4] = {0x90, 60, 100, 0};
    plugin->ScheduleMIDIEvent(700, on);
    Run(512, 0.5f, 0.5f);
    ASSERT_EQ(plugin->Frame().MIDIQueue().Count(), 1);
    EXPECT_EQ(plugin->Frame().MIDIQueue()[0].offset, 188);
    EXPECT_EQ(plugin->notes, 0);
    plugin->ClearLog();
    Run(512, 0.5f, 0.5f);
    EXPECT_EQ(plugin->notes, 1);
    EXPECT_EQ(plugin->subBlocks[1].start, 188);
}

TEST_F(BlockFrameTest, TransportAdvancesBetweenSubBlocks) {
    Make(2, 256);
    Configure();
    KTransportInfo& t = adapter->Transport();
    t.tempo = 120.0;
    t.position = 8.0;
    Run(1000, 0.5f, 0.5f);
    ASSERT_EQ(plugin->subBlockCount, 4);
    for (int32_t i = 0; i < 4; ++i) {
        EXPECT_DOUBLE_EQ(plugin->subBlocks[static_cast<std::size_t>(i)].position, 8.0 + i * 256 * 2.0 / 48000.0);
    }
}

// Each event is timed from the transport of the block and sub-block it is
// delivered in, also after blocks that delivered none.
TEST_F(BlockFrameTest, MidiEventsAreTimedFromTheirSubBlocksTransport) {
    Make(2, 256);
    Configure();
    struct Times : KMIDIProcessorBase {
        std::vector<double> seen;
        void ProcessNote(KMIDINoteEvent& event) override { seen.push_back(event.time); }
    } times;
    times.seen.reserve(8);
    plugin->MIDIProcessor().AddChild(times);
    KTransportInfo& t = adapter->Transport();
    t.tempo = 120.0;
    const uint8_t on[4] = {0x90, 60, 100, 0};
    const double step = 2.0 / 48000.0;  // quarter notes a sample at 120 bpm
    struct Block {
        double position;
        std::vector<int32_t> events;
        std::vector<double> expected;
    };
    // clang-format off
    const Block blocks[] = {
        {8.0, {0, 600}, {8.0, 8.0 + 600 * step}},
        {12.0, {}, {}},
        {16.0, {}, {}},
        {20.0, {300}, {20.0 + 300 * step}},
        {4.0, {0}, {4.0}},
    };
    // clang-format on
    for (const Block& b : blocks) {
        times.seen.clear();
        t.position = b.position;
        t.samplePosition = static_cast<int64_t>(b.position / step);
        for (int32_t offset : b.events) plugin->ScheduleMIDIEvent(offset, on);
        Run(1000, 0.5f, 0.5f);
        ASSERT_EQ(times.seen.size(), b.expected.size()) << b.position;
        for (std::size_t i = 0; i < b.expected.size(); ++i)
            EXPECT_NEAR(times.seen[i], b.expected[i], 1e-12) << b.position;
    }
    plugin->MIDIProcessor().RemoveChildren();
}

TEST_F(BlockFrameTest, OutgoingMidiCarriesTheSubBlockStart) {
    Make();
    Configure();
    Run(16, 0.5f, 0.5f);
    const uint8_t on[4] = {0x90, 60, 100, 0};
    plugin->ScheduleMIDIEvent(100, on);
    struct Sender : KMIDIProcessorBase {
        KAudioPlugin* plugin = nullptr;
        void ProcessNote(KMIDINoteEvent&) override {
            const uint8_t echo[4] = {0x80, 61, 0, 0};
            plugin->SendMIDIEvent(3, echo);
        }
    } sender;
    sender.plugin = plugin;
    plugin->MIDIProcessor().AddChild(sender);
    Run(512, 0.5f, 0.5f);
    plugin->MIDIProcessor().RemoveChildren();
    ASSERT_EQ(adapter->midi.size(), 1u);
    EXPECT_EQ(adapter->midi[0].offset, 103);
}

TEST_F(BlockFrameTest, NoHeapCallsPerBlock) {
    struct Case {
        int32_t block;
        int32_t factor;
    };
    for (const Case c : {Case{64, 1}, Case{4096, 1}, Case{64, 8}, Case{4096, 8}}) {
        for (int32_t mode : {0, 3}) {
            Make(2, 4096);
            plugin->Settings().limiter = true;
            plugin->Settings().agc = true;
            plugin->SetChannelMode(mode);
            plugin->SetOversampling(c.factor);
            Configure();
            ASSERT_EQ(plugin->GetOversamplingFactor(), c.factor);
            std::vector<float> l(static_cast<std::size_t>(c.block), 0.3f), r(l), ol(l), orr(l);
            const uint8_t on[4] = {0x90, 60, 100, 0};
            // The host's slot arrays are made once, as an adapter's are.
            const std::vector<float*> ins{l.data(), r.data()}, outs{ol.data(), orr.data()};
            auto block = [&] {
                plugin->ScheduleMIDIEvent(10, on);
                adapter->Process(ins, outs, c.block);
            };
            block();
            block();
            plugin->SetBypass(true);  // mid-fade blocks too
            block();
            testsupport::AllocationCounter counter;
            for (int32_t k = 0; k < 4; ++k) block();
            plugin->SetBypass(false);
            block();
            EXPECT_EQ(counter.Allocations(), 0u) << c.block << " x" << c.factor << " mode " << mode;
            EXPECT_EQ(counter.Frees(), 0u);
        }
    }
}

}  // namespace

namespace {

TEST_F(BlockFrameTest, LatencyChangeRebuildsTheDelayLinesAfterAQuarterSecond) {
    Make();
    Configure();
    ASSERT_EQ(plugin->Frame().GetDryDelayCount(), 0);
    plugin->latency = 64;
    plugin->Fire(plugin->LatencyChanged(), 1);
    ASSERT_EQ(plugin->Frame().GetLatencyRecheck(), 12000);
    for (int32_t k = 0; k < 187; ++k) Run(64, 0.5f, 0.5f);
    EXPECT_EQ(plugin->Frame().GetDryDelayCount(), 0);  // 11968 samples: not yet
    EXPECT_EQ(adapter->GetReportedLatency(), 0);
    Run(64, 0.5f, 0.5f);
    EXPECT_EQ(plugin->Frame().GetDryDelayCount(), 2);
    EXPECT_EQ(plugin->Frame().GetDryDelay(0)->length, 64);
    EXPECT_EQ(plugin->GetTotalLatency(), 64);
    EXPECT_EQ(plugin->Frame().GetLatencyRecheck(), KBlockFrame::kNoLatencyCheck);
    // The host hears of it at the end of that block, not before.
    EXPECT_EQ(adapter->GetLatencyCheck(), 0);
    EXPECT_EQ(adapter->GetReportedLatency(), 64);
}

// The automatic gain's windows are made at a set-up that finds it on. Switched
// on later, the latency re-check on the audio thread must not make them: the
// re-check's block makes the heap calls it makes with the gain left off (its
// delay lines) and no more, and the gain stays off until the next set-up.
TEST_F(BlockFrameTest, AutomaticGainSwitchedOnAfterTheSetUpWaitsForTheNext) {
    std::size_t heapCalls[2] = {};
    for (bool on : {false, true}) {
        Make();
        Configure();
        ASSERT_FALSE(plugin->Frame().IsAgcEnabled());
        plugin->Settings().agc = on;
        plugin->latency = 64;
        plugin->Fire(plugin->LatencyChanged(), 1);
        for (int32_t k = 0; k < 187; ++k) Run(64, 0.5f, 0.5f);
        {
            testsupport::AllocationCounter counter;
            Run(64, 0.5f, 0.5f);
            heapCalls[on] = counter.Allocations();
        }
        ASSERT_EQ(plugin->GetTotalLatency(), 64);  // the re-check ran in that block
        EXPECT_FALSE(plugin->Frame().IsAgcEnabled());
        Configure();
        EXPECT_EQ(plugin->Frame().IsAgcEnabled(), on);
    }
    EXPECT_EQ(heapCalls[1], heapCalls[0]);
}

TEST_F(BlockFrameTest, LatencyRebuildWaitsWhileTheLocksAreBusy) {
    Make();
    Configure();
    plugin->latency = 32;
    plugin->Fire(plugin->LatencyChanged(), 1);
    for (int32_t k = 0; k < 187; ++k) Run(64, 0.5f, 0.5f);
    {
        ForeignHold hold(*plugin);
        Run(64, 0.5f, 0.5f);
        EXPECT_EQ(plugin->Frame().GetDryDelayCount(), 0);
        EXPECT_EQ(plugin->Frame().GetLatencyRecheck(), 0);  // tried again at the next block
    }
    Run(64, 0.5f, 0.5f);
    EXPECT_EQ(plugin->Frame().GetDryDelayCount(), 2);
}

}  // namespace

namespace {

TEST_F(BlockFrameTest, AThrowingSubBlockLeavesTheNextOneRunning) {
    Make(2, 256);
    Configure();
    Run(16, 0.5f, 0.5f);
    plugin->ClearLog();
    plugin->gain = 2.0f;
    plugin->throwAt = 1;
    Run(1000, 0.5f, 0.5f);
    EXPECT_EQ(plugin->subBlockCount, 4);
    EXPECT_EQ(outL[100], 1.0f);   // first sub-block
    EXPECT_EQ(outL[300], -9.0f);  // the throwing one wrote nothing
    EXPECT_EQ(outL[600], 1.0f);   // and the next ran normally
}

TEST_F(BlockFrameTest, WithoutInputBusesTheDspGetsNullInputs) {
    struct Generator : GainTestPlugin {
        void ProcessBasicPlugin(float** inputs, float** outputs, int32_t count) override {
            sawNull = inputs == nullptr;
            GainTestPlugin::ProcessBasicPlugin(inputs, outputs, count);
        }
        bool sawNull = false;
    };
    auto p = std::make_unique<Generator>();
    Generator* g = p.get();
    g->SetBusCounts(0, 1);
    adapter = std::make_unique<TestHostAdapter>(std::move(p));
    g->Options().sleepSetting = false;
    adapter->Configure(48000.0, 2, 2);
    g->fixedOutput = true;
    g->fixedValue = 0.125f;
    std::vector<float> ol(64, -1.0f), orr(64, -1.0f);
    adapter->Process({}, {ol.data(), orr.data()}, 64);
    EXPECT_TRUE(g->sawNull);
    EXPECT_EQ(ol[5], 0.125f);
    // Lock busy: a generator's outputs are silenced.
    {
        ForeignHold hold(*g);
        adapter->Process({}, {ol.data(), orr.data()}, 64);
    }
    EXPECT_EQ(ol[5], 0.0f);
    EXPECT_EQ(orr[5], 0.0f);
}

}  // namespace

namespace {

TEST_F(BlockFrameTest, SidechainInputsWithOneOutputBus) {
    // Two input buses, one output bus: the tables the host passes differ in
    // length, and no path may read past the shorter one.
    for (int32_t mode : {0, 3, 11}) {
        auto p = std::make_unique<GainTestPlugin>();
        plugin = p.get();
        plugin->SetBusCounts(2, 1);
        plugin->Options().maxChannels = 4;
        adapter = std::make_unique<TestHostAdapter>(std::move(p));
        plugin->SetChannelMode(mode);
        plugin->Surround().channelEnabled[1] = 0;
        plugin->Settings().auditionDifference = true;
        adapter->Configure(48000.0, 2, 2);
        plugin->gain = 2.0f;
        const int32_t stride = plugin->GetChannelStride();
        std::vector<float> l(64, 0.5f), r(64, 0.25f), sl(64, 1.0f), sr(64, 1.0f), ol(64), orr(64);
        std::vector<float*> ins(static_cast<std::size_t>(2 * stride), nullptr);
        std::vector<float*> outs(static_cast<std::size_t>(stride), nullptr);
        ins[0] = l.data();
        ins[1] = r.data();
        ins[static_cast<std::size_t>(stride)] = sl.data();
        ins[static_cast<std::size_t>(stride) + 1] = sr.data();
        outs[0] = ol.data();
        outs[1] = orr.data();
        adapter->Process(ins, outs, 64);
        // "AuditionDifference": what the DSP added to the left channel.
        EXPECT_FLOAT_EQ(ol[10], mode == 3 ? 0.375f : 0.5f) << mode;
    }
}

}  // namespace

namespace {

TEST_F(BlockFrameTest, HostWithoutPositionsCountsEachBlockOnce) {
    Make(2, 256);
    Configure();
    KTransportInfo& t = adapter->Transport();
    t.tempo = 120.0;
    t.position = -1.0;
    t.samplePosition = -1;
    for (int32_t k = 0; k < 4; ++k) Run(1000, 0.5f, 0.5f);
    // Four blocks were applied; the fourth starts after three of them.
    EXPECT_NEAR(plugin->Frame().GetTransport().position, 3 * 1000 * 2.0 / 48000.0, 1e-9);
    EXPECT_EQ(plugin->Frame().GetTransport().samplePosition, 3000);
    EXPECT_EQ(plugin->Frame().GetTransport().flags & KTransportInfo::kPositionJumped, 0);
}

// The top plug-in's record, block by block, from a host that gives every
// field (each stored as given, zeros too) or leaves some out (worked out
// from the last block): the flags say what the host said, and what the
// plug-in finds against its own last block (a play state other than it
// had, a position more than two quarters from its last one).
TEST_F(BlockFrameTest, TheTopTakesTheHostsRecordFieldByField) {
    Make(2, 256);
    Configure();
    constexpr uint8_t kPlay = KTransportInfo::kPlaying;
    constexpr uint8_t kJump = KTransportInfo::kPositionJumped;
    constexpr uint8_t kChange = KTransportInfo::kPlayStateChanged;
    struct Row {
        KTransportInfo host;
        KTransportInfo expected;
        bool flagsKnown;  // false: the first block's, against no last one
    };
    const auto record = [](double tempo, double position, double barStart, int64_t samplePosition, int32_t numerator,
                           int32_t denominator, double loopStart, double loopEnd, uint8_t flags) {
        KTransportInfo t;
        t.tempo = tempo;
        t.position = position;
        t.barStart = barStart;
        t.samplePosition = samplePosition;
        t.numerator = numerator;
        t.denominator = denominator;
        t.loopStart = loopStart;
        t.loopEnd = loopEnd;
        t.flags = flags;
        return t;
    };
    const KTransportInfo first = record(120.0, 8.0, 8.0, 192000, 4, 4, 8.0, 12.0, kPlay);
    const KTransportInfo on = record(120.0, 8.05, 8.0, 193200, 4, 4, 8.0, 12.0, kPlay);
    const KTransportInfo ahead = record(120.0, 11.0, 8.0, 264000, 4, 4, -1.0, -1.0, kPlay);
    const KTransportInfo stopped = record(120.0, 11.05, 8.0, 265200, 4, 4, -1.0, -1.0, 0);
    const KTransportInfo saidJumped = record(120.0, 11.05, 8.0, 265200, 4, 4, -1.0, -1.0, kJump);
    const KTransportInfo zeros = record(120.0, 0.0, 0.0, 0, 3, 8, 0.0, 3.0, kChange);
    const KTransportInfo partial = record(90.0, 10.5, -1.0, 500000, 0, 0, -1.0, -1.0, kPlay);
    const KTransportInfo whole = record(90.0, 10.6, 9.0, 501000, 3, 8, -1.0, -1.0, kPlay);
    const Row rows[] = {
        {first, first, false},
        {on, on, true},
        {ahead, record(120.0, 11.0, 8.0, 264000, 4, 4, -1.0, -1.0, kPlay | kJump), true},
        {stopped, record(120.0, 11.05, 8.0, 265200, 4, 4, -1.0, -1.0, kChange), true},
        {saidJumped, saidJumped, true},
        {zeros, record(120.0, 0.0, 0.0, 0, 3, 8, 0.0, 3.0, kChange | kJump), true},
        // The bar from the position and the kept numerator; the kept signature.
        {partial, record(90.0, 10.5, 9.0, 500000, 3, 8, -1.0, -1.0, kPlay | kChange | kJump), true},
        {whole, whole, true},
    };
    int32_t block = 0;
    for (const Row& row : rows) {
        adapter->Transport() = row.host;
        Run(1000, 0.5f, 0.5f);
        const KTransportInfo& t = plugin->Frame().GetTransport();
        const KTransportInfo& e = row.expected;
        EXPECT_EQ(t.tempo, e.tempo) << block;
        EXPECT_EQ(t.position, e.position) << block;
        EXPECT_EQ(t.barStart, e.barStart) << block;
        EXPECT_EQ(t.samplePosition, e.samplePosition) << block;
        EXPECT_EQ(t.numerator, e.numerator) << block;
        EXPECT_EQ(t.denominator, e.denominator) << block;
        EXPECT_EQ(t.loopStart, e.loopStart) << block;
        EXPECT_EQ(t.loopEnd, e.loopEnd) << block;
        if (row.flagsKnown) { EXPECT_EQ(t.flags & (kPlay | kJump | kChange), e.flags) << block; }
        ++block;
    }
}

}  // namespace

namespace {

TEST_F(BlockFrameTest, PassedChannelOfAModeIsDelayedByTheLatency) {
    Make();
    plugin->latency = 10;
    plugin->SetChannelMode(1);  // "Left": the right channel passes through
    Configure();
    ASSERT_EQ(plugin->Frame().GetModeDelayCount(), 1);
    std::vector<float> l(64, 0.0f), r(64), ol(64), orr(64);
    for (int32_t i = 0; i < 64; ++i) r[static_cast<std::size_t>(i)] = 1.0f + i;
    adapter->Process({l.data(), r.data()}, {ol.data(), orr.data()}, 64);
    for (int32_t i = 0; i < 10; ++i) EXPECT_EQ(orr[static_cast<std::size_t>(i)], 0.0f);
    for (int32_t i = 10; i < 64; ++i) EXPECT_EQ(orr[static_cast<std::size_t>(i)], r[static_cast<std::size_t>(i - 10)]);
}

// A plug-in that runs a child inside its own block, as containers do.
template <class Child = testsupport::PassThroughPlugin>
class NestingPlugin : public testsupport::PassThroughPlugin {
public:
    NestingPlugin() { AttachChild(child, false); }
    void Setup_Locked() override {
        PassThroughPlugin::Setup_Locked();
        SetupChild(child, true);
    }
    void ProcessBasicPlugin(float** inputs, float** outputs, int32_t count) override {
        child.ProcessPlugin(inputs, outputs, count, Frame().GetTransport());
    }
    Child child;
};

// A nested plug-in's usual block takes a short road through its frame: every
// stage of its own frame still applies when it is on, as at the top.
TEST(BlockFrameNested, AChildsOwnFrameStagesApplyAsAtTheTop) {
    struct Case {
        const char* name;
        int32_t mode;
        bool bypass;
        int32_t midiAt;  // -1: none
        float left;
        float right;
        double rightGain = 1.0;  // the second surround output gain
    };
    std::vector<Case> cases;
    for (const ModeCase& c : kModeCases) cases.push_back({"channel mode", c.mode, false, -1, c.left, c.right});
    cases.push_back({"bypassed", 0, true, -1, 1.0f, 0.5f});
    cases.push_back({"a MIDI event inside the block", 0, false, 40, 2.0f, 1.0f});
    cases.push_back({"a surround output gain", 0, false, -1, 2.0f, 0.5f, 0.5});
    for (const Case& c : cases) {
        auto p = std::make_unique<NestingPlugin<GainTestPlugin>>();
        GainTestPlugin& child = p->child;
        TestHostAdapter adapter(std::move(p));
        child.SetChannelMode(c.mode);
        child.SetBypass(c.bypass);
        adapter.Configure(48000.0, 2, 2);
        child.gain = 2.0f;
        ASSERT_GE(child.SurroundOutputGains().size(), 2u);
        child.SurroundOutputGains()[1] = c.rightGain;
        std::vector<float> l(128, 1.0f), r(128, 0.5f), ol(128, -9.0f), orr(128, -9.0f);
        if (c.midiAt >= 0) {
            const uint8_t on[4] = {0x90, 60, 100, 0};
            child.ScheduleMIDIEvent(c.midiAt, on);
        }
        child.ClearLog();
        adapter.Process({l.data(), r.data()}, {ol.data(), orr.data()}, 128);
        EXPECT_FLOAT_EQ(ol[100], c.left) << c.name << " " << c.mode;
        EXPECT_FLOAT_EQ(orr[100], c.right) << c.name << " " << c.mode;
        if (c.midiAt >= 0) {
            ASSERT_EQ(child.subBlockCount, 2) << c.name;
            EXPECT_EQ(child.subBlocks[1].start, c.midiAt) << c.name;
        } else if (!c.bypass) {
            EXPECT_EQ(child.subBlockCount, 1) << c.name << " " << c.mode;
        }
    }
}

// The short road's answer is kept between blocks: what a setter changes
// without a set-up (a hook or a MIDI route registered, the channel mode, a
// surround gain) still reaches the child's next block.
TEST(BlockFrameNested, ASetterBetweenBlocksReachesTheNextNestedBlock) {
    struct Hook : KBlockSectionHook {
        bool BeginBlock() override {
            ++blocks;
            return false;
        }
        void ProcessSlice(int32_t) override {}
        int32_t blocks = 0;
    };
    struct Route : KPluginMIDIRoute {
        void OnController(int32_t, int32_t, double) override {}
        void OnAftertouch(const KMIDINoteEvent&) override {}
        void OnPitchBend(int32_t, double) override {}
        void OnNote(const KMIDINoteEvent&, double) override {}
        KMIDIProcessorBase* ArpeggiatorInput(bool&) override { return nullptr; }
        void ProcessBlock(int32_t) override { ++blocks; }
        void OnReset(bool) override {}
        int32_t blocks = 0;
    };
    enum class Change { Hook, Route, Mode, Gain };
    for (const Change change : {Change::Hook, Change::Route, Change::Mode, Change::Gain}) {
        auto p = std::make_unique<NestingPlugin<GainTestPlugin>>();
        GainTestPlugin& child = p->child;
        TestHostAdapter adapter(std::move(p));
        // A child is attached in the surround mode, which a stereo set-up
        // with more channels allowed keeps: the short road needs no mode.
        child.SetChannelMode(0);
        adapter.Configure(48000.0, 2, 2);
        child.gain = 2.0f;
        std::vector<float> l(64, 1.0f), r(64, 0.5f), ol(64), orr(64);
        adapter.Process({l.data(), r.data()}, {ol.data(), orr.data()}, 64);
        ASSERT_FLOAT_EQ(ol[10], 2.0f);
        Hook hook;
        Route route;
        if (change == Change::Hook) child.SetBlockSectionHook(&hook, KBlockHookSlot::Modulators);
        if (change == Change::Route) child.SetMIDIRoute(&route);
        if (change == Change::Mode) child.SetChannelMode(1);  // "Left": the right channel passes
        if (change == Change::Gain) child.SurroundOutputGains().at(1) = 0.5;
        adapter.Process({l.data(), r.data()}, {ol.data(), orr.data()}, 64);
        const int c = static_cast<int>(change);
        EXPECT_EQ(hook.blocks, change == Change::Hook ? 1 : 0) << c;
        EXPECT_EQ(route.blocks, change == Change::Route ? 1 : 0) << c;
        EXPECT_FLOAT_EQ(orr[10], change == Change::Mode || change == Change::Gain ? 0.5f : 1.0f) << c;
        EXPECT_FLOAT_EQ(ol[10], 2.0f) << c;
        child.SetBlockSectionHook(nullptr, KBlockHookSlot::Modulators);
        child.SetMIDIRoute(nullptr);
    }
}

// Every setter of what the frame's roads depend on closes a nested
// plug-in's settled road at once, until its next block has looked again
// (which finds the same layout here, and opens it again).
TEST(BlockFrameNested, ALayoutSetterClosesTheSettledRoadUntilTheNextBlock) {
    struct Case {
        const char* what;
        std::function<void(GainTestPlugin&)> set;
    };
    const Case cases[] = {
        {"host channels", [](GainTestPlugin& c) { c.SetHostChannelCount(c.GetHostChannelCount()); }},
        {"channel mode", [](GainTestPlugin& c) { c.SetChannelMode(c.GetChannelMode()); }},
        {"surround output gains", [](GainTestPlugin& c) { c.SurroundOutputGains(); }},
        {"block hook", [](GainTestPlugin& c) { c.SetBlockSectionHook(nullptr, KBlockHookSlot::Modulators); }},
        {"MIDI route", [](GainTestPlugin& c) { c.SetMIDIRoute(nullptr); }},
    };
    for (const Case& c : cases) {
        auto p = std::make_unique<NestingPlugin<GainTestPlugin>>();
        GainTestPlugin& child = p->child;
        TestHostAdapter adapter(std::move(p));
        child.SetChannelMode(0);
        adapter.Configure(48000.0, 2, 2);
        std::vector<float> l(64, 1.0f), r(64, 0.5f), ol(64), orr(64);
        adapter.Process({l.data(), r.data()}, {ol.data(), orr.data()}, 64);
        ASSERT_TRUE(child.Frame().SettledLayout(child)) << c.what;
        c.set(child);
        EXPECT_FALSE(child.Frame().SettledLayout(child)) << c.what;
        adapter.Process({l.data(), r.data()}, {ol.data(), orr.data()}, 64);
        EXPECT_TRUE(child.Frame().SettledLayout(child)) << c.what;
    }
}

// The frame's own flag for "awake, not bypassed, no transition running"
// follows every step that changes one of the three.
TEST(BlockFrameState, RunsPlainFollowsTheSleepAndTheBypassTransition) {
    KBlockFrame frame;
    const auto plain = [&] {
        return !frame.IsAsleep() && !frame.BypassState() && static_cast<double>(frame.BypassFade()) >= kFadeComplete;
    };
    const auto never = [] { return false; };
    const auto always = [] { return true; };
    // Silence past a countdown with no tail: asleep.
    const auto fallAsleep = [&] {
        frame.CountSilence(
            200, [] { return 0; }, always);
    };
    EXPECT_FALSE(frame.RunsPlain());  // asleep at first
    frame.Wake(100);
    EXPECT_TRUE(frame.RunsPlain());
    struct Step {
        const char* what;
        std::function<void()> run;
    };
    const Step steps[] = {
        {"bypass with a fade", [&] { frame.TakeBypass(true, never, true); }},
        {"half way", [&] { frame.EndFade(0.5f); }},
        {"woken while awake, half way", [&] { frame.Wake(100); }},
        {"faded out", [&] { frame.EndFade(0.0f); }},
        {"bypass off with a fade", [&] { frame.TakeBypass(false, never, true); }},
        {"the smart bypass switched off mid-fade", [&] { frame.TakeBypass(false, never, false); }},
        {"bypass with a fade again", [&] { frame.TakeBypass(true, never, true); }},
        {"the same bypass, still fading", [&] { frame.TakeBypass(true, never, true); }},
        {"bypass off with a fade again", [&] { frame.TakeBypass(false, never, true); }},
        {"faded in", [&] { frame.EndFade(1.0f); }},
        {"bypass at once", [&] { frame.TakeBypass(true, always, true); }},
        {"off at once", [&] { frame.TakeBypass(false, always, true); }},
        {"bypass, plain switch", [&] { frame.TakeBypass(true, never, false); }},
        {"off, plain switch", [&] { frame.TakeBypass(false, never, false); }},
        {"silence", fallAsleep},
        {"asleep, a bypass", [&] { frame.TakeBypass(true, always, true); }},
        {"woken bypassed", [&] { frame.Wake(100); }},
        {"asleep again", fallAsleep},
        {"off asleep", [&] { frame.TakeBypass(false, always, true); }},
        {"woken", [&] { frame.Wake(100); }},
    };
    for (const Step& step : steps) {
        step.run();
        EXPECT_EQ(frame.RunsPlain(), plain()) << step.what;
    }
    EXPECT_TRUE(frame.RunsPlain());
}

// A child that keeps the channel tables its last block was handed.
class TableChild : public testsupport::PassThroughPlugin {
public:
    void ProcessBasicPlugin(float** inputs, float** outputs, int32_t count) override {
        PassThroughPlugin::ProcessBasicPlugin(inputs, outputs, count);
        for (std::size_t i = 0; i < in.size(); ++i) {
            in[i] = inputs != nullptr ? inputs[i] : nullptr;
            out[i] = outputs[i];
        }
    }
    std::array<float*, 8> in{}, out{};
};

// The short road keeps its tables between blocks: each block still finds
// the slots of its own buses and null past them up to a main and a
// side-chain bus, as the scheduler's fresh tables hold them, also after the
// buses changed between blocks (fewer leave none of the old slots behind).
TEST(BlockFrameNested, TheShortRoadsTablesHoldTheBusesOfEachBlock) {
    auto p = std::make_unique<NestingPlugin<TableChild>>();
    TableChild& child = p->child;
    TestHostAdapter adapter(std::move(p));
    child.SetChannelMode(0);
    adapter.Configure(48000.0, 2, 2);
    std::vector<float> samples(8 * 64, 0.25f);
    float* ins[4];
    float* outs[4];
    for (std::size_t i = 0; i < 4; ++i) {
        ins[i] = samples.data() + i * 64;
        outs[i] = samples.data() + (i + 4) * 64;
    }
    struct Case {
        int32_t inputBuses;
        int32_t outputBuses;
    };
    const Case cases[] = {{2, 2}, {1, 1}, {2, 1}, {1, 2}, {2, 2}};
    for (const Case& c : cases) {
        child.SetBusCounts(c.inputBuses, c.outputBuses);
        const int32_t blocks = child.blocks;
        child.ProcessPlugin(ins, outs, 64, KTransportInfo{});
        ASSERT_EQ(child.blocks, blocks + 1);
        for (int32_t i = 0; i < 8; ++i) {
            EXPECT_EQ(child.in[static_cast<std::size_t>(i)], i < 2 * c.inputBuses ? ins[i] : nullptr)
                << c.inputBuses << " " << c.outputBuses << " input slot " << i;
            EXPECT_EQ(child.out[static_cast<std::size_t>(i)], i < 2 * c.outputBuses ? outs[i] : nullptr)
                << c.inputBuses << " " << c.outputBuses << " output slot " << i;
        }
    }
}

// A class that fills the channel preparation hook: the frame skips the
// hook for classes that leave it empty, so one that fills it must still see
// every block, on each road.
class PreparingPlugin : public GainTestPlugin {
public:
    void PrepareChannels(float** inputs, float** outputs, int32_t count) override {
        ++prepared;
        preparedCount = count;
        tablesGiven = inputs != nullptr && outputs != nullptr;
    }
    int32_t prepared = 0;
    int32_t preparedCount = 0;
    bool tablesGiven = false;
};

TEST(BlockFrameNested, AFilledChannelPreparationHookSeesEveryBlock) {
    struct Case {
        const char* name;
        bool nested;
        int32_t mode;
        bool keepsTables;
    };
    const Case cases[] = {{"at the top", false, 0, false},
                          {"at the top, a channel mode", false, 1, false},
                          {"nested", true, 0, false},
                          {"nested, the tables kept", true, 0, true},
                          {"nested, a channel mode", true, 1, false}};
    for (const Case& c : cases) {
        std::unique_ptr<KAudioPlugin> top;
        PreparingPlugin* plugin = nullptr;
        if (c.nested) {
            auto p = std::make_unique<NestingPlugin<PreparingPlugin>>();
            plugin = &p->child;
            top = std::move(p);
        } else {
            auto p = std::make_unique<PreparingPlugin>();
            plugin = p.get();
            top = std::move(p);
        }
        plugin->Options().blockKeepsTables = c.keepsTables;
        plugin->SetChannelMode(c.mode);
        TestHostAdapter adapter(std::move(top));
        adapter.Configure(48000.0, 2, 2);
        std::vector<float> l(64, 1.0f), r(64, 0.5f), ol(64), orr(64);
        const int32_t before = plugin->prepared;
        for (int32_t b = 0; b < 3; ++b) adapter.Process({l.data(), r.data()}, {ol.data(), orr.data()}, 64);
        EXPECT_EQ(plugin->prepared - before, 3) << c.name;
        EXPECT_EQ(plugin->preparedCount, 64) << c.name;
        EXPECT_TRUE(plugin->tablesGiven) << c.name;
    }
}

// A meter that moves inside the block, as the DSP's meters do, while the
// editor listens and the main queue already holds many entries.
class MeteringPlugin : public testsupport::PassThroughPlugin {
public:
    void ProcessBasicPlugin(float** inputs, float** outputs, int32_t count) override {
        PassThroughPlugin::ProcessBasicPlugin(inputs, outputs, count);
        const std::size_t queued = static_cast<std::size_t>(GetMainEventQueue().Count());
        testsupport::AllocationCounter counter;
        meter.SetNormalizedValue(meter.GetNormalizedValue() + 0.125);
        heapCalls += counter.Allocations();
        queueGrowth += static_cast<std::size_t>(GetMainEventQueue().Count()) - queued;
    }
    KParameterDoubleOf<KValueDouble> meter{0.0, 0.0, 1.0};
    std::size_t heapCalls = 0;
    std::size_t queueGrowth = 0;
};

TEST(BlockFrameMeters, AChangeInsideTheBlockLeavesTheQueueAloneAndArrivesWithTheNextDrain) {
    RunMainQueue();
    auto owned = std::make_unique<MeteringPlugin>();
    MeteringPlugin* plugin = owned.get();
    TestHostAdapter adapter(std::move(owned));
    adapter.Configure(48000.0, 2, 2);
    EventCounter editor, others;
    plugin->meter.OnChangeDeferred().AddHandler(&editor, &EventCounter::On);
    // More entries waiting than the queue keeps inline.
    std::vector<std::unique_ptr<KParameterDoubleOf<KValueDouble>>> waiting;
    for (int i = 0; i < 100; ++i) {
        waiting.push_back(std::make_unique<KParameterDoubleOf<KValueDouble>>(0.0, 0.0, 1.0));
        waiting.back()->OnChangeDeferred().AddHandler(&others, &EventCounter::On);
        waiting.back()->SetNormalizedValue(0.5);
    }
    std::vector<float> l(64, 0.25f), r(l), ol(l), orr(l);
    for (int block = 0; block < 3; ++block) adapter.Process({l.data(), r.data()}, {ol.data(), orr.data()}, 64);
    EXPECT_EQ(plugin->heapCalls, 0u);
    EXPECT_EQ(plugin->queueGrowth, 0u);
    EXPECT_EQ(editor.calls, 0);
    RunMainQueue();
    // Three changes, one refresh; the waiting entries all ran too.
    EXPECT_EQ(editor.calls, 1);
    EXPECT_EQ(editor.last, &plugin->meter);
    EXPECT_EQ(others.calls, 100);
    EXPECT_DOUBLE_EQ(plugin->meter.GetNormalizedValue(), 0.375);
}

// A child that notes whether its block runs inside an audio block.
class BlockNotingChild : public testsupport::PassThroughPlugin {
public:
    void ProcessBasicPlugin(float** inputs, float** outputs, int32_t count) override {
        inBlock = InAudioBlock();
        PassThroughPlugin::ProcessBasicPlugin(inputs, outputs, count);
    }
    bool inBlock = false;
};

TEST(BlockFrameClock, ANestedBlockTakesTheOutermostBlocksClockReading) {
    // Every reading moves the clock on, so a second reading inside one block
    // would show; each new block reads it afresh.
    struct SteppingClock : platform::MillisecondClock {
        uint32_t Milliseconds() const override { return now += 7; }
        mutable uint32_t now = 1000;
    } clock;
    const platform::MillisecondClock* previous = platform::SetMillisecondClock(&clock);
    auto p = std::make_unique<NestingPlugin<BlockNotingChild>>();
    NestingPlugin<BlockNotingChild>* plugin = p.get();
    TestHostAdapter adapter(std::move(p));
    adapter.Configure(48000.0, 2, 2);
    std::vector<float> l(64, 0.25f), r(l), ol(l), orr(l);
    uint32_t last = 0;
    for (int32_t block = 0; block < 3; ++block) {
        plugin->child.inBlock = false;
        adapter.Process({l.data(), r.data()}, {ol.data(), orr.data()}, 64);
        EXPECT_EQ(plugin->child.GetLastBlockTime(), plugin->GetLastBlockTime()) << block;
        EXPECT_GT(plugin->GetLastBlockTime(), last) << block;
        EXPECT_TRUE(plugin->child.inBlock) << block;
        last = plugin->GetLastBlockTime();
    }
    EXPECT_EQ(ol, l);
    // Run outside its parent's block, the child's block is the outermost:
    // it reads the clock itself, and the thread is in no block afterwards.
    std::array<float*, 2> in{l.data(), r.data()}, out{ol.data(), orr.data()};
    plugin->child.inBlock = false;
    plugin->child.ProcessPlugin(in.data(), out.data(), 64, plugin->Frame().GetTransport());
    EXPECT_GT(plugin->child.GetLastBlockTime(), last);
    EXPECT_TRUE(plugin->child.inBlock);
    EXPECT_FALSE(InAudioBlock());
    adapter.Process({l.data(), r.data()}, {ol.data(), orr.data()}, 64);
    EXPECT_EQ(plugin->child.GetLastBlockTime(), plugin->GetLastBlockTime());
    EXPECT_GT(plugin->GetLastBlockTime(), last);
    platform::SetMillisecondClock(previous);
}

// A child that keeps the transport each of its sub-blocks ran with.
class TransportNotingChild : public testsupport::PassThroughPlugin {
public:
    void ProcessBasicPlugin(float** inputs, float** outputs, int32_t count) override {
        if (noted < static_cast<int32_t>(seen.size())) seen[static_cast<std::size_t>(noted++)] = Frame().GetTransport();
        PassThroughPlugin::ProcessBasicPlugin(inputs, outputs, count);
    }
    std::array<KTransportInfo, 64> seen{};
    int32_t noted = 0;
};

// Two children on their parent's transport: one handed the parent's record
// itself, one a copy of it; in a block without them the parent passes its
// input on by itself.
class TwinNestingPlugin : public testsupport::PassThroughPlugin {
public:
    TwinNestingPlugin() {
        AttachChild(handed, false);
        AttachChild(copied, false);
    }
    void Setup_Locked() override {
        PassThroughPlugin::Setup_Locked();
        SetupChild(handed, true);
        SetupChild(copied, true);
    }
    void ProcessBasicPlugin(float** inputs, float** outputs, int32_t count) override {
        if (!runChildren) {
            PassThroughPlugin::ProcessBasicPlugin(inputs, outputs, count);
            return;
        }
        const KTransportInfo copy = Frame().GetTransport();
        copied.ProcessPlugin(inputs, outputs, count, copy);
        handed.ProcessPlugin(inputs, outputs, count, Frame().GetTransport());
    }
    bool runChildren = true;
    TransportNotingChild handed;
    TransportNotingChild copied;
};

// A child handed its parent's own record takes it without working through
// each field; it must end with the record a child handed a copy works out,
// over hosts that leave fields out, jumps, stops and sub-blocks, and where
// the children's own last block is not their parent's (they missed blocks).
TEST(BlockFrameNested, AChildTakesItsParentsTransportAsFromACopy) {
    auto p = std::make_unique<TwinNestingPlugin>();
    TwinNestingPlugin* plugin = p.get();
    plugin->SetRequestedBlockSize(256);
    TestHostAdapter adapter(std::move(p));
    adapter.Configure(48000.0, 2, 2);
    struct Host {
        double tempo;
        double position;
        double barStart;
        int64_t samplePosition;
        int32_t numerator;
        int32_t denominator;
        uint8_t flags;
        bool children;
    };
    constexpr uint8_t kPlay = KTransportInfo::kPlaying;
    // clang-format off
    const Host hosts[] = {
        {120.0, 8.0, 8.0, 192000, 4, 4, kPlay, true},
        {120.0, 8.05, 8.0, 193200, 4, 4, kPlay, true},
        {-1.0, -1.0, -1.0, -1, 0, 0, kPlay, true},        // a host without positions
        {-1.0, -1.0, -1.0, -1, 0, 0, kPlay, true},
        {90.0, 64.0, -1.0, 2048000, 3, 8, kPlay, true},    // a jump, the bar worked out
        {90.0, 64.5, 63.0, 2049000, 7, 8, 0, true},        // stopped
        {90.0, 64.5, 63.0, 2049000, 7, 8, KTransportInfo::kPositionJumped, true},
        {140.0, 0.0, 0.0, 0, 4, 4, kPlay | KTransportInfo::kPlayStateChanged, true},
        {140.0, 0.05, 0.0, 1000, 4, 4, 0, false},          // stopped without the children
        {140.0, 0.1, 0.0, 2000, 4, 4, 0, true},            // still stopped: they see the stop
        {140.0, 40.0, 40.0, 800000, 4, 4, 0, false},       // a jump without the children
        {140.0, 40.05, 40.0, 801000, 4, 4, 0, true},       // they see the jump
    };
    // clang-format on
    std::vector<float> l(1000, 0.5f), r(l), ol(l), orr(l);
    for (const Host& h : hosts) {
        KTransportInfo& t = adapter.Transport();
        t.tempo = h.tempo;
        t.position = h.position;
        t.barStart = h.barStart;
        t.samplePosition = h.samplePosition;
        t.numerator = h.numerator;
        t.denominator = h.denominator;
        t.flags = h.flags;
        // A loop over the bar where the host gives one, none elsewhere:
        // every field of the record changes somewhere in the run.
        t.loopStart = h.barStart >= 0.0 ? h.barStart : -1.0;
        t.loopEnd = h.barStart >= 0.0 ? h.barStart + h.numerator : -1.0;
        plugin->runChildren = h.children;
        adapter.Process({l.data(), r.data()}, {ol.data(), orr.data()}, 1000);
    }
    // Both ran every sub-block of the blocks with children.
    ASSERT_GT(plugin->handed.noted, 0);
    ASSERT_EQ(plugin->handed.noted, plugin->copied.noted);
    for (int32_t i = 0; i < plugin->handed.noted; ++i) {
        const KTransportInfo& a = plugin->handed.seen[static_cast<std::size_t>(i)];
        const KTransportInfo& b = plugin->copied.seen[static_cast<std::size_t>(i)];
        EXPECT_EQ(a.tempo, b.tempo) << i;
        EXPECT_EQ(a.position, b.position) << i;
        EXPECT_EQ(a.barStart, b.barStart) << i;
        EXPECT_EQ(a.samplePosition, b.samplePosition) << i;
        EXPECT_EQ(a.numerator, b.numerator) << i;
        EXPECT_EQ(a.denominator, b.denominator) << i;
        EXPECT_EQ(a.loopStart, b.loopStart) << i;
        EXPECT_EQ(a.loopEnd, b.loopEnd) << i;
        EXPECT_EQ(a.flags, b.flags) << i;
    }
}

}  // namespace

namespace {

// Two modulators of one sync group, as the modulators' block hook runs
// them: the first leads with its rate, the second takes the leader's.
class SyncGroupHook final : public KBlockSectionHook {
public:
    explicit SyncGroupHook(KAudioPlugin& plugin) : plugin_(plugin) {}
    bool BeginBlock() override { return true; }
    void ProcessSlice(int32_t n) override {
        double rate = 0.001;
        plugin_.ShareSyncGroupRate(0, leader, rate, n);
        leader = std::fmod(leader + n * rate, 1.0);
        double own = 0.003;
        plugin_.ShareSyncGroupRate(0, follower, own, n);
        followerRate = own;
        follower = std::fmod(follower + n * own, 1.0);
    }
    double leader = 0.0;
    double follower = 0.0;
    double followerRate = 0.0;

private:
    KAudioPlugin& plugin_;
};

}  // namespace

TEST_F(BlockFrameTest, SyncGroupsStartAfreshForEverySubBlock) {
    Make();
    Configure();
    SyncGroupHook hook(*plugin);
    plugin->SetBlockSectionHook(&hook, KBlockHookSlot::Modulators);
    for (int32_t b = 1; b <= 6; ++b) {
        Run(64, 0.5f, 0.5f);
        // The leader keeps its own phase; the member runs with it.
        EXPECT_NEAR(hook.leader, 0.064 * b, 1e-12) << "block " << b;
        EXPECT_NEAR(hook.follower, hook.leader, 1e-12) << "block " << b;
        EXPECT_DOUBLE_EQ(hook.followerRate, 0.001);
    }
    plugin->SetBlockSectionHook(nullptr, KBlockHookSlot::Modulators);
}

namespace {

// A modulator pair of sync group 0 that takes its turns only in the blocks
// it is told to, beside a group of its own that is reset before every
// sub-block, as the frame did before it left out the resets that change
// nothing.
class IntermittentSyncHook final : public KBlockSectionHook {
public:
    explicit IntermittentSyncHook(KAudioPlugin& plugin) : plugin_(plugin) {}
    bool BeginBlock() override { return true; }
    void ProcessSlice(int32_t n) override {
        ResetSyncGroup(reference);
        if (!share) return;
        Turn(n, true, phases, rates);
        Turn(n, false, referencePhases, referenceRates);
    }
    bool share = false;
    double leaderRate = 0.001;
    std::array<double, 2> phases{}, rates{}, referencePhases{}, referenceRates{};
    KSyncGroup reference;

private:
    // Both members' turns, in the tree's group or in the reference.
    void Turn(int32_t n, bool tree, std::array<double, 2>& phase, std::array<double, 2>& rate) {
        const double own[2] = {leaderRate, 0.003};
        for (std::size_t m = 0; m < 2; ++m) {
            rate[m] = own[m];
            if (tree) {
                plugin_.ShareSyncGroupRate(0, phase[m], rate[m], n);
            } else {
                ShareSyncGroupRate(reference, phase[m], rate[m], n);
            }
            phase[m] = std::fmod(phase[m] + n * rate[m], 1.0);
        }
    }
    KAudioPlugin& plugin_;
};

}  // namespace

// The groups are reset only after a turn was taken in them; in between the
// group and every turn must be what resets before each sub-block give, as
// the turns stop, start again and change the leader's rate.
TEST_F(BlockFrameTest, SyncGroupsLeftUntouchedNeedNoResetAndATurnBringsItBack) {
    Make();
    Configure();
    IntermittentSyncHook hook(*plugin);
    plugin->SetBlockSectionHook(&hook, KBlockHookSlot::Modulators);
    const struct {
        bool share;
        double leaderRate;
    } blocks[] = {{true, 0.001}, {false, 0.001}, {false, 0.001}, {true, 0.002},
                  {true, 0.002}, {false, 0.002}, {true, 0.0005}, {false, 0.0005}};
    int32_t index = 0;
    for (const auto& b : blocks) {
        hook.share = b.share;
        hook.leaderRate = b.leaderRate;
        Run(300, 0.5f, 0.5f);
        for (std::size_t m = 0; m < 2; ++m) {
            EXPECT_EQ(hook.phases[m], hook.referencePhases[m]) << "block " << index << " member " << m;
            EXPECT_EQ(hook.rates[m], hook.referenceRates[m]) << "block " << index << " member " << m;
        }
        const KSyncGroup& g = plugin->TopContext().syncGroups[0];
        EXPECT_EQ(g.leader, hook.reference.leader) << "block " << index;
        EXPECT_EQ(g.members, hook.reference.members) << "block " << index;
        EXPECT_EQ(g.leaderMark, hook.reference.leaderMark) << "block " << index;
        EXPECT_EQ(g.startPhase, hook.reference.startPhase) << "block " << index;
        EXPECT_EQ(g.endPhase, hook.reference.endPhase) << "block " << index;
        EXPECT_EQ(g.rate, hook.reference.rate) << "block " << index;
        ++index;
    }
    plugin->SetBlockSectionHook(nullptr, KBlockHookSlot::Modulators);
}

namespace {

// A hook that runs in every block, noting each block start and its last
// slice (the length and the first sample of the main input it was handed).
class NotingHook final : public KBlockSectionHook {
public:
    bool BeginBlock() override {
        ++begins;
        return true;
    }
    void ProcessSlice(int32_t count) override { ProcessSliceInput(nullptr, 0, count); }
    void ProcessSliceInput(const float* const* inputs, int32_t channels, int32_t count) override {
        ++slices;
        sliceLength = count;
        sliceChannels = channels;
        sliceInput = inputs != nullptr && inputs[0] != nullptr ? inputs[0][0] : -1.0f;
    }
    int32_t begins = 0;
    int32_t slices = 0;
    int32_t sliceLength = 0;
    int32_t sliceChannels = 0;
    float sliceInput = 0.0f;
};

// A route that, as the arpeggiator does, may send a note at the start of
// each block it steps.
class NoteSendingRoute final : public KPluginMIDIRoute {
public:
    explicit NoteSendingRoute(KAudioPlugin& plugin) : plugin_(plugin) {}
    void OnController(int32_t, int32_t, double) override {}
    void OnAftertouch(const KMIDINoteEvent&) override {}
    void OnPitchBend(int32_t, double) override {}
    void OnNote(const KMIDINoteEvent&, double) override {}
    KMIDIProcessorBase* ArpeggiatorInput(bool&) override { return nullptr; }
    void ProcessBlock(int32_t) override {
        ++blocks;
        const uint8_t on[4] = {0x90, 60, 100, 0};
        if (sendNote) plugin_.ScheduleMIDIEvent(0, on);
    }
    void OnReset(bool) override {}
    int32_t blocks = 0;
    bool sendNote = false;

private:
    KAudioPlugin& plugin_;
};

}  // namespace

// The root's usual block takes the frame's short road too, with its hooks,
// its MIDI route and what the route queues at the block's start: it must
// give what the scheduler's road gives (which an in-place host's block
// takes, for the input copy), also across a setter that moves the root to
// the long road for a block and back.
TEST(BlockFrameRoot, TheShortRoadWithHooksAndARouteGivesTheSchedulersBlock) {
    struct Noted {
        float left, right;
        int32_t begins, slices, sliceLength, sliceChannels;
        float sliceInput;
        int32_t routeBlocks, subBlocks, length, notesBefore, notes;
    };
    const auto run = [](bool inPlace) {
        auto p = std::make_unique<GainTestPlugin>();
        GainTestPlugin& plugin = *p;
        TestHostAdapter adapter(std::move(p));
        NotingHook hook;
        NoteSendingRoute route(plugin);
        plugin.SetBlockSectionHook(&hook, KBlockHookSlot::Sections);
        plugin.SetMIDIRoute(&route);
        plugin.SetChannelMode(0);
        adapter.Configure(48000.0, 2, 2);
        plugin.gain = 2.0f;
        std::vector<Noted> noted;
        for (int32_t b = 0; b < 6; ++b) {
            plugin.SetChannelMode(b == 3 ? 1 : 0);  // "Left" for a block: the right channel passes
            route.sendNote = b % 2 == 1;
            std::vector<float> l(64, 1.0f + static_cast<float>(b)), r(64, 0.5f), ol(64, -9.0f), orr(64, -9.0f);
            plugin.ClearLog();
            if (inPlace) {
                adapter.Process({l.data(), r.data()}, {l.data(), r.data()}, 64);
            } else {
                adapter.Process({l.data(), r.data()}, {ol.data(), orr.data()}, 64);
            }
            const GainTestPlugin::SubBlock& first = plugin.subBlocks[0];
            noted.push_back({inPlace ? l[10] : ol[10], inPlace ? r[10] : orr[10], hook.begins, hook.slices,
                             hook.sliceLength, hook.sliceChannels, hook.sliceInput, route.blocks, plugin.subBlockCount,
                             first.length, first.notesBefore, plugin.notes});
        }
        plugin.SetBlockSectionHook(nullptr, KBlockHookSlot::Sections);
        plugin.SetMIDIRoute(nullptr);
        return noted;
    };
    const std::vector<Noted> shortRoad = run(false);
    const std::vector<Noted> scheduler = run(true);
    ASSERT_EQ(shortRoad.size(), scheduler.size());
    for (std::size_t b = 0; b < shortRoad.size(); ++b) {
        const Noted& a = shortRoad[b];
        const Noted& s = scheduler[b];
        EXPECT_EQ(a.left, s.left) << b;
        EXPECT_EQ(a.right, s.right) << b;
        EXPECT_EQ(a.begins, s.begins) << b;
        EXPECT_EQ(a.slices, s.slices) << b;
        EXPECT_EQ(a.sliceLength, s.sliceLength) << b;
        EXPECT_EQ(a.sliceChannels, s.sliceChannels) << b;
        EXPECT_EQ(a.sliceInput, s.sliceInput) << b;
        EXPECT_EQ(a.routeBlocks, s.routeBlocks) << b;
        EXPECT_EQ(a.subBlocks, s.subBlocks) << b;
        EXPECT_EQ(a.length, s.length) << b;
        EXPECT_EQ(a.notesBefore, s.notesBefore) << b;
        EXPECT_EQ(a.notes, s.notes) << b;
    }
    // What both roads must have done: every block stepped once, in one
    // sub-block, the routes' notes heard before it, the mode for its block.
    const Noted& last = shortRoad.back();
    EXPECT_EQ(last.begins, 6);
    EXPECT_EQ(last.slices, 6);
    EXPECT_EQ(last.routeBlocks, 6);
    EXPECT_EQ(last.notes, 3);
    EXPECT_EQ(shortRoad[3].notesBefore, 2);
    EXPECT_EQ(shortRoad[3].right, 0.5f);
    EXPECT_EQ(shortRoad[4].right, 1.0f);
    EXPECT_EQ(shortRoad[5].left, 12.0f);
}

namespace {

// A hook of one slot that notes its block starts and slices in a log both
// slots share, and runs in a block only when told to.
class LoggingHook final : public KBlockSectionHook {
public:
    LoggingHook(std::string& log, char name) : log_(log), name_(name) {}
    bool BeginBlock() override {
        log_ += static_cast<char>(name_ - 'a' + 'A');
        return runs;
    }
    void ProcessSlice(int32_t) override { log_ += name_; }
    bool runs = true;

private:
    std::string& log_;
    char name_;
};

}  // namespace

// Both slots see every block start, in slot order; only the hooks that run
// take the slices, sections before modulators, on the short road and on the
// scheduler's (an in-place host's block).
TEST(BlockFrameRoot, EachHookSlotStartsTheBlockAndOnlyRunningOnesSlice) {
    const struct {
        bool sections, modulators;
        const char* log;
    } cases[] = {{true, true, "SMsm"}, {true, false, "SMs"}, {false, true, "SMm"}, {false, false, "SM"}};
    for (const bool inPlace : {false, true}) {
        for (const auto& c : cases) {
            auto p = std::make_unique<GainTestPlugin>();
            GainTestPlugin& plugin = *p;
            TestHostAdapter adapter(std::move(p));
            std::string log;
            LoggingHook sections(log, 's');
            LoggingHook modulators(log, 'm');
            sections.runs = c.sections;
            modulators.runs = c.modulators;
            plugin.SetBlockSectionHook(&sections, KBlockHookSlot::Sections);
            plugin.SetBlockSectionHook(&modulators, KBlockHookSlot::Modulators);
            adapter.Configure(48000.0, 2, 2);
            std::vector<float> l(64, 0.5f), r(64, 0.5f), ol(64, 0.0f), orr(64, 0.0f);
            adapter.Process({l.data(), r.data()}, {ol.data(), orr.data()}, 64);
            log.clear();
            if (inPlace) {
                adapter.Process({l.data(), r.data()}, {l.data(), r.data()}, 64);
            } else {
                adapter.Process({l.data(), r.data()}, {ol.data(), orr.data()}, 64);
            }
            EXPECT_EQ(log, c.log) << (inPlace ? "in place " : "apart ") << c.sections << c.modulators;
            plugin.SetBlockSectionHook(nullptr, KBlockHookSlot::Sections);
            plugin.SetBlockSectionHook(nullptr, KBlockHookSlot::Modulators);
        }
    }
}
