#include <gtest/gtest.h>

#include <functional>

#include "core/math/KRandom48.h"
#include "support/MultiParameterTestSupport.h"
#include "support/ParameterTestSupport.h"

namespace {

// Runs slices of 32 samples, as the block frame does while ramps run.
void RunSlices(KMultiParameter& mp, int samples) {
    for (int done = 0; done < samples; done += 32) {
        mp.NeedsBlockUpdate();
        mp.ProcessRamp(32);
    }
}

}  // namespace

TEST(MultiParameterGlide, OneSecondAt48kReachesTargetAfter48000Samples) {
    FakeSectionHost host(1, 1);
    KMultiParameter& mp = host.Mp(0);
    host.Link(0, "T0");
    FakeSectionHost::Automate(mp, 0.0);
    EXPECT_DOUBLE_EQ(host.Target(0).Position(), 0.0);
    mp.Speed().DoubleValue().Set(1.0);
    FakeSectionHost::Automate(mp, 1.0);
    EXPECT_DOUBLE_EQ(host.Target(0).Position(), 0.0);  // the glide, not a jump
    RunSlices(mp, 48000 - 32);
    EXPECT_LT(host.Target(0).Position(), 1.0);
    EXPECT_NEAR(host.Target(0).Position(), 1.0 - 32.0 / 48000.0, 1e-9);
    RunSlices(mp, 32);
    EXPECT_DOUBLE_EQ(host.Target(0).Position(), 1.0);
    EXPECT_FALSE(mp.NeedsBlockUpdate());
}

TEST(MultiParameterGlide, SpeedZeroJumps) {
    FakeSectionHost host(1, 1);
    host.Link(0, "T0");
    FakeSectionHost::Automate(host.Mp(0), 0.9);
    EXPECT_DOUBLE_EQ(host.Target(0).Position(), 0.9);
}

TEST(MultiParameterSteps, FiveStepsQuantiseTheSource) {
    FakeSectionHost host(1, 1);
    KMultiParameter& mp = host.Mp(0);
    host.Link(0, "T0");
    mp.StepCount().Value().Set(5);
    const double cases[][2] = {{0.0, 0.0},  {0.1, 0.0}, {0.2, 0.25}, {0.4, 0.5},   {0.62, 0.5},
                               {0.7, 0.75}, {0.9, 1.0}, {1.0, 1.0},  {0.125, 0.0}, {0.375, 0.5}};
    for (const auto& c : cases) {
        FakeSectionHost::Automate(mp, c[0]);
        mp.UpdateTargets(false, true);
        EXPECT_DOUBLE_EQ(host.Target(0).Position(), c[1]) << c[0];
    }
}

TEST(MultiParameterBanks, InterpolationCyclicAndLimits) {
    FakeSectionHost host(1, 1);
    KMultiParameter& mp = host.Mp(0);
    MultiParameterLink& link = host.Link(0, "T0");
    const double banks[] = {0.1, 0.3, 0.7, 0.9};
    for (int i = 0; i < 4; ++i) link.SetBankValue(i, banks[i]);
    mp.SetMode(KMultiParameterMode::Banks);
    const struct {
        int count;
        bool cyclic;
        double x;
        double expected;
    } cases[] = {
        {4, false, 0.5, 0.5},                           // halfway between banks 1 and 2
        {4, false, 1.0, 0.9},                           // the last bank, nothing read above it
        {4, false, 0.0, 0.1}, {4, true, 0.875, 0.5},    // halfway between bank 3 and bank 0
        {4, true, 0.25, 0.3}, {1, false, 0.7, 0.1},     // one bank: no division by zero
        {0, false, 0.7, 0.1},                           // clamped to one bank
        {-5, true, 0.7, 0.1}, {1000, false, 1.0, 0.5},  // clamped to 129 banks; bank 128 keeps its initial 0.5
    };
    for (const auto& c : cases) {
        mp.SetBankCount(c.count);
        mp.SetCyclic(c.cyclic);
        EXPECT_GE(mp.GetBankCount(), 1);
        EXPECT_LE(mp.GetBankCount(), 129);
        FakeSectionHost::Automate(mp, c.x);
        mp.UpdateTargets(false, true);
        EXPECT_NEAR(host.Target(0).Position(), c.expected, 1e-12) << c.count << " " << c.x;
    }
    link.SetInterpolate(false);
    mp.SetBankCount(4);
    mp.SetCyclic(false);
    FakeSectionHost::Automate(mp, 0.4);  // p = 1.2: nearest bank 1
    mp.UpdateTargets(false, true);
    EXPECT_DOUBLE_EQ(host.Target(0).Position(), 0.3);
}

