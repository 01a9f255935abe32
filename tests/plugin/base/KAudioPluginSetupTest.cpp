#include "plugin/base/KAudioPlugin.h"
#include "plugin/base/KOversamplingList.h"

#include "support/PassThroughPlugin.h"
#include "support/TestHostAdapter.h"

#include <gtest/gtest.h>

#include <memory>

using testsupport::PassThroughPlugin;
using testsupport::TestHostAdapter;

namespace {

struct Host {
    explicit Host(int32_t latency = 0, int32_t tail = 0) {
        auto p = std::make_unique<PassThroughPlugin>();
        plugin = p.get();
        plugin->latency = latency;
        plugin->tail = tail;
        adapter = std::make_unique<TestHostAdapter>(std::move(p));
    }
    PassThroughPlugin* plugin;
    std::unique_ptr<TestHostAdapter> adapter;
};

}  // namespace

TEST(KAudioPluginSetupTest, LatencyAtAFactorIsOwnLatencyOverTheFactorPlusTheOversampler) {
    struct Case {
        int32_t factor;
        bool hq;
        int32_t own;
    };
    const Case cases[] = {{1, true, 100}, {4, true, 100}, {3, true, 100}, {2, false, 100}, {16, true, 7}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "factor " << c.factor << " hq " << c.hq);
        Host host(c.own);
        host.plugin->SetHQOversampling(c.hq);
        host.plugin->SetOversampling(c.factor);
        host.adapter->Configure(48000.0, 2, 2);
        int32_t oversampler = 0;
        if (c.factor >= 2) {
            ASSERT_NE(host.plugin->GetOversampler(), nullptr);
            oversampler = host.plugin->GetOversampler()->GetLatency();
            KOversampler reference;
            reference.Configure(48000.0, c.factor, c.hq);
            EXPECT_EQ(oversampler, reference.GetLatency());
        }
        const int32_t expected = c.own / c.factor + oversampler;
        EXPECT_EQ(host.plugin->GetLatencySamples(), expected);
        EXPECT_EQ(host.adapter->latencyReports.back(), expected);
        if (c.factor == 4 && c.hq) { EXPECT_EQ(expected, 25 + 768); }
        if (c.factor == 3 && c.hq) { EXPECT_EQ(expected, 33 + 512); }
    }
}

TEST(KAudioPluginSetupTest, TailAtAFactor) {
    struct Case {
        int32_t tail, factor;
        bool hq;
        int32_t expected;
    };
    const Case cases[] = {
        {-1, 1, true, -1}, {-1, 8, true, -1}, {0, 2, true, 256}, {100, 1, true, 100}, {100, 4, false, 25 + 1024}};
    for (const Case& c : cases) {
        Host host(0, c.tail);
        host.plugin->SetHQOversampling(c.hq);
        host.plugin->SetOversampling(c.factor);
        host.adapter->Configure(48000.0, 2, 2);
        EXPECT_EQ(host.plugin->GetTailSamples(), c.expected) << c.tail << " x" << c.factor;
    }
}

TEST(KAudioPluginSetupTest, OversamplingChoices) {
    struct Case {
        int32_t factor;
        const char* item;
    };
    const Case cases[] = {{12, "16x"}, {2048, "1x"}, {0, "1x"},   {1, "1x"},      {2, "2x"},       {8, "8x"},
                          {9, "16x"},  {17, "32x"},  {33, "64x"}, {513, "1024x"}, {1024, "1024x"}, {1025, "1x"}};
    for (const Case& c : cases) {
        PassThroughPlugin plugin;
        plugin.SetOversampling(c.factor);
        EXPECT_STREQ(OversamplingItemText(plugin.GetOversamplingItem()), c.item) << c.factor;
    }
    // Offline takes the larger of the two lists; real time only the normal one.
    PassThroughPlugin plugin;
    plugin.SetOversampling(4);
    plugin.SetOfflineOversamplingItem(1);
    plugin.SetOfflineFlag(true);
    plugin.UpdateOversamplingFactor();
    EXPECT_EQ(plugin.GetOversamplingFactor(), 4);
    plugin.SetOfflineFlag(false);
    plugin.SetOversampling(2);
    plugin.SetOfflineOversamplingItem(8);
    plugin.UpdateOversamplingFactor();
    EXPECT_EQ(plugin.GetOversamplingFactor(), 2);
}

