// The per-block modulation state of a continuous parameter: which blocks
// are static, the block-start value, and the per-sample rendering.
#include "plugin/parameters/modulated/KModulatedBlock.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "plugin/parameters/kinds/KParameterDoubleOf.h"
#include "plugin/values/units/KValueAmplitude.h"
#include "support/TestBlockModulation.h"

using testsupport::SetParameterValue;
using testsupport::TestBlockModulation;

namespace {

struct Parameter {
    Parameter() : p(0.0, -24.0, 24.0) {
        p.Define(nullptr, KString("Gain"), KString(), KString());
        SetParameterValue(p, 0.0);
        p.ResetRamp();
    }
    KParameterDoubleOf<KValueDouble> p;
};

TEST(KModulatedBlock, WithoutAModulationObjectEveryBlockIsStatic) {
    Parameter g;
    KModulatedBlock block;
    SetParameterValue(g.p, 6.0);
    block.Prepare(g.p);
    EXPECT_EQ(block.GetModulation(), nullptr);
    EXPECT_TRUE(block.IsStatic());
    EXPECT_FALSE(block.NeedsRendering());
    EXPECT_EQ(block.GetBlockStartValue(g.p), 6.0);
    // The ramp start is the stand-alone path's: untouched.
    EXPECT_EQ(g.p.GetRampStart(), 0.0);
}

// An attachment that is no modulation object, and none at all after an
// active one: both leave the block as static as a parameter that never had one.
TEST(KModulatedBlock, AnotherAttachmentOrNoneAfterAnActiveOneIsStatic) {
    struct OtherAttachment : KParameterAttachment {
        void Store(KXmlNode&, const KStoreContext&) override {}
    };
    for (const bool other : {false, true}) {
        SCOPED_TRACE(other ? "another kind" : "none");
        Parameter g;
        TestBlockModulation& m = testsupport::AttachModulation(g.p, 0.0);
        m.ownSourceActive = true;
        KModulatedBlock block;
        block.Prepare(g.p);
        SetParameterValue(g.p, 12.0);
        block.Prepare(g.p);
        ASSERT_TRUE(block.IsModulationActive());
        ASSERT_TRUE(block.IsMoving());
        g.p.SetAttachment(other ? std::make_unique<OtherAttachment>() : nullptr);
        block.Prepare(g.p);
        EXPECT_EQ(block.GetModulation(), nullptr);
        EXPECT_FALSE(block.IsMoving());
        EXPECT_FALSE(block.IsModulationActive());
        EXPECT_TRUE(block.IsIdle());
        EXPECT_TRUE(block.IsStatic());
        EXPECT_FALSE(block.NeedsRendering());
        EXPECT_EQ(block.GetBlockStartValue(g.p), g.p.GetProcessingValue());
    }
}

TEST(KModulatedBlock, TheObjectDecidesActiveAndIdle) {
    struct Case {
        bool off;
        int32_t links;
        bool own, allIdle, moved;
        bool active, idle, isStatic;
    };
    const Case cases[] = {
        {true, 1, true, false, false, false, true, true},   {true, 1, true, false, true, false, true, false},
        {false, 2, false, true, false, true, true, true},   {false, 2, false, false, false, true, false, false},
        {false, 0, false, false, false, false, true, true}, {false, 0, true, false, false, true, false, false},
        {false, 0, true, true, false, true, true, true},    {false, 0, false, false, true, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.off << c.links << c.own << c.allIdle << c.moved);
        Parameter g;
        TestBlockModulation& m = testsupport::AttachModulation(g.p, 0.0);
        m.switchedOff = c.off;
        m.links = c.links;
        m.ownSourceActive = c.own;
        m.allIdle = c.allIdle;
        KModulatedBlock block;
        block.Prepare(g.p);  // settles the ramp
        if (c.moved) SetParameterValue(g.p, 12.0);
        block.Prepare(g.p);
        EXPECT_EQ(block.IsMoving(), c.moved);
        EXPECT_EQ(block.IsModulationActive(), c.active);
        EXPECT_EQ(block.IsIdle(), c.idle);
        EXPECT_EQ(block.IsStatic(), c.isStatic);
        EXPECT_EQ(block.NeedsRendering(), !c.isStatic);
        EXPECT_EQ(g.p.GetRampStart(), g.p.GetProcessingValue());
    }
}

TEST(KModulatedBlock, RendersTheRampAndTheModulation) {
    Parameter g;
    TestBlockModulation& m = testsupport::AttachModulation(g.p, 0.0);
    KModulatedBlock block;
    block.Prepare(g.p);
    m.switchedOff = true;  // a plain ramp from 0 to 12 dB over 4 samples
    SetParameterValue(g.p, 12.0);
    block.Prepare(g.p);
    float v[4];
    block.RenderRamp(g.p, 4, v);
    for (int t = 0; t < 4; ++t) EXPECT_NEAR(v[t], 3.0 * t, 1e-5);
    EXPECT_EQ(block.GetBlockStartValue(g.p), 12.0);

    // Active and steady: the constant block-start position, moved by the
    // modulation (0.125 = 6 dB, then 0.01 per sample), never past the range.
    m.switchedOff = false;
    m.offset = 0.125;
    m.slope = 0.01;
    block.Prepare(g.p);
    std::vector<float> w(40);
    block.RenderRamp(g.p, 40, w.data());
    EXPECT_NEAR(block.GetBlockStartValue(g.p), 18.0, 1e-12);
    EXPECT_NEAR(w[0], 18.0, 1e-5);
    EXPECT_NEAR(w[10], 18.0 + 4.8, 1e-4);
    EXPECT_EQ(w[39], 24.0f);
    m.offset = -2.0;
    EXPECT_EQ(block.GetBlockStartValue(g.p), -24.0);
}

}  // namespace
