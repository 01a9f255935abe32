#include "modulation/envelope/KEnvelopeParameterSection.h"

#include <gtest/gtest.h>

#include "dsp/envelopes/KEnvelope.h"

#include <memory>

namespace {

// A curve of four points at x 0, 0.25, 0.5, 1 with a section attached.
struct EnvelopeParameterSectionFixture {
    KEnvelope curve;
    KEnvelopeParameterSection section;
    EnvelopeParameterSectionFixture() {
        curve.minY = -1.0;
        curve.FreePoints();
        for (double x : {0.0, 0.25, 0.5, 1.0}) curve.AddPoint(KEnvelopePoint(x, 0.0, 0.0)).flags = 0;
        curve.RefreshParameterCopy();
        section.SetPublic(true);
        section.SetVersion(90000);
        section.Attach(nullptr, &curve, KString("Custom shape"));
    }
};

TEST(EnvelopeParameterSection, KeysNamesAndPublicPoints) {
    EnvelopeParameterSectionFixture f;
    ASSERT_EQ(f.section.GetParameterCount(), 128);
    EXPECT_EQ(f.section.GetParameter(9).GetName(false), KString("Point 3 Y"));
    EXPECT_EQ(f.section.GetParameter(14).GetName(false), KString("Point 4 curvature"));
    EXPECT_EQ(f.section.GetParameter(0).GetName(false), KString("Point 1 X"));
    EXPECT_EQ(f.section.GetParameter(127).GetName(false), KString("Point 32 smoothness"));
    EXPECT_TRUE(f.section.GetParameter(19).HasFlagA(KParameterBase::kPublic));
    EXPECT_FALSE(f.section.GetParameter(20).HasFlagA(KParameterBase::kPublic));
    EXPECT_EQ(f.section.GetParameter(5).GetStamp(), 90000u);
    EXPECT_EQ(f.section.GetNameText(-1), KString());
    // Points beyond the curve answer empty texts and zero values.
    EXPECT_EQ(f.section.GetParameter(4 * 10 + 1).GetText(), KString());
    EXPECT_EQ(f.section.GetParameter(4 * 10 + 1).GetNormalizedValue(), 0.0);
}

TEST(EnvelopeParameterSection, TypedCurvatureAndPointLimits) {
    EnvelopeParameterSectionFixture f;
    KEnvelopePointParameter& curvature = f.section.GetParameter(14);
    const double v = curvature.ParseText(KString("50"));
    EXPECT_DOUBLE_EQ(v, 0.75);
    EXPECT_TRUE(curvature.SetNormalizedValue(v));
    EXPECT_DOUBLE_EQ(f.curve.GetPoint(3).curvature, 0.5);
    EXPECT_DOUBLE_EQ(curvature.GetProcessingNormalized(), 0.75);
    // X of point 2 pushed past point 3 stops just before it.
    f.section.GetParameter(4).SetNormalizedValue(0.9);
    EXPECT_DOUBLE_EQ(f.curve.GetPoint(1).x, 0.5 - 1e-10);
    f.section.GetParameter(5).SetNormalizedValue(1.0);
    EXPECT_EQ(f.curve.GetPoint(1).y, 1.0);
}

TEST(EnvelopeParameterSection, PointFlagsHoldComponents) {
    const struct {
        uint32_t flags;
        bool xMoves, yMoves, curvatureMoves;
    } cases[] = {
        {0x00, true, true, true}, {0x01, false, true, true}, {0x02, true, false, true}, {0x40, false, false, false}};
    for (const auto& c : cases) {
        EnvelopeParameterSectionFixture f;
        f.curve.GetPoint(2).flags = c.flags;
        f.section.SetNormalizedValue(8, 0.6, 0);
        f.section.SetNormalizedValue(9, 0.0, 0);
        f.section.SetNormalizedValue(10, 1.0, 0);
        EXPECT_EQ(f.curve.GetPoint(2).x != 0.5, c.xMoves) << c.flags;
        EXPECT_EQ(f.curve.GetPoint(2).y != 0.0, c.yMoves) << c.flags;
        EXPECT_EQ(f.curve.GetPoint(2).curvature != 0.0, c.curvatureMoves) << c.flags;
    }
}

TEST(EnvelopeParameterSection, AppliedValuesReachThePointCopyOnly) {
    EnvelopeParameterSectionFixture f;
    const int32_t counter = f.curve.GetChangeCounter();
    f.section.ApplyChangedValue(5, 1.0, 0);
    EXPECT_EQ(f.curve.parameterCopy[1].y, 1.0);
    EXPECT_EQ(f.curve.GetPoint(1).y, 0.0);
    EXPECT_NE(f.curve.GetChangeCounter(), counter);
    EXPECT_DOUBLE_EQ(f.section.GetNormalizedValue(5), 1.0);
}

TEST(EnvelopeParameterSection, NoParametersForACurveThatIsNotAssignable) {
    KEnvelope curve;
    curve.assignable = 0;
    KEnvelopeParameterSection section;
    section.Attach(nullptr, &curve, KString("Curve"));
    EXPECT_EQ(section.GetParameterCount(), 0);
    curve.assignable = 1;
    EXPECT_TRUE(section.UpdatePointParameters());
    EXPECT_EQ(section.GetParameterCount(), 128);
    curve.assignable = 0;
    EXPECT_TRUE(section.UpdatePointParameters());
    EXPECT_FALSE(section.UpdatePointParameters());
}

}  // namespace

TEST(EnvelopeParameterSection, TheCurvesChangeEventRefreshesThePointCopy) {
    EnvelopeParameterSectionFixture f;
    // Without the section's option the event copies the edited points.
    f.curve.optionFlags = static_cast<uint8_t>(f.curve.optionFlags & ~kEnvelopeParameterOption);
    f.curve.GetPoint(2).y = 0.5;
    const int32_t counter = f.curve.GetChangeCounter();
    KEventPayload payload{nullptr, &f.curve};
    f.curve.changeEvent.ExecuteImmediately(&payload);
    EXPECT_EQ(f.curve.parameterCopy[2].y, 0.5);
    EXPECT_NE(f.curve.GetChangeCounter(), counter);
    // Attached to another curve, the first one's event no longer reaches it.
    KEnvelope other;
    f.section.Attach(nullptr, &other, KString("Other"));
    f.curve.GetPoint(2).y = -0.5;
    f.curve.changeEvent.ExecuteImmediately(&payload);
    EXPECT_EQ(f.curve.parameterCopy[2].y, 0.5);
}

TEST(EnvelopeParameterSection, ASectionThatGoesLeavesItsCurvesEvent) {
    // The curve outlives the section bound to it: its change event drops the
    // section's handler, and firing it then touches nothing freed.
    KEnvelope curve;
    curve.SetLine(0.0, 1.0);
    auto section = std::make_unique<KEnvelopeParameterSection>();
    section->Attach(nullptr, &curve, KString("Curve"));
    ASSERT_EQ(curve.changeEvent.HandlerCount(), 1);
    section.reset();
    EXPECT_EQ(curve.changeEvent.HandlerCount(), 0);
    KEventPayload payload{nullptr, &curve};
    EXPECT_FALSE(curve.changeEvent.ExecuteImmediately(&payload));
}