TEST(KAudioPluginSetupTest, OfflineListChangesNothingInRealTimeUntilTheNextSetup) {
    Host host;
    host.adapter->Configure(48000.0, 2, 2);
    const std::size_t reports = host.adapter->latencyReports.size();
    host.plugin->SetOfflineOversamplingItem(3);
    EXPECT_EQ(host.plugin->GetOversamplingFactor(), 1);
    EXPECT_EQ(host.adapter->latencyReports.size(), reports);
    host.plugin->SetOversamplingItem(1);  // the normal list updates the latency at once
    EXPECT_EQ(host.plugin->GetOversamplingFactor(), 2);
    EXPECT_EQ(host.adapter->latencyReports.size(), reports + 1);
}

TEST(KAudioPluginSetupTest, ProcessingBlockSize) {
    struct Case {
        int32_t requested;
        int32_t mode;
        int32_t hostChannels;
        int32_t processed;
        int32_t block;
    };
    const Case cases[] = {
        {0, 0, 2, 2, 1},         {4096, 0, 2, 2, 4096},   {4096, 11, 8, 8, 512},
        {4096, 12, 20, 20, 256}, {4096, 12, 40, 36, 128}, {100, 12, 40, 36, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.requested << " mode " << c.mode << " channels " << c.hostChannels);
        auto p = std::make_unique<PassThroughPlugin>();
        PassThroughPlugin* plugin = p.get();
        plugin->Options().maxChannels = 64;
        plugin->SetChannelMode(c.mode);
        plugin->Surround().ambisonicsOrder = c.hostChannels > 25 ? 4 : 3;  // 36 or 25 channels
        plugin->SetRequestedBlockSize(c.requested);
        TestHostAdapter adapter(std::move(p));
        adapter.Configure(48000.0, c.hostChannels, c.hostChannels);
        EXPECT_EQ(plugin->GetProcessedChannelCount(), c.processed);
        EXPECT_EQ(plugin->GetProcessingBlockSize(), c.block);
    }
}

TEST(KAudioPluginSetupTest, ChannelModes) {
    struct Case {
        int32_t mode;
        int32_t maxChannels;
        int32_t hostChannels;
        int32_t byMode, used, processed;
    };
    const Case cases[] = {
        {0, 8, 2, 2, 2, 2},  {1, 8, 6, 1, 2, 1},       {3, 8, 2, 1, 2, 1},
        {5, 8, 2, 2, 2, 2},  {11, 2, 2, 2, 2, 2},  // surround with a maximum of 2 runs as "Left + Right"
        {11, 8, 6, 6, 6, 6}, {12, 64, 10, 10, 10, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " max " << c.maxChannels << " host " << c.hostChannels);
        auto p = std::make_unique<PassThroughPlugin>();
        PassThroughPlugin* plugin = p.get();
        plugin->Options().maxChannels = c.maxChannels;
        plugin->SetChannelMode(c.mode);
        plugin->Surround().ambisonicsOrder = 2;  // order 3: 16 channels
        TestHostAdapter adapter(std::move(p));
        adapter.Configure(48000.0, c.hostChannels, c.hostChannels);
        EXPECT_EQ(plugin->GetChannelsByMode(), c.byMode);
        EXPECT_EQ(plugin->GetUsedHostChannelCount(), c.used);
        EXPECT_EQ(plugin->GetProcessedChannelCount(), c.processed);
        EXPECT_GE(plugin->GetChannelStride(), c.hostChannels);
    }
}

TEST(KAudioPluginSetupTest, SurroundWithEveryChannelDisabledKeepsTheFirst) {
    auto p = std::make_unique<PassThroughPlugin>();
    PassThroughPlugin* plugin = p.get();
    plugin->SetChannelMode(11);
    for (auto& on : plugin->Surround().channelEnabled) on = 0;
    TestHostAdapter adapter(std::move(p));
    adapter.Configure(48000.0, 6, 6);
    EXPECT_EQ(plugin->GetEnabledChannelCount(), 1);
    EXPECT_EQ(plugin->GetProcessedChannelCount(), 1);
    EXPECT_EQ(plugin->Surround().channelEnabled[0], 1);
}

