#include "plugin/host/KAudioPluginInterface.h"
#include "plugin/host/KHostIdentity.h"

#include "core/errors/KGuard.h"

#include "platform/cpu/FloatingPointMode.h"
#include "platform/gui/GuiLoop.h"
#include "platform/module/WarningBox.h"
#include "support/AllocationCounter.h"
#include "support/PassThroughPlugin.h"
#include "support/TestHostAdapter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <memory>
#include <numbers>
#include <stdexcept>
#include <thread>
#include <vector>

using testsupport::PassThroughPlugin;
using testsupport::TestHostAdapter;

namespace {

class InterfaceTest : public testing::Test {
protected:
    void Make(int32_t latency = 0) {
        auto p = std::make_unique<PassThroughPlugin>();
        plugin = p.get();
        plugin->latency = latency;
        adapter = std::make_unique<TestHostAdapter>(std::move(p));
    }
    void Tick(uint32_t advance) {
        clock.now += advance;
        platform::GuiLoop::Instance().Tick(clock.now);
    }
    // Stereo in, stereo out, one block of n samples.
    void Block(int32_t n, float value = 0.25f) {
        inL.assign(static_cast<std::size_t>(n), value);
        inR.assign(static_cast<std::size_t>(n), value);
        outL.assign(static_cast<std::size_t>(n), 0.0f);
        outR.assign(static_cast<std::size_t>(n), 0.0f);
        adapter->Process({inL.data(), inR.data()}, {outL.data(), outR.data()}, n);
    }

    testsupport::ManualClock clock;  // before the adapter: its timer starts from it
    PassThroughPlugin* plugin = nullptr;
    std::unique_ptr<TestHostAdapter> adapter;
    std::vector<float> inL, inR, outL, outR;
};

}  // namespace

TEST_F(InterfaceTest, SampleRateChangesBelowTheResolutionAreIgnored) {
    Make();
    EXPECT_TRUE(adapter->SetSampleRate(48000.0));
    EXPECT_FALSE(adapter->SetSampleRate(48000.00000000001));
    EXPECT_TRUE(adapter->SetSampleRate(48000.001));
    EXPECT_TRUE(adapter->SetChannelCounts(2, 2));
    EXPECT_FALSE(adapter->SetChannelCounts(2, 2));
    EXPECT_TRUE(adapter->SetOffline(true));
    EXPECT_FALSE(adapter->SetOffline(true));
}

TEST_F(InterfaceTest, TheTransportIsMovedBackByTheLatency) {
    Make(480);
    adapter->Configure(48000.0, 2, 2);
    ASSERT_EQ(adapter->GetReportedLatency(), 480);
    struct Case {
        double tempo, position;
        int32_t numerator;
        double seen, barStart;
    };
    const Case cases[] = {
        {120.0, 10.0, 4, 9.98, 8.0},  // 10 - 480 x 120 / (60 x 48000)
        {120.0, 10.0, 0, 9.98, 8.0},  // no numerator: 4/4
        {120.0, 10.0, 3, 9.98, 9.0}, {60.0, 1.005, 4, 0.995, 0.0},
        {-1.0, 10.0, 4, 10.0, -1.0},  // without a tempo there is nothing to move by
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.tempo << " " << c.position << " " << c.numerator);
        KTransportInfo& t = adapter->Transport();
        t = KTransportInfo{};
        t.tempo = c.tempo;
        t.position = c.position;
        t.numerator = c.numerator;
        Block(64);
        EXPECT_NEAR(plugin->Frame().GetTransport().position, c.seen, 1e-12);
        if (c.barStart >= 0.0) { EXPECT_EQ(plugin->Frame().GetTransport().barStart, c.barStart); }
        // The adapter's own record is left as the host gave it.
        EXPECT_EQ(adapter->Transport().position, c.position);
    }
}

