#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "modulation/attachment/ModulationSlotOps.h"
#include "plugin/parameters/modulated/KModulatedBlock.h"
#include "support/AllocationCounter.h"
#include "support/ModulationTestSupport.h"
#include "support/TestBlockModulation.h"

namespace {

using testsupport::ConstantModulator;
using testsupport::RampModulator;

// The block form's samples, all expected equal to the scalar form.
void ExpectFormsAgree(ModulationFixture& f, double want, int32_t n = 16) {
    f.context.BeginBlock();
    EXPECT_NEAR(f.modulation->GetSum(f.context, n), want, 1e-6);
    std::vector<float> out(static_cast<size_t>(n), 99.0f);
    f.context.BeginBlock();
    f.modulation->RenderSum(f.context, out.data(), n);
    for (float v : out) ASSERT_NEAR(v, want, 1e-6);
}

TEST(ModulationEvaluation, UpAndDownGroups) {
    for (bool constant : {true, false}) {
        for (double amount : {1.0, -1.0}) {
            ModulationFixture f;
            f.Constant("LFO 1", 0.25, constant);
            f.Group(0, {0}, {amount});
            f.modulation->SetUpAndDown(0, true);
            f.SetDepth(1.0);
            ExpectFormsAgree(f, -0.5 * amount);
        }
    }
}

TEST(ModulationEvaluation, CombineRulesInBothForms) {
    struct Case {
        const char* what;
        int32_t type;
        double first, second, amount, want;
    };
    const Case cases[] = {
        {"Mul halves with amount 0.5 and value 0", 0, 0.8, 0.0, 0.5, 0.4},
        {"Mul with value 1 keeps", 0, 0.8, 1.0, 1.0, 0.8},
        {"Add", 1, 0.3, 0.5, 0.5, 0.55},
        {"Sub", 2, 0.3, 0.5, 1.0, -0.2},
        {"Max raises to the larger value", 3, 0.3, 0.9, 1.0, 0.9},
        {"Max keeps a larger group value", 3, 0.9, 0.3, 1.0, 0.9},
        {"Min", 4, 0.9, 0.3, 0.5, 0.6},
        {"an unknown type changes nothing", 7, 0.3, 0.9, 1.0, 0.3},
    };
    for (const Case& c : cases) {
        for (bool constant : {true, false}) {
            SCOPED_TRACE(c.what);
            ModulationFixture f;
            f.Constant("A", c.first, constant);
            f.Constant("B", c.second, constant);
            f.Group(0, {0, 1}, {1.0, c.amount});
            kslot::SetCombineType(f.modulation->Slot(0, 1), c.type);
            f.SetDepth(1.0);
            ExpectFormsAgree(f, c.want);
        }
    }
}

TEST(ModulationEvaluation, GroupsSumAndDepthScales) {
    ModulationFixture f;
    f.Constant("A", 0.5);
    f.Constant("B", 0.25, false);
    f.Group(0, {0}, {0.5});
    f.Group(1, {1}, {-1.0});
    f.SetDepth(0.5);
    ExpectFormsAgree(f, 0.5 * (0.25 - 0.25));
    f.SetAmount(1, 0, 1.0);
    ExpectFormsAgree(f, 0.5 * (0.25 + 0.25));
    f.SetDepth(0.0);
    ExpectFormsAgree(f, 0.0);
}

TEST(ModulationEvaluation, DisabledFirstSourceRemovesItsGroupAndInvertFlipsTheValue) {
    ModulationFixture f;
    bool off = false;
    f.Constant("A", 0.5).SetEnabledFlag(&off);
    f.Constant("B", 0.2);
    f.Group(0, {0, 1}, {1.0, 1.0});
    kslot::SetCombineType(f.modulation->Slot(0, 1), 1);
    f.Group(1, {1}, {1.0});
    kslot::SetInvert(f.modulation->Slot(1, 0), true);
    f.SetDepth(1.0);
    ExpectFormsAgree(f, 0.8);  // group A is gone, group B gives 1 - 0.2
    EXPECT_FALSE(f.modulation->IsStatic(f.context));
}

TEST(ModulationEvaluation, StaticWhenEverySourceIsBlockConstantOrSwitchedOff) {
    const struct {
        bool hasFlag;
        bool enabled;
        bool blockConstant;
        bool isStatic;
    } cases[] = {{false, true, false, false},
                 {true, true, false, false},
                 {true, false, false, true},
                 {false, true, true, true},
                 {true, true, true, true}};
    for (const auto& c : cases) {
        ModulationFixture f;
        bool enabled = c.enabled;
        ConstantModulator& m = f.Constant("A", 0.5);
        if (c.hasFlag) m.SetEnabledFlag(&enabled);
        m.SetBlockConstant(c.blockConstant);
        f.Group(0, {0}, {1.0});
        EXPECT_EQ(f.modulation->IsStatic(f.context), c.isStatic);
    }
    ModulationFixture none;
    EXPECT_TRUE(none.modulation->IsStatic(none.context));
    none.SetDrift(0.5);
    none.context.Engine().analogDriftEnabled = true;
    EXPECT_FALSE(none.modulation->IsStatic(none.context));
}

TEST(ModulationEvaluation, SlotAndSumCurves) {
    ModulationFixture f;
    f.Constant("A", 0.5, false);
    f.Group(0, {0}, {1.0});
    f.SetDepth(1.0);
    KModulationSlot& slot = f.modulation->Slot(0, 0);
    kslot::EnsureCurve(slot);
    kslot::Curve(slot)->SetLine(1.0, 1.0);  // every value maps to 1
    ExpectFormsAgree(f, 0.5);               // the curve is off until enabled
    kslot::SetTransformEnabled(slot, true);
    ExpectFormsAgree(f, 1.0);
    f.modulation->SetTransformationEnabled(true);
    f.modulation->Transformation().SetLine(-0.25, -0.25);
    ExpectFormsAgree(f, -0.25);
}

TEST(ModulationEvaluation, SharedSourceRendersOncePerBlock) {
    ModulationFixture a;
    auto& ramp = a.Add("LFO", std::make_unique<RampModulator>(0.0, 0.01));
    a.Group(0, {0}, {1.0});
    a.SetDepth(1.0);
    ModulationFixture::Target other(0.0, 0.0, 1.0);
    KParameterModulation& second = CreateModulator(other, &a.list, nullptr);
    second.SetGroupCount(1);
    second.SetSlotCount(0, 1);
    second.Slot(0, 0).source = 0;
    std::vector<float> out(64);
    a.context.BeginBlock();
    a.modulation->RenderSum(a.context, out.data(), 64);
    second.RenderSum(a.context, out.data(), 64);
    EXPECT_EQ(ramp.renders, 1);
    a.context.BeginBlock();
    a.modulation->RenderSum(a.context, out.data(), 64);
    EXPECT_EQ(ramp.renders, 2);
    EXPECT_FLOAT_EQ(out[10], 0.1f);
}

TEST(ModulationEvaluation, DriftIsDeterministicAndBounded) {
    auto run = [](uint64_t seed, std::vector<float>& out, double& scalar) {
        ModulationFixture f;
        f.context.Engine().analogDriftEnabled = true;
        f.context.Engine().driftRate = 2.0;  // 256 new points a second
        f.context.SetRandomState(seed);
        f.SetDrift(1.0);
        out.assign(4096, 0.0f);
        f.context.BeginBlock();
        f.modulation->RenderSum(f.context, out.data(), 4096);
        scalar = f.modulation->GetSum(f.context, 16);
        EXPECT_TRUE(f.modulation->IsDriftActive(f.context));
        f.context.Engine().sharedProcessing = true;
        EXPECT_FALSE(f.modulation->IsDriftActive(f.context));
    };
    std::vector<float> a, b, c;
    double sa = 0, sb = 0, sc = 0;
    run(1234, a, sa);
    run(1234, b, sb);
    run(98765, c, sc);
    EXPECT_EQ(a, b);
    EXPECT_EQ(sa, sb);
    EXPECT_NE(a, c);
    float lo = 1.0f, hi = -1.0f;
    for (float v : a) {
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    }
    EXPECT_GE(lo, -0.5f);  // 2 x drift x amount 0.5 x (y - 0.5), y in 0..1
    EXPECT_LE(hi, 0.5f);
    EXPECT_GT(hi - lo, 0.05f);
    for (size_t i = 1; i < a.size(); ++i) ASSERT_LT(std::fabs(a[i] - a[i - 1]), 0.01f);  // smooth
    EXPECT_LE(std::fabs(sa), 0.5);
}

TEST(ModulationEvaluation, RampOfAModulatedParameter) {
    ModulationFixture f;
    KModulatedBlock block;
    auto next = [&](double value) {
        testsupport::SetParameterValue(f.target, value);
        f.context.BeginBlock(4);
        block.Prepare(f.target);
    };
    std::vector<float> out(4);
    f.target.MoveRampStart(0.2);
    next(0.6);
    EXPECT_FALSE(block.IsModulationActive());  // no slot in use, no drift
    block.RenderRamp(f.target, 4, out.data());
    EXPECT_EQ(out, (std::vector<float>{0.2f, 0.3f, 0.4f, 0.5f}));
    // Active modulation of a value that did not move is flat at the previous value.
    f.Constant("A", 0.25);
    f.Group(0, {0}, {1.0});
    f.SetDepth(0.5);
    next(0.6);
    EXPECT_TRUE(block.IsModulationActive());
    EXPECT_TRUE(block.NeedsRendering());
    EXPECT_NEAR(block.GetBlockStartValue(f.target), 0.6 + 0.125, 1e-12);
    block.RenderRamp(f.target, 4, out.data());
    for (float v : out) EXPECT_FLOAT_EQ(v, 0.6f + 0.125f);
    next(1.0);
    block.RenderRamp(f.target, 4, out.data());
    EXPECT_FLOAT_EQ(out[2], 0.8f + 0.125f);
    EXPECT_FLOAT_EQ(out[3], 1.0f);  // moved past the range: kept at its end
}

TEST(ModulationEvaluation, WhatModulesReadOfTheAttachment) {
    ModulationFixture f;
    EXPECT_FALSE(f.modulation->IsSwitchedOff());
    EXPECT_EQ(f.modulation->GetLinkCount(), 0);
    EXPECT_TRUE(f.modulation->AreAllSourcesIdle());
    f.Constant("A", 0.5);
    f.Constant("B", 0.5);
    f.Group(0, {0, 1});
    f.Group(1, {1});
    EXPECT_EQ(f.modulation->GetLinkCount(), 3);
    EXPECT_FALSE(f.modulation->AreAllSourcesIdle());
    f.SetDrift(0.5);
    EXPECT_FALSE(f.modulation->IsOwnSourceActive());  // drift is off in the engine
    f.context.Engine().analogDriftEnabled = true;
    EXPECT_TRUE(f.modulation->IsOwnSourceActive());
    f.modulation->SetEnabled(false);
    EXPECT_TRUE(f.modulation->IsSwitchedOff());
    f.modulation->SetEnabled(true);
    f.modulation->SetContext(nullptr);  // nothing to evaluate in
    EXPECT_TRUE(f.modulation->IsSwitchedOff());
    EXPECT_EQ(f.modulation->ModulatePosition(0.3), 0.3);
}

TEST(ModulationEvaluation, NoHeapCallOnTheAudioPathAfterSetUp) {
    ModulationFixture f;
    for (int32_t i = 0; i < 4; ++i) f.Add("R", std::make_unique<RampModulator>(0.1 * i, 0.0001));
    f.Constant("C", 0.7);
    for (int32_t g = 0; g < 4; ++g) {
        f.Group(g, {g, (g + 1) % 4, 4, (g + 2) % 4}, {0.5, 0.5, 0.5, 0.5});
        for (int32_t j = 1; j < 4; ++j) kslot::SetCombineType(f.modulation->Slot(g, j), j);
    }
    kslot::EnsureCurve(f.modulation->Slot(1, 1));
    kslot::SetTransformEnabled(f.modulation->Slot(1, 1), true);
    f.modulation->SetTransformationEnabled(true);
    f.SetDepth(0.8);
    f.SetDrift(0.5);
    f.context.Engine().analogDriftEnabled = true;
    constexpr int32_t n = 256;
    KModulatedBlock block;
    double value = 0.1;
    auto render = [&](float* out) {
        value = 1.0 - value;  // moving every block
        testsupport::SetParameterValue(f.target, value);
        f.context.BeginBlock(n);
        block.Prepare(f.target);
        block.RenderRamp(f.target, n, out);
    };
    f.context.Reserve(n);
    f.modulation->Reserve(n);
    std::vector<float> out(n);
    render(out.data());  // warm-up: curves built, drift state made
    testsupport::AllocationCounter counter;
    for (int32_t block = 0; block < 8; ++block) {
        render(out.data());
        f.modulation->GetSum(f.context, n);
    }
    EXPECT_EQ(counter.Allocations(), 0u);
    EXPECT_EQ(counter.Frees(), 0u);
}

}  // namespace