TEST(KAudioPluginSetupTest, DelayLines) {
    struct Case {
        int32_t mode, hostChannels, latency;
        bool audition;
        int32_t extra, modeLines, dry, auditionLines;
    };
    const Case cases[] = {
        {1, 6, 64, false, 4, 1, 2, 0},  // "Left" of six channels: four stay aligned
        {0, 2, 64, true, 0, 0, 2, 2},
        {0, 2, 0, true, 0, 0, 0, 0},
        {0, 4, 0, false, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " host " << c.hostChannels << " latency " << c.latency);
        Host host(c.latency);
        host.plugin->SetChannelMode(c.mode);
        host.plugin->Settings().auditionDifference = c.audition;
        host.adapter->Configure(48000.0, c.hostChannels, c.hostChannels);
        EXPECT_EQ(host.plugin->Frame().GetExtraChannelDelayCount(), c.extra);
        EXPECT_EQ(host.plugin->Frame().GetModeDelayCount(), c.modeLines);
        EXPECT_EQ(host.plugin->Frame().GetDryDelayCount(), c.dry);
        EXPECT_EQ(host.plugin->Frame().GetAuditionDelayCount(), c.auditionLines);
        if (c.dry > 0) { EXPECT_EQ(host.plugin->Frame().GetDryDelay(0)->length, c.latency); }
    }
}

TEST(KAudioPluginSetupTest, LimiterFollowsTheSetting) {
    Host host;
    host.plugin->Settings().limiter = true;
    host.adapter->Configure(48000.0, 2, 2);
    EXPECT_TRUE(host.plugin->Frame().LimiterActive());
    EXPECT_DOUBLE_EQ(host.plugin->Frame().LimiterRelease(), std::exp(-100.0 / 48000.0));
    EXPECT_EQ(host.plugin->Frame().LimiterChannelCount(), 2);
}

// Two seconds of the host rate, not four: the countdown an awake plug-in
// starts from.
TEST(KAudioPluginSetupTest, SleepCountdownIsTwoSecondsOfTheHostRate) {
    for (double rate : {44100.0, 48000.0, 96000.0}) {
        Host host;
        host.plugin->Options().sleepSetting = false;
        host.adapter->Configure(rate, 2, 2);
        EXPECT_EQ(host.plugin->Frame().SleepCountdownSamples(), static_cast<int32_t>(2 * rate));
        host.plugin->ResetSleepState();
        EXPECT_FALSE(host.plugin->Frame().IsAsleep());
        EXPECT_FALSE(host.plugin->Frame().SleepAllowed());
        EXPECT_EQ(host.plugin->Frame().SleepCountdown(), static_cast<int32_t>(2 * rate));
    }
    // A plug-in that may sleep ends its set-up with a confirmed sleep.
    Host host;
    host.adapter->Configure(48000.0, 2, 2);
    EXPECT_EQ(host.plugin->Frame().SleepCountdown(), KBlockFrame::kConfirmedSleep);
    EXPECT_TRUE(host.plugin->Frame().SleepPhase());
}

TEST(KAudioPluginSetupTest, SetupBeforeARateIsKnownDoesNothing) {
    PassThroughPlugin plugin;
    plugin.Setup();
    EXPECT_EQ(plugin.GetProcessingRate(), 0.0);
    EXPECT_EQ(plugin.updates, 0);
    plugin.SetHostSampleRate(48000.0);
    plugin.Setup();
    EXPECT_EQ(plugin.GetProcessingRate(), 48000.0);
    EXPECT_GE(plugin.updates, 1);
}

TEST(KAudioPluginSetupTest, LatencyReportingOffTellsTheHostZero) {
    Host host(300);
    host.plugin->Settings().enableLatencyReporting = false;
    host.adapter->Configure(48000.0, 2, 2);
    EXPECT_EQ(host.adapter->latencyReports.back(), 0);
    EXPECT_EQ(host.plugin->GetTotalLatency(), 300);
    EXPECT_EQ(host.plugin->GetReportedLatency(), 0);
}