TEST(MultiParameterMeter, FollowsFirstEnabledLinkTarget) {
    FakeSectionHost host(1, 2);
    KMultiParameter& mp = host.Mp(0);
    MultiParameterLink& off = host.Link(0, "T1");
    off.SetEnabled(false);
    MultiParameterLink& link = host.Link(0, "T0");
    link.SetValue(0.2);
    link.SetMaxValue(0.8);
    mp.SetMode(KMultiParameterMode::Meter);
    host.Target(0).SetNormalizedValue(0.5);
    host.Target(1).SetNormalizedValue(0.9);
    mp.ProcessMeter();
    EXPECT_DOUBLE_EQ(mp.Value().DoubleValue().Get(), 0.5);
    EXPECT_FALSE(mp.UpdateTargets(false, false));  // a meter never drives its targets
}

TEST(MultiParameterMeter, PostsOnlyWhenTheShownValueMoves) {
    FakeSectionHost host(1, 1);
    KMultiParameter& mp = host.Mp(0);
    MultiParameterLink& link = host.Link(0, "T0");
    mp.SetMode(KMultiParameterMode::Meter);
    EventCounter repaint;
    mp.Value().OnChangeDeferred().AddHandler(&repaint, &EventCounter::On);
    // Each step: what moves, the target position, the value shown after it and
    // whether the editor hears of it.
    const struct {
        const char* step;
        double position;
        double rangeMax;
        double automated;  // negative: the host leaves the value alone
        double shown;
        bool posted;
    } steps[] = {
        {"first reading", 0.4, 1.0, -1.0, 0.4, true},      {"same level", 0.4, 1.0, -1.0, 0.4, false},
        {"level falls", 0.25, 1.0, -1.0, 0.25, true},      {"held again", 0.25, 1.0, -1.0, 0.25, false},
        {"link range halves", 0.25, 0.5, -1.0, 0.5, true}, {"host moved the value", 0.25, 0.5, 0.9, 0.5, true},
        {"above the range", 0.75, 0.5, -1.0, 1.0, true},   {"still above", 0.9, 0.5, -1.0, 1.0, false},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.step);
        link.SetMaxValue(s.rangeMax);
        host.Target(0).SetNormalizedValue(s.position);
        if (s.automated >= 0.0) FakeSectionHost::Automate(mp, s.automated);
        RunMainQueue();
        const int before = repaint.calls;
        mp.ProcessMeter();
        RunMainQueue();
        EXPECT_DOUBLE_EQ(mp.Value().DoubleValue().Get(), s.shown);
        EXPECT_DOUBLE_EQ(mp.Value().GetProcessingValue(), s.shown);
        EXPECT_EQ(repaint.calls - before, s.posted ? 1 : 0);
    }
    EXPECT_FALSE(mp.NeedsBlockUpdate());
}

// The meter keeps its target between blocks: it must still read the row its
// link names after the link is retargeted, the row's parameter is replaced or
// the link moves to another plug-in's table at the same row.
TEST(MultiParameterMeter, ReadsTheRowItsLinkNamesEveryBlock) {
    FakeSectionHost host(1, 2);
    FakeSectionHost other(1, 2);
    KMultiParameter& mp = host.Mp(0);
    MultiParameterLink& link = host.Link(0, "T0");
    mp.SetMode(KMultiParameterMode::Meter);
    const struct {
        const char* step;
        std::function<void()> change;
        double shown;
    } steps[] = {
        {"first block", [&] { host.Target(0).SetNormalizedValue(0.3); }, 0.3},
        {"the target moves", [&] { host.Target(0).SetNormalizedValue(0.6); }, 0.6},
        {"another row",
         [&] {
             host.Target(1).SetNormalizedValue(0.8);
             link.SetTargetIndex(host.TargetRow(1));
         },
         0.8},
        {"the row's parameter replaced", [&] { host.ReplaceTarget(1).SetNormalizedValue(0.1); }, 0.1},
        {"another table",
         [&] {
             other.Target(1).SetNormalizedValue(0.45);
             link.SetTargetIndex(other.TargetRow(1));
             link.SetOwner(&other);
         },
         0.45},
        {"outside the rows", [&] { link.SetTargetIndex(other.GetHostParameterCount()); }, 0.0},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.step);
        s.change();
        mp.ProcessMeter();
        EXPECT_DOUBLE_EQ(mp.Value().DoubleValue().Get(), s.shown);
    }
    link.SetOwner(&host);
}