// Without a reported latency the block sees the host's record as it is
// (a bar start the shift would work out again stays the host's), and a
// latency reported later moves the next block's record back again.
TEST_F(InterfaceTest, OnlyAReportedLatencyMovesTheTransport) {
    Make();
    adapter->Configure(48000.0, 2, 2);
    ASSERT_EQ(adapter->GetReportedLatency(), 0);
    KTransportInfo& t = adapter->Transport();
    t = KTransportInfo{};
    t.tempo = 120.0;
    t.position = 10.0;
    t.numerator = 3;
    t.barStart = 7.5;
    struct Case {
        int32_t latency;
        double position, barStart;
    };
    const Case cases[] = {{0, 10.0, 7.5}, {480, 9.98, 9.0}, {0, 10.0, 7.5}};
    for (const Case& c : cases) {
        adapter->ReportLatency(c.latency);
        Block(64);
        EXPECT_NEAR(plugin->Frame().GetTransport().position, c.position, 1e-12) << c.latency;
        EXPECT_EQ(plugin->Frame().GetTransport().barStart, c.barStart) << c.latency;
        EXPECT_EQ(adapter->Transport().position, 10.0) << c.latency;
        EXPECT_EQ(adapter->Transport().barStart, 7.5) << c.latency;
    }
}

TEST_F(InterfaceTest, LatencyIsReportedOnATimerTick) {
    Make(64);
    adapter->Configure(48000.0, 2, 2);
    ASSERT_EQ(adapter->latencyReports, std::vector<int32_t>{64});
    EXPECT_EQ(adapter->GetLatencyCheck(), 1);
    Tick(50);
    EXPECT_EQ(adapter->latencyReports.size(), 1u);
    // The 100 ms timer compares with what the host was told: the set-up's
    // own report is not repeated.
    Tick(50);
    EXPECT_EQ(adapter->latencyReports, std::vector<int32_t>{64});
    EXPECT_EQ(adapter->GetLatencyCheck(), 0);
    Tick(100);
    EXPECT_EQ(adapter->latencyReports.size(), 1u);

    // The plug-in's latency changes on its own side: the re-check fires after
    // a quarter of a second of audio, and the host hears of it at the end of
    // that block (a host without an editor runs no timer of ours).
    plugin->latency = 96;
    plugin->Fire(plugin->LatencyChanged(), 1);
    EXPECT_EQ(plugin->Frame().GetLatencyRecheck(), 12000);
    for (int i = 0; i < 23; ++i) Block(512);
    Tick(100);
    EXPECT_EQ(adapter->latencyReports.size(), 1u);  // not yet: 11776 samples processed
    Block(512);
    EXPECT_EQ(adapter->latencyReports, (std::vector<int32_t>{64, 96}));
    EXPECT_EQ(adapter->GetLatencyCheck(), 0);
    Tick(100);
    EXPECT_EQ(adapter->latencyReports.size(), 2u);
    EXPECT_EQ(plugin->Frame().GetLatencyRecheck(), KBlockFrame::kNoLatencyCheck);

    // An unchanged latency is not reported again.
    adapter->SetLatencyCheck(1);
    Tick(100);
    EXPECT_EQ(adapter->latencyReports.size(), 2u);
    adapter->SetLatencyCheck(2);
    Tick(100);
    EXPECT_EQ(adapter->latencyReports.size(), 3u);
}

TEST_F(InterfaceTest, ForgottenEditsCloseAfterASecond) {
    Make();
    adapter->TouchAutomation(3, KAudioPluginInterface::kTouchBegin);
    adapter->TouchAutomation(3, KAudioPluginInterface::kTouchBegin);  // a second touch only refreshes the time
    adapter->TouchAutomation(5, KAudioPluginInterface::kTouchBegin);
    adapter->TouchAutomation(5, 4);  // other kinds are ignored
    adapter->TouchAutomation(5, KAudioPluginInterface::kTouchEnd);
    using Kind = TestHostAdapter::EditKind;
    ASSERT_EQ(adapter->edits.size(), 3u);
    EXPECT_EQ(adapter->edits[0].kind, Kind::Begin);
    EXPECT_EQ(adapter->edits[1].index, 5);
    EXPECT_EQ(adapter->edits[2].kind, Kind::End);
    EXPECT_EQ(adapter->OpenEditCount(), 1);
    // Ticks every 100 ms: 1000 ms after the touch the edit is still open,
    // 1100 ms after it is closed.
    for (int i = 0; i < 10; ++i) Tick(100);
    EXPECT_EQ(adapter->OpenEditCount(), 1);
    Tick(100);
    EXPECT_EQ(adapter->OpenEditCount(), 0);
    ASSERT_EQ(adapter->edits.size(), 4u);
    EXPECT_EQ(adapter->edits[3].kind, Kind::End);
    EXPECT_EQ(adapter->edits[3].index, 3);
    adapter->CloseHostEdit(3);  // nothing open any more
    EXPECT_EQ(adapter->edits.size(), 4u);
}

