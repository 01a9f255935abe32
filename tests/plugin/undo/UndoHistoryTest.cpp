#include "plugin/base/KAudioPluginBase.h"

#include "core/errors/KException.h"
#include "support/HostParameterPlugin.h"
#include "support/TestHostAdapter.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using testsupport::HostParameterPlugin;
using testsupport::ManualClock;
using testsupport::TestHostAdapter;

namespace {

// A plug-in with three public values attached to a test host, on a clock
// the test moves.
struct UndoHost {
    UndoHost() {
        auto p = std::make_unique<HostParameterPlugin>();
        p->AddValue("A");
        p->AddValue("B");
        p->AddValue("C");
        plugin = p.get();
        host = std::make_unique<TestHostAdapter>(std::move(p));
    }
    // A control moves a value: the parameter takes it and reports it.
    void Move(int32_t row, double value) {
        plugin->ValueAt(row).SetNormalizedValue(value);
        plugin->SetParameterValue(row, value);
    }
    double Value(int32_t row) { return plugin->ValueAt(row).GetNormalizedValue(); }
    void Wait(uint32_t ms) { clock.now += ms; }
    int32_t Steps() {
        plugin->ProcessPendingUndoChanges();
        return plugin->GetUndoList().Count();
    }

    ManualClock clock;
    HostParameterPlugin* plugin;
    std::unique_ptr<TestHostAdapter> host;
};

}  // namespace

TEST(UndoHistory, ChangesCloseInTimeShareAStep) {
    struct Case {
        uint32_t gap;
        int32_t steps;
    };
    for (const Case c : {Case{100, 1}, Case{500, 2}, Case{199, 1}, Case{200, 2}}) {
        UndoHost h;
        h.Move(0, 0.3);
        h.Wait(c.gap);
        h.Move(1, 0.6);
        EXPECT_EQ(h.Steps(), c.steps) << c.gap;
        h.plugin->Undo();
        if (c.steps == 1) {
            // One undo restores both.
            EXPECT_EQ(h.Value(0), 0.0);
            EXPECT_EQ(h.Value(1), 0.0);
        } else {
            EXPECT_EQ(h.Value(0), 0.3);
            EXPECT_EQ(h.Value(1), 0.0);
        }
    }
}

TEST(UndoHistory, ADragIsOneStepAndAPauseStartsAnother) {
    UndoHost h;
    h.Move(0, 0.1);
    h.Wait(3000);
    for (int32_t i = 1; i <= 60; ++i) {
        h.Move(0, 0.1 + i * 0.01);
        h.Wait(50);
    }
    EXPECT_EQ(h.Steps(), 2);
    h.plugin->Undo();
    EXPECT_DOUBLE_EQ(h.Value(0), 0.1);  // the value from before the drag
    h.plugin->Redo();
    EXPECT_NEAR(h.Value(0), 0.7, 1e-12);
    // Undo left a snapshot of the present behind the drag's step.
    h.Wait(2000);
    h.Move(0, 0.2);
    EXPECT_EQ(h.Steps(), 4);
}

TEST(UndoHistory, UndoAndRedoWalkBothWays) {
    UndoHost h;
    h.Move(0, 0.4);
    h.Wait(3000);
    h.Move(1, 0.8);
    h.plugin->Undo();
    EXPECT_EQ(h.Value(1), 0.0);
    EXPECT_DOUBLE_EQ(h.Value(0), 0.4);
    h.plugin->Undo();
    EXPECT_EQ(h.Value(0), 0.0);
    EXPECT_FALSE(h.plugin->IsUndoAvailable());
    h.plugin->Redo();
    EXPECT_DOUBLE_EQ(h.Value(0), 0.4);
    EXPECT_EQ(h.Value(1), 0.0);
    h.plugin->Redo();
    EXPECT_DOUBLE_EQ(h.Value(1), 0.8);
    EXPECT_FALSE(h.plugin->IsRedoAvailable());
    // The host follows every restored value.
    EXPECT_EQ(h.host->edits.back().kind, TestHostAdapter::EditKind::Perform);
    EXPECT_DOUBLE_EQ(h.host->edits.back().value, 0.8);
    // Restoring reports nothing back into the history.
    EXPECT_EQ(h.Steps(), 3);
}

TEST(UndoHistory, ANewChangeAfterUndoDropsTheRedoTail) {
    UndoHost h;
    h.Move(0, 0.4);
    h.Wait(3000);
    h.Move(1, 0.8);
    h.plugin->Undo();
    h.Wait(3000);
    h.Move(2, 0.5);
    EXPECT_EQ(h.Steps(), 2);
    EXPECT_FALSE(h.plugin->IsRedoAvailable());
}