TEST(MultiParameterSwitch, RampsUpAndDownOverSwitchTime) {
    FakeSectionHost host(1, 1);
    KMultiParameter& mp = host.Mp(0);
    host.Link(0, "T0");
    mp.SetMode(KMultiParameterMode::Switch);
    mp.SwitchTime().DoubleValue().Set(0.5);
    FakeSectionHost::Automate(mp, 0.0);
    mp.Refresh();
    FakeSectionHost::Automate(mp, 1.0);
    EXPECT_TRUE(mp.NeedsBlockUpdate());
    RunSlices(mp, 12000);
    EXPECT_NEAR(host.Target(0).Position(), 0.5, 1e-9);
    RunSlices(mp, 12032);
    EXPECT_DOUBLE_EQ(host.Target(0).Position(), 1.0);
    EXPECT_FALSE(mp.NeedsBlockUpdate());
    FakeSectionHost::Automate(mp, 0.0);
    RunSlices(mp, 24032);
    EXPECT_DOUBLE_EQ(host.Target(0).Position(), 0.0);
}

TEST(MultiParameterTrigger, FiresThenFallsBack) {
    FakeSectionHost host(1, 1);
    KMultiParameter& mp = host.Mp(0);
    host.Link(0, "T0");
    mp.SetMode(KMultiParameterMode::Trigger);
    mp.SwitchTime().DoubleValue().Set(0.01);  // 480 samples
    FakeSectionHost::Automate(mp, 0.0);
    mp.Refresh();
    FakeSectionHost::Automate(mp, 1.0);
    double peak = 0.0;
    for (int i = 0; i < 40; ++i) {
        mp.NeedsBlockUpdate();
        mp.ProcessRamp(32);
        peak = std::max(peak, host.Target(0).Position());
    }
    EXPECT_DOUBLE_EQ(peak, 1.0);
    EXPECT_DOUBLE_EQ(mp.Value().DoubleValue().Get(), 0.0);  // the trigger fell back
    EXPECT_DOUBLE_EQ(host.Target(0).Position(), 0.0);
    EXPECT_FALSE(mp.NeedsBlockUpdate());
}

TEST(MultiParameterTrigger, RandomizerFiresOnRisingEdgeOnly) {
    FakeSectionHost host(1, 2);
    KMultiParameter& mp = host.Mp(0);
    host.Link(0, "T0");
    host.Link(0, "T1");
    mp.SetMode(KMultiParameterMode::Trigger);
    mp.SetRandomizer(true);
    mp.SwitchTime().DoubleValue().Set(0.0);
    KRandom48::SetState(12345);
    FakeSectionHost::Automate(mp, 0.0);
    const int before = host.Target(0).notifications;
    FakeSectionHost::Automate(mp, 1.0);  // rising edge
    const double a0 = host.Target(0).Position();
    const double a1 = host.Target(1).Position();
    EXPECT_EQ(host.Target(0).notifications, before + 1);
    EXPECT_NE(a0, a1);                   // a fresh value per link
    FakeSectionHost::Automate(mp, 0.9);  // still high: no edge
    EXPECT_EQ(host.Target(0).Position(), a0);
    FakeSectionHost::Automate(mp, 0.0);
    FakeSectionHost::Automate(mp, 1.0);  // second edge, new values
    EXPECT_NE(host.Target(0).Position(), a0);
    FakeSectionHost::Automate(mp, 0.0);
    host.applyingUndo = true;
    const double held = host.Target(0).Position();
    FakeSectionHost::Automate(mp, 1.0);  // an undo state: nothing fires
    EXPECT_EQ(host.Target(0).Position(), held);
}