TEST_F(InterfaceTest, ChannelArraysAreMadeSafe) {
    Make();
    adapter->Configure(48000.0, 1, 1);  // a mono host for a stereo plug-in
    ASSERT_EQ(plugin->GetHostChannelCount(), 1);
    plugin->Options().minChannels = 2;
    adapter->ApplySetup(false);
    ASSERT_EQ(plugin->GetHostChannelCount(), 2);
    std::vector<float> in(64, 0.5f), out(64, 0.0f);
    adapter->Process({in.data(), nullptr}, {out.data(), nullptr}, 64);
    const auto& ins = adapter->LastInputSlots();
    const auto& outs = adapter->LastOutputSlots();
    EXPECT_EQ(ins[0], in.data());
    EXPECT_EQ(ins[1], in.data());  // the mono input feeds both channels
    EXPECT_EQ(outs[0], out.data());
    ASSERT_NE(outs[1], nullptr);  // the second output goes to the discard buffer
    EXPECT_NE(outs[1], out.data());
    EXPECT_EQ(out[10], 0.5f);

    // Null first pointers: every slot gets the scratch buffers.
    adapter->SetChannelCounts(2, 2);
    adapter->Process({nullptr, nullptr}, {out.data(), nullptr}, 64);
    EXPECT_NE(adapter->LastInputSlots()[0], nullptr);
    EXPECT_EQ(adapter->LastInputSlots()[1], adapter->LastInputSlots()[0]);
    EXPECT_EQ(out[10], 0.0f);  // silence came in
    // A null later pointer takes the one before it.
    std::vector<float> right(64, 0.0f);
    adapter->Process({in.data(), nullptr}, {out.data(), right.data()}, 64);
    EXPECT_EQ(adapter->LastInputSlots()[1], in.data());
}

TEST_F(InterfaceTest, ExtraHostOutputsAreLeftAlone) {
    Make();
    plugin->Options().maxChannels = 2;
    adapter->Configure(48000.0, 2, 4);
    // The stride follows the host channel count, so every bus reaches all four.
    ASSERT_EQ(plugin->GetChannelStride(), 4);
    std::vector<float> in(32, 0.5f), out0(32), out1(32), out3(32, 7.0f);
    adapter->Process({in.data(), in.data(), nullptr, nullptr}, {out0.data(), out1.data(), nullptr, out3.data()}, 32);
    EXPECT_EQ(out0[5], 0.5f);
    EXPECT_EQ(adapter->LastOutputSlots()[3], out3.data());
    // A channel the plug-in does not process carries the host's input for
    // it, which the interface made silence.
    EXPECT_EQ(out3[5], 0.0f);
}

TEST_F(InterfaceTest, GarbageInTheFirstSampleClearsTheChannel) {
    Make();
    adapter->Configure(48000.0, 2, 2);
    std::vector<float> left(128, 0.5f), right(128, 0.5f), outL(128), outR(128);
    left[0] = 1e6f;
    right[0] = 100000.0f;  // not above the limit
    adapter->Process({left.data(), right.data()}, {outL.data(), outR.data()}, 128);
    for (int i = 0; i < 128; ++i) EXPECT_EQ(outL[i], 0.0f) << i;
    EXPECT_EQ(outR[0], 100000.0f);
    EXPECT_EQ(outR[1], 0.5f);
}