TEST(KAudioPluginSetupTest, BusNames) {
    struct Case {
        int32_t inputs, outputs;
        std::vector<const char*> in, out;
    };
    const Case cases[] = {{1, 1, {"In"}, {"Out"}},
                          {2, 3, {"In", "Sidechain"}, {"Out 1", "Out 2", "Out 3"}},
                          {3, 1, {"In 1", "In 2", "In 3"}, {"Out"}}};
    for (const Case& c : cases) {
        PassThroughPlugin plugin;
        plugin.SetBusCounts(c.inputs, c.outputs);
        for (std::size_t i = 0; i < c.in.size(); ++i)
            EXPECT_EQ(plugin.GetInputBusName(static_cast<int32_t>(i)).ToUtf8(), c.in[i]);
        for (std::size_t i = 0; i < c.out.size(); ++i)
            EXPECT_EQ(plugin.GetOutputBusName(static_cast<int32_t>(i)).ToUtf8(), c.out[i]);
    }
}

TEST(KAudioPluginSetupTest, AttachChildGivesReadWriteLocksAndDropsTheSidechain) {
    PassThroughPlugin container;
    container.UseReadWriteLocks();
    PassThroughPlugin child;
    child.SetBusCounts(2, 1);
    container.AttachChild(child, true);
    EXPECT_TRUE(child.UsesReadWriteLocks());
    EXPECT_TRUE(child.IsChild());
    EXPECT_EQ(child.GetParent(), &container);
    EXPECT_EQ(child.GetInputBusCount(), 1);
    EXPECT_EQ(child.GetChannelMode(), 11);
    EXPECT_EQ(child.UndoSuspendCounter().load(), 1);
    EXPECT_EQ(container.UndoSuspendCounter().load(), 1);  // not initialised as a top plug-in yet
    // The container's set-up hands its rate and channels to the child.
    container.SetHostSampleRate(44100.0);
    container.SetOversampling(2);
    container.Setup();
    container.SetupChild(child, true);
    EXPECT_EQ(child.GetHostSampleRate(), 88200.0);
    EXPECT_EQ(child.GetProcessingRate(), 88200.0);
    EXPECT_EQ(child.GetOversamplingFactor(), 1);
    EXPECT_EQ(child.GetProcessedChannelCount(), 2);
    // A child's latency change reaches the container's re-check.
    child.Fire(child.LatencyChanged(), 1);
    EXPECT_EQ(container.Frame().GetLatencyRecheck(), 11025);
    EXPECT_EQ(child.RebuildParameters(false), 0);
}

TEST(KAudioPluginSetupTest, GlobalParameters) {
    PassThroughPlugin plugin;
    plugin.Initialize();
    struct Case {
        KParameter* parameter;
        const char* name;
        double normalized;
    };
    const Case cases[] = {{&plugin.OversamplingParameter(), "Oversampling (normal)", 0.0},
                          {&plugin.OfflineOversamplingParameter(), "Oversampling (offline)", 0.0},
                          {&plugin.HQOversamplingParameter(), "HQ oversampling", 1.0},
                          {&plugin.BypassParameter(), "Bypass", 0.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.parameter->GetNameText().ToUtf8(), c.name);
        EXPECT_FALSE(c.parameter->HasFlagA(KParameterBase::kPublic));
        EXPECT_FALSE(c.parameter->HasFlagB(KParameterBase::kPersistent));  // stored by the global settings
        EXPECT_EQ(c.parameter->GetNormalizedValue(), c.normalized);
    }
    EXPECT_EQ(plugin.GetParameterCount(), 0);
    EXPECT_EQ(plugin.OversamplingParameter().GetStepCount(), 15);
    EXPECT_FALSE(plugin.BypassParameter().HasFlagA(KParameterBase::kMarksOwnerChanged));
    plugin.TakeParametersChanged();
    plugin.SetBypass(true);
    EXPECT_TRUE(plugin.GetBypass());
    EXPECT_FALSE(plugin.ParametersChanged());
}
