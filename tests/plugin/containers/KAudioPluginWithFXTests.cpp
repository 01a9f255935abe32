#include "plugin/containers/KAudioPluginWithFX.h"

#include "support/ModuleContainerSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

using testsupport::PassThroughPlugin;

using TestContainer = testsupport::TestModuleContainer;

// A module that says when it is ready and how long its tail is.
class StatusModule : public PassThroughPlugin {
public:
    bool IsReady() override { return ready; }
    int32_t GetSleepTail() override { return sleepTail; }
    bool ready = true;
    int32_t sleepTail = 0;
};

TEST(KAudioPluginWithFX, UniqueChildNamesTakeTheFirstFreeNumber) {
    TestContainer container;
    EXPECT_EQ(container.MakeUniqueChildName(KString("Ratio")).ToUtf8(), "Ratio 1");
    container.Add("Ratio 1");
    container.Add("RATIO 2");
    EXPECT_EQ(container.MakeUniqueChildName(KString("Ratio")).ToUtf8(), "Ratio 3");
    EXPECT_EQ(container.MakeUniqueChildName(KString("Volume & Panorama")).ToUtf8(), "Volume & Panorama 1");
}

TEST(KAudioPluginWithFX, BlockSizeIsBoundByTheModules) {
    struct Case {
        std::vector<int32_t> modules;
        int32_t expected;
    };
    const Case cases[] = {{{}, 512}, {{0}, 1}, {{64, 256}, 64}, {{1024}, 512}};
    for (const Case& c : cases) {
        TestContainer container;
        container.SetRequestedBlockSize(512);
        for (int32_t size : c.modules) container.Add("M").SetRequestedBlockSize(size);
        container.UpdateMaxBlockSize();
        EXPECT_EQ(container.GetProcessingBlockSize(), c.expected);
        EXPECT_EQ(container.GetRequestedBlockSize(), 512);
    }
}

// Every change of the slot list moves its stamp, so that a block keeping
// slot pointers looks them up again, even where the count comes back.
TEST(KAudioPluginWithFX, EveryChangeOfTheSlotListMovesItsStamp) {
    TestContainer container;
    uint32_t stamp = container.GetSlotListStamp();
    const auto moved = [&] {
        const uint32_t now = container.GetSlotListStamp();
        const bool differs = now != stamp;
        stamp = now;
        return differs;
    };
    container.Add("A");
    EXPECT_TRUE(moved()) << "appended";
    container.Add("B");
    EXPECT_TRUE(moved()) << "appended";
    container.RemoveSlot(*container.GetSlot(0));
    EXPECT_TRUE(moved()) << "removed";
    container.DeleteModules();
    EXPECT_TRUE(moved()) << "all deleted";
    EXPECT_FALSE(moved()) << "nothing changed";
}

TEST(KAudioPluginWithFX, AnEmptyContainerAnswersNeutrally) {
    TestContainer container;
    EXPECT_EQ(container.GetSleepTail(), 0);
    EXPECT_TRUE(container.IsReady());
    PassThroughPlugin stranger;
    std::vector<float> gain(16, 0.5f);
    float* channels[] = {gain.data()};
    container.FeedAnalyzer(stranger, channels, 16, 1);
    container.ForwardToParent(stranger, channels, 16, 1);
    std::vector<KAudioPlugin*> all;
    container.CollectPlugins(all);
    EXPECT_EQ(all, std::vector<KAudioPlugin*>{&container});
}

TEST(KAudioPluginWithFX, ReadinessAndTailCombineTheActiveModules) {
    TestContainer container;
    auto slow = std::make_unique<StatusModule>();
    StatusModule& status = *slow;
    container.AppendSlot(
        std::make_unique<KModuleSlot>(container, std::move(slow), KString("S"), KString("S 1"), KString("S")));
    container.Add("Other");
    status.sleepTail = 300;
    EXPECT_EQ(container.GetSleepTail(), 300);
    status.ready = false;
    EXPECT_FALSE(container.IsReady());
    status.SetBypass(true);
    EXPECT_TRUE(container.IsReady());
    status.SetBypass(false);
    container.GetSlot(0)->SetEnabled(false);
    EXPECT_TRUE(container.IsReady());
}

TEST(KAudioPluginWithFX, FeedsBecomeTheReportingModulesMeters) {
    TestContainer container;
    container.Setup();
    container.Add("A");
    PassThroughPlugin& b = container.Add("B");
    KModuleSlot& slot = *container.GetSlot(1);
    // No buffers: no reduction.
    container.FeedAnalyzer(b, nullptr, 16, 0);
    EXPECT_NEAR(slot.GetMeterValue(KModuleMeter::GainReduction), 0.0, 1e-12);
    std::vector<float> left(16, 0.9f), right(16, 0.9f);
    right[7] = 0.5f;
    left[3] = 0.75f;
    float* channels[] = {left.data(), nullptr, right.data()};
    container.FeedAnalyzer(b, channels, 16, 3);
    EXPECT_NEAR(slot.GetMeterValue(KModuleMeter::GainReduction), 20.0 * std::log10(0.5), 1e-5);
    container.ForwardToParent(b, channels, 16, 3);
    EXPECT_NEAR(slot.GetMeterValue(KModuleMeter::LevelDetector), 0.9, 1e-6);
    left[5] = -0.95f;
    container.ForwardToParent(b, channels, 16, 3);
    EXPECT_NEAR(slot.GetMeterValue(KModuleMeter::LevelDetector), 0.95, 1e-6);
    EXPECT_EQ(container.GetSlot(0)->GetMeterValue(KModuleMeter::LevelDetector), 0.0);
}

struct InvalidationListener : KEventReceiver {
    void On(const KPluginEventPayload&) { ++count; }
    int32_t count = 0;
};

TEST(KAudioPluginWithFX, RebuildingParametersRebuildsEveryModuleFirst) {
    TestContainer container;
    PassThroughPlugin& a = container.Add("A");
    PassThroughPlugin& b = container.Add("B");
    InvalidationListener onA, onB, onContainer;
    a.ParametersInvalidated().AddHandler(&onA, &InvalidationListener::On);
    b.ParametersInvalidated().AddHandler(&onB, &InvalidationListener::On);
    container.ParametersInvalidated().AddHandler(&onContainer, &InvalidationListener::On);
    container.RebuildParameters(false);
    EXPECT_EQ(onA.count, 1);
    EXPECT_EQ(onB.count, 1);
    // The modules' invalidations reach the container too, then its own.
    EXPECT_EQ(onContainer.count, 3);
    EXPECT_EQ(container.AutomationSuppression().load(), 0);
}

TEST(KAudioPluginWithFX, ModulesAreSetUpAfterTheContainer) {
    TestContainer container;
    PassThroughPlugin& a = container.Add("A");
    container.SetOversampling(2);
    container.Setup();
    EXPECT_EQ(a.GetProcessingRate(), 96000.0);
    EXPECT_EQ(a.GetHostSampleRate(), 96000.0);
    std::vector<KAudioPlugin*> all;
    container.CollectPlugins(all);
    EXPECT_EQ(all, (std::vector<KAudioPlugin*>{&container, &a}));
    container.Uninitialize();
    EXPECT_EQ(container.GetSlotCount(), 0);
}

}  // namespace