TEST_F(InterfaceTest, BlocksAfterSetupMakeNoHeapCall) {
    struct Case {
        int32_t factor;
        bool hq;
    };
    for (const Case c : {Case{1, true}, Case{2, true}, Case{8, true}, Case{8, false}}) {
        SCOPED_TRACE(testing::Message() << "x" << c.factor << " hq " << c.hq);
        Make();
        plugin->SetHQOversampling(c.hq);
        plugin->SetOversampling(c.factor);
        plugin->SetRequestedBlockSize(512);
        adapter->Configure(48000.0, 2, 2);
        std::vector<float> l(512, 0.1f), r(512, 0.1f), ol(512), orr(512);
        std::vector<float*> ins{l.data(), r.data()}, outs{ol.data(), orr.data()};
        testsupport::AllocationCounter counter;
        for (int block = 0; block < 50; ++block) {
            const int32_t n = block % 3 == 0 ? 512 : (block % 3 == 1 ? 64 : 333);
            ins = {l.data(), r.data()};
            outs = {ol.data(), orr.data()};
            adapter->ProcessAudio(ins.data(), outs.data(), n);
        }
        EXPECT_EQ(counter.Allocations(), 0u);
        EXPECT_GT(plugin->blocks, 0);
    }
}

TEST_F(InterfaceTest, TheAudioThreadKeepsFlushToZeroAndDenormalsAreZero) {
    Make();
    adapter->Configure(48000.0, 2, 2);
    uint32_t before = 0, after = 0;
    float product = 1.0f;
    std::thread audio([&] {
        platform::SetFloatingPointControl(platform::GetFloatingPointControl() & ~0x8040u);
        before = platform::GetFloatingPointControl();
        std::vector<float> l(64, 1e-40f), r(64, 1e-40f), ol(64), orr(64);
        std::vector<float*> ins{l.data(), r.data()}, outs{ol.data(), orr.data()};
        adapter->ProcessAudio(ins.data(), outs.data(), 64);
        after = platform::GetFloatingPointControl();
        // Both operands volatile: the compiler may not fold the multiply away.
        volatile float denormal = 1e-40f, one = 1.0f;
        product = denormal * one;  // read as zero with denormals-are-zero
    });
    audio.join();
    EXPECT_EQ(before & 0x8040u, 0u);
    EXPECT_EQ(after & 0x8040u, 0x8040u);
    EXPECT_EQ(product, 0.0f);
}

TEST_F(InterfaceTest, HostDetectionNeedsTheWholeName) {
    struct Case {
        const char* name;
        bool bitwig;
    };
    const Case cases[] = {{"", false},
                          {"B", false},
                          {"Bitwi", false},
                          {"Bitwig", true},
                          {"bitwig studio", true},
                          {"BITWIG Studio", true},
                          {"Ardour", false},
                          {"Bit wig", false}};
    for (const Case& c : cases) {
        ClearHostIsBitwig();
        Make();
        adapter->SetHostName(KString::FromLatin1(c.name));
        adapter->DetectHost();
        EXPECT_EQ(HostIsBitwig(), c.bitwig) << '"' << c.name << '"';
    }
    ClearHostIsBitwig();
}

TEST_F(InterfaceTest, TheDestructorUninitialisesAndDeletesThePlugin) {
    Make();
    const int32_t timers = platform::GuiLoop::Instance().TimerCount();
    adapter.reset();
    EXPECT_EQ(platform::GuiLoop::Instance().TimerCount(), timers - 1);
}

namespace {

class ThrowingPlugin : public PassThroughPlugin {
public:
    void ProcessBasicPlugin(float**, float**, int32_t) override {
        if (foreign) throw std::runtime_error("broken");
        throw KException("expected", KException::InvalidData);
    }
    bool foreign = true;
};

int gReports = 0;
void CountReport(const KString&) { ++gReports; }

}  // namespace