TEST(UndoHistory, ThirtyThreeStepsKeepTheLast32) {
    UndoHost h;
    for (int32_t i = 1; i <= 33; ++i) {
        h.Move(i % 3, i / 100.0);
        h.Wait(3000);
    }
    EXPECT_EQ(h.Steps(), 32);
    // Settings steps: the oldest go the same way.
    UndoHost s;
    for (int32_t i = 1; i <= 33; ++i) {
        s.plugin->ValueAt(0).SetNormalizedValue(i / 100.0);
        s.plugin->UndoStoreSettings(false);
    }
    EXPECT_EQ(s.Steps(), 32);
    // An unchanged state does not add a step.
    s.plugin->UndoStoreSettings(false);
    EXPECT_EQ(s.Steps(), 32);
}

TEST(UndoHistory, SettingsStepsRestoreTheParameters) {
    UndoHost h;
    h.plugin->ValueAt(0).SetNormalizedValue(0.25);
    h.plugin->ValueAt(2).SetNormalizedValue(0.75);
    h.plugin->UndoStoreSettings(false);
    h.plugin->ValueAt(0).SetNormalizedValue(0.5);
    h.plugin->ValueAt(2).SetNormalizedValue(0.0);
    h.plugin->Undo();  // snapshots the present state first, then restores
    EXPECT_DOUBLE_EQ(h.Value(0), 0.25);
    EXPECT_DOUBLE_EQ(h.Value(2), 0.75);
    h.plugin->Redo();
    EXPECT_DOUBLE_EQ(h.Value(0), 0.5);
    EXPECT_DOUBLE_EQ(h.Value(2), 0.0);
}

TEST(UndoHistory, AGestureEndClosesTheStep) {
    UndoHost h;
    h.Move(0, 0.2);
    KParameterTouch end{nullptr, nullptr, nullptr, 3, 0};
    h.plugin->GetHostRow(0)->TouchAutomation(end);
    h.Wait(50);
    h.Move(0, 0.3);
    EXPECT_EQ(h.Steps(), 2);
}

TEST(UndoHistory, ChangesFromOtherThreadsWaitForTheGuiTick) {
    UndoHost h;
    h.plugin->UndoStore(0, 0.5);
    EXPECT_EQ(h.plugin->GetUndoList().Count(), 0);
    h.host->OnTimer();
    EXPECT_EQ(h.plugin->GetUndoList().Count(), 1);
    EXPECT_EQ(h.plugin->QueuedUndoChanges(), h.plugin->TakenUndoChanges());
}

TEST(UndoHistory, NothingIsRecordedWhileSuspendedOrBeforeInitialize) {
    HostParameterPlugin unattached;
    unattached.AddValue("A");
    unattached.UndoStore(0, 0.5);
    unattached.ProcessPendingUndoChanges();
    EXPECT_EQ(unattached.GetUndoList().Count(), 0);
    UndoHost h;
    h.plugin->UndoSuspendCounter().store(1);
    h.Move(0, 0.3);
    EXPECT_EQ(h.Steps(), 0);
}

namespace {

// A plug-in whose state does not read back, or whose set-up fails, while
// the test says so.
class BrokenStatePlugin : public HostParameterPlugin {
public:
    void Store(KXmlNode& node, const KStoreContext& context) override {
        if (brokenReads && !context.IsStoring()) throw KException(KString("The state does not read."));
        HostParameterPlugin::Store(node, context);
    }
    void Setup() override {
        if (brokenSetup) throw KException(KString("No set-up."));
        HostParameterPlugin::Setup();
    }
    bool brokenReads = false;
    bool brokenSetup = false;
};

}  // namespace

TEST(UndoHistory, TheEditorsFormsPassAFailureOnWhereTheHostEntriesDropIt) {
    auto owned = std::make_unique<BrokenStatePlugin>();
    owned->AddValue("A");
    BrokenStatePlugin& p = *owned;
    TestHostAdapter host(std::move(owned));
    const auto value = [&] { return p.ValueAt(0).GetNormalizedValue(); };
    const auto message = [](auto&& action) {
        try {
            action();
        } catch (const KException& e) { return e.Message().ToUtf8(); }
        return std::string("no exception");
    };
    p.ValueAt(0).SetNormalizedValue(0.25);
    p.UndoStoreSettings(false);
    p.ValueAt(0).SetNormalizedValue(0.5);

    p.brokenReads = true;
    p.Undo();
    EXPECT_EQ(message([&] { p.UndoOrThrow(); }), "The state does not read.");
    EXPECT_DOUBLE_EQ(value(), 0.5);
    // The step that failed is still the next one to undo.
    p.brokenReads = false;
    p.UndoOrThrow();
    EXPECT_DOUBLE_EQ(value(), 0.25);
    p.brokenReads = true;
    p.Redo();
    EXPECT_EQ(message([&] { p.RedoOrThrow(); }), "The state does not read.");
    p.brokenReads = false;
    p.RedoOrThrow();
    EXPECT_DOUBLE_EQ(value(), 0.5);

    p.brokenSetup = true;
    p.Reinitialize();
    EXPECT_EQ(message([&] { p.ReinitializeOrThrow(); }), "No set-up.");
}