TEST(MultiParameterDependents, CycleThroughExpressionsEnds) {
    FakeSectionHost host(2, 2);
    MultiParameterLink& a = host.Link(0, "T0");
    a.SetExpressionText(KString("x*0+mp2"));
    a.SetExpressionEnabled(true);
    a.CompileExpression(false);
    MultiParameterLink& b = host.Link(1, "T1");
    b.SetExpressionText(KString("x*0+mp1"));
    b.SetExpressionEnabled(true);
    b.CompileExpression(false);
    for (int m = 0; m < 2; ++m)
        for (int i = 0; i < host.Mp(m).GetLinkCount(); ++i)
            host.Mp(m).UpdateDependencies(host.Mp(m).GetMultiLink(i), m, true);
    EXPECT_EQ(host.Mp(0).GetDependentCount(), 1);
    EXPECT_EQ(host.Mp(1).GetDependentCount(), 1);
    EXPECT_FALSE(host.Mp(0).AddDependent(1));  // already there
    const int n0 = host.Target(0).notifications;
    const int n1 = host.Target(1).notifications;
    FakeSectionHost::Automate(host.Mp(0), 0.25);
    // mp1 ran once (T0 = mp2 = 0.5), its dependent mp2 ran once (T1 = mp1),
    // and mp2's dependent mp1 found itself busy: the cycle ended.
    EXPECT_EQ(host.Target(0).notifications, n0 + 1);
    EXPECT_DOUBLE_EQ(host.Target(0).Position(), 0.5);
    EXPECT_EQ(host.Target(1).notifications, n1 + 1);
    EXPECT_DOUBLE_EQ(host.Target(1).Position(), 0.25);
    host.Mp(0).RemoveDependent(1);
    EXPECT_EQ(host.Mp(0).GetDependentCount(), 0);
}

TEST(MultiParameterDependents, DirectTargetCycleEnds) {
    FakeSectionHost host(2, 0);
    host.Link(0, "Param 2");
    host.Link(1, "Param 1");
    FakeSectionHost::Automate(host.Mp(0), 0.3);
    EXPECT_DOUBLE_EQ(host.Mp(1).Value().DoubleValue().Get(), 0.3);
    EXPECT_DOUBLE_EQ(host.Mp(0).Value().DoubleValue().Get(), 0.3);
}

TEST(MultiParameterXY, SecondOfPairPropagatesTheFirst) {
    FakeSectionHost host(2, 1);
    KMultiParameter& x = host.Mp(0);
    KMultiParameter& y = host.Mp(1);
    MultiParameterLink& link = host.Link(0, "T0");
    const double corners[] = {0.0, 0.4, 0.6, 1.0};
    for (int i = 0; i < 4; ++i) link.SetBankValue(i, corners[i]);
    x.SetMode(KMultiParameterMode::Banks);
    x.SetXYPad4Banks(true);
    FakeSectionHost::Automate(x, 1.0);
    FakeSectionHost::Automate(y, 1.0);  // pad position (1, 0): bank 1
    EXPECT_NEAR(host.Target(0).Position(), 0.4, 1e-12);
    FakeSectionHost::Automate(y, 0.0);  // (1, 1): bank 3
    EXPECT_NEAR(host.Target(0).Position(), 1.0, 1e-12);
    FakeSectionHost::Automate(x, 0.5);
    FakeSectionHost::Automate(y, 0.5);  // centre: the mean of the corners
    EXPECT_NEAR(host.Target(0).Position(), 0.5, 1e-12);
}

TEST(MultiParameterLinks, UnresolvedTargetIsSkipped) {
    FakeSectionHost host(1, 1);
    MultiParameterLink& missing = host.Link(0, "Nowhere");
    EXPECT_EQ(missing.GetTarget(), nullptr);
    host.Link(0, "T0");
    FakeSectionHost::Automate(host.Mp(0), 0.7);
    EXPECT_DOUBLE_EQ(host.Target(0).Position(), 0.7);
}

TEST(MultiParameterRelink, ValueIsSteppedWhenATargetIs) {
    FakeSectionHost host(2, 1);
    host.Link(0, "T0");
    host.Mp(0).RelinkOwner();
    EXPECT_FALSE(host.Mp(0).Value().HasFlagA(KParameterBase::kDiscrete));
    host.Target(0).SetFlagA(KParameterBase::kDiscrete, true);
    host.Mp(0).RelinkOwner();
    EXPECT_TRUE(host.Mp(0).Value().HasFlagA(KParameterBase::kDiscrete));
}