TEST_F(InterfaceTest, AnExceptionInTheDspEndsTheBlockAndReleasesTheLocks) {
    auto p = std::make_unique<ThrowingPlugin>();
    ThrowingPlugin* throwing = p.get();
    adapter = std::make_unique<TestHostAdapter>(std::move(p));
    adapter->Configure(48000.0, 2, 2);
    const KSystemExceptionHook previous = SetSystemExceptionHook(&CountReport);
    gReports = 0;
    for (bool foreign : {true, false}) {
        throwing->foreign = foreign;
        std::vector<float> l(64, 0.5f), r(64, 0.5f), ol(64), orr(64);
        std::vector<float*> ins{l.data(), r.data()}, outs{ol.data(), orr.data()};
        adapter->ProcessAudio(ins.data(), outs.data(), 64);
        // Another thread can take both locks: nothing was left held.
        bool taken = false;
        std::thread other([&] {
            taken = throwing->ProcessingLock().Lock(false, true, false);
            if (taken) throwing->ProcessingLock().Unlock(true);
        });
        other.join();
        EXPECT_TRUE(taken) << foreign;
    }
    EXPECT_EQ(gReports, 1);  // only the foreign exception is reported
    SetSystemExceptionHook(previous);
}

namespace {

class FailingPlugin : public PassThroughPlugin {
public:
    void DefineParameters() override {
        PassThroughPlugin::DefineParameters();
        throw KException("Definition is broken.", KException::InvalidData);
    }
};

}  // namespace

TEST_F(InterfaceTest, AFailedInitializeIsShownAndTheAttachGoesOn) {
    platform::ClearRecordedWarningBoxes();
    auto p = std::make_unique<FailingPlugin>();
    FailingPlugin* failing = p.get();
    p->Options().maxChannels = 6;
    TestHostAdapter host(std::move(p));
    ASSERT_EQ(platform::RecordedWarningBoxes().size(), 1u);
    EXPECT_EQ(platform::RecordedWarningBoxes()[0], "Definition is broken.");
    EXPECT_EQ(host.GetPlugin(), failing);
    EXPECT_EQ(failing->GetHostLink(), &host);
    EXPECT_EQ(host.GetHostInputChannels(), 6);
    EXPECT_EQ(failing->GetHostChannelCount(), 6);
    platform::ClearRecordedWarningBoxes();
}

// Through the whole road: an oversampled pass-through comes back delayed by
// exactly the latency it reports to the host.
TEST_F(InterfaceTest, OversampledPassThroughIsDelayedByTheReportedLatency) {
    for (int32_t factor : {2, 4, 5}) {
        SCOPED_TRACE(factor);
        Make();
        plugin->SetOversampling(factor);
        adapter->Configure(48000.0, 2, 2);
        const int32_t latency = adapter->latencyReports.back();
        ASSERT_GT(latency, 0);
        const int32_t n = 8192, block = 256;
        std::vector<float> in(n), outL(n), outR(n);
        for (int32_t i = 0; i < n; ++i)
            in[i] = static_cast<float>(0.5 * std::sin(2.0 * std::numbers::pi * 1000.0 * i / 48000.0));
        for (int32_t start = 0; start < n; start += block) {
            std::vector<float*> ins{in.data() + start, in.data() + start};
            std::vector<float*> outs{outL.data() + start, outR.data() + start};
            adapter->ProcessAudio(ins.data(), outs.data(), block);
        }
        double worst = 0.0;
        for (int32_t i = 2 * latency; i < n; ++i) {
            worst = std::max(worst, static_cast<double>(std::fabs(outL[i] - in[i - latency])));
            worst = std::max(worst, static_cast<double>(std::fabs(outR[i] - in[i - latency])));
        }
        EXPECT_LT(worst, 1e-5);
    }
}

// The timer asks the latency on the GUI thread while set-ups on another
// thread (a load's) make again what it is made of (the oversampling factor,
// the oversampler): the race checker runs it in CI.
TEST_F(InterfaceTest, TheTimersLatencyQueryBesideASetUpOnAnotherThread) {
    Make(64);
    plugin->SetOversampling(2);
    adapter->Configure(48000.0, 2, 2);
    std::atomic<bool> done{false};
    std::thread loader([&] {
        // Each set-up makes the factor and the oversampler again.
        for (int32_t i = 0; i < 40; ++i) plugin->Setup();
        done.store(true);
    });
    for (int32_t i = 0; i < 20 || !done.load(); ++i) {
        adapter->SetLatencyCheck(2);
        adapter->ReportPendingLatency(true);
    }
    loader.join();
    EXPECT_EQ(adapter->latencyReports.back(), plugin->GetLatencySamples());
}
