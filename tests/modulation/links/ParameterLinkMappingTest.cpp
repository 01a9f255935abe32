#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <thread>

#include "core/errors/KException.h"
#include "modulation/links/MultiParameterLink.h"
#include "modulation/links/ParameterLink.h"
#include "plugin/parameters/kinds/KParameterDoubleOf.h"
#include "plugin/values/curves/KValueSquareRootPercent.h"
#include "support/AllocationCounter.h"
#include "support/LinkTestSupport.h"

namespace {

struct Range {
    int32_t mode;
    double value;
    double range;
    double maxValue;
};

void Configure(ParameterLink& link, const Range& r) {
    link.SetRangeMode(r.mode);
    link.SetValue(r.value);
    link.SetRange(r.range);
    link.SetMaxValue(r.maxValue);
}

void SetExpression(ParameterLink& link, const char* text, bool post) {
    link.SetExpressionText(KString::FromLatin1(text));
    link.SetExpressionEnabled(true);
    link.SetPostProcess(post);
    link.CompileExpression(false);
}

TEST(ParameterLinkMapping, RangeModesMapTheSourceSwing) {
    struct Case {
        Range range;
        bool invert;
        double source;
        double expected;
    };
    const Case cases[] = {
        {{0, 0.9, 1.0, 1.0}, false, 0.0, 0.8},    // Centred: the swing shrinks near the end
        {{0, 0.9, 1.0, 1.0}, false, 1.0, 1.0},    //
        {{0, 0.9, 1.0, 1.0}, false, 0.5, 0.9},    //
        {{1, 0.9, 0.4, 1.0}, false, 0.0, 0.6},    // CentredFull: the centre moves to 0.8
        {{1, 0.9, 0.4, 1.0}, false, 0.5, 0.8},    //
        {{1, 0.9, 0.4, 1.0}, false, 1.0, 1.0},    //
        {{2, 0.7, 0.5, 1.0}, false, 0.0, 0.7},    // Upward
        {{2, 0.7, 0.5, 1.0}, false, 1.0, 1.0},    //
        {{3, 0.3, 0.5, 1.0}, false, 1.0, 0.0},    // Downward
        {{3, 0.3, 0.5, 1.0}, false, 0.0, 0.3},    //
        {{4, 0.8, 1.0, 0.2}, false, 0.0, 0.8},    // ToMaxValue runs downward
        {{4, 0.8, 1.0, 0.2}, false, 1.0, 0.2},    //
        {{4, 0.8, 1.0, 0.2}, true, 0.0, 0.2},     // inverted: upward
        {{4, 0.8, 1.0, 0.2}, true, 1.0, 0.8},     //
        {{7, 0.35, 1.0, 1.0}, false, 1.0, 0.35},  // an unknown mode stays at Value
    };
    for (const Case& c : cases) {
        ParameterLink link(nullptr);
        Configure(link, c.range);
        link.SetInvert(c.invert);
        EXPECT_NEAR(link.MapValue(c.source, &link, true), c.expected, 1e-12)
            << "mode " << c.range.mode << " source " << c.source;
    }
}

TEST(ParameterLinkMapping, UseFirstRangeTakesTheFirstLinksRangeButKeepsItsOwnInvert) {
    ParameterLink first(nullptr);
    Configure(first, {2, 0.7, 0.5, 1.0});
    ParameterLink second(nullptr);
    Configure(second, {4, 0.0, 1.0, 1.0});
    second.SetInvert(true);
    second.SetUseFirstRange(true);
    EXPECT_NEAR(second.MapValue(0.0, &first, false), 1.0, 1e-12);  // inverted: source 0 is the top
    EXPECT_NEAR(second.MapValue(1.0, &first, false), 0.7, 1e-12);
    // As the first link it uses its own range.
    EXPECT_NEAR(second.MapValue(1.0, &first, true), 0.0, 1e-12);
}

TEST(ParameterLinkMapping, ExpressionBeforeOrAfterTheRange) {
    ParameterLink pre(nullptr);
    Configure(pre, {2, 0.5, 0.5, 1.0});
    SetExpression(pre, "1-x", false);
    EXPECT_NEAR(pre.MapValue(1.0, &pre, true), 0.5, 1e-12);  // inverted before the range
    EXPECT_NEAR(pre.MapValue(0.0, &pre, true), 1.0, 1e-12);
    ParameterLink post(nullptr);
    Configure(post, {2, 0.5, 0.5, 1.0});
    SetExpression(post, "1-x", true);
    EXPECT_NEAR(post.MapValue(1.0, &post, true), 0.0, 1e-12);  // inverts the final value
    EXPECT_NEAR(post.MapValue(0.0, &post, true), 0.5, 1e-12);
    // A pre-processing result above 1 is clamped before the range.
    ParameterLink over(nullptr);
    Configure(over, {4, 0.0, 1.0, 0.6});
    SetExpression(over, "1.7", false);
    EXPECT_NEAR(over.MapValue(0.2, &over, true), 0.6, 1e-12);
}

TEST(ParameterLinkMapping, NonFiniteExpressionResultsNeverReachTheTarget) {
    const char* texts[] = {"inv(0)", "-inv(0)", "asin(2)", "acos(x+5)", "(-1)^0.5", "log(x,1)", "exp(1000)"};
    for (const char* text : texts)
        for (const bool post : {false, true}) {
            ParameterLink link(nullptr);
            SetExpression(link, text, post);
            for (const double x : {0.0, 0.5, 1.0}) {
                const double y = link.MapValue(x, &link, true);
                EXPECT_TRUE(std::isfinite(y) && y >= 0.0 && y <= 1.0) << text << " at " << x << ": " << y;
                const double m = link.MapMeterValue(x);
                EXPECT_TRUE(std::isfinite(m) && m >= 0.0 && m <= 1.0) << text << " at " << x << ": " << m;
            }
        }
}

TEST(ParameterLinkMapping, IdentityAndVariablesOfTheText) {
    ParameterLink identity(nullptr);
    SetExpression(identity, "  X  ", false);
    ASSERT_NE(identity.GetExpression(), nullptr);
    EXPECT_TRUE(identity.GetExpression()->IsIdentity());

    ParameterLink link(nullptr);
    SetExpression(link, "p1+MP2+exp(p1)", false);
    const ParameterExpression* e = link.GetExpression();
    ASSERT_NE(e, nullptr);
    EXPECT_FALSE(e->IsIdentity());
    const KExpressionVariables& v = e->GetVariables();
    ASSERT_EQ(v.Count(), 4);
    EXPECT_EQ(v.Name(0).ToUtf8(), "x");
    EXPECT_EQ(v.Name(1).ToUtf8(), "p1");
    EXPECT_EQ(v.Name(2).ToUtf8(), "mp2");
    EXPECT_EQ(v.Name(3).ToUtf8(), "p");  // the p of exp
    EXPECT_EQ(e->GetToken(0).index, 0);
    EXPECT_EQ(e->GetToken(1).multiParameter, 1);
    EXPECT_EQ(e->GetToken(1).index, 1);
    EXPECT_EQ(e->GetToken(2).index, -1);
}

TEST(ParameterLinkMapping, VariablesReadMultiparametersAndTheTargetsOfSiblingLinks) {
    FakeLinkHost host;
    KParameterDoubleOf<KValueDouble> target(5.0, 0.0, 10.0);
    host.parameters.push_back(&target);
    ParameterLink sibling(&host);
    sibling.SetParameterName(KString("t"));
    sibling.SetTargetIndex(0);
    ParameterLink link(&host);
    Configure(link, {4, 0.0, 1.0, 1.0});
    SetExpression(link, "p1+mp2+mp9+p5", false);
    FakeLinkSource source;
    source.values = {0.9, 0.25};
    source.links = {&sibling, &link};
    EXPECT_TRUE(link.RefreshExpressionVariables(source));
    EXPECT_NEAR(link.MapValue(0.0, &link, true), 0.5 + 0.25, 1e-12);
    // A row outside the table reads 0.
    sibling.SetTargetIndex(3);
    EXPECT_TRUE(link.RefreshExpressionVariables(source));
    EXPECT_NEAR(link.MapValue(0.0, &link, true), 0.25, 1e-12);
}

TEST(ParameterLinkMapping, FailedRecompileKeepsThePreviousExpressionWhole) {
    ParameterLink link(nullptr);
    Configure(link, {4, 0.0, 1.0, 1.0});
    SetExpression(link, "x*mp1", false);
    FakeLinkSource source;
    source.values = {0.5};
    link.RefreshExpressionVariables(source);
    ASSERT_NEAR(link.MapValue(1.0, &link, true), 0.5, 1e-12);
    const ParameterExpression* before = link.GetExpression();
    link.SetExpressionText(KString("p1+p2+p3+"));
    EXPECT_THROW(link.CompileExpression(false), KException);
    EXPECT_EQ(link.GetExpression(), before);
    EXPECT_EQ(before->GetVariables().Count(), 2);
    EXPECT_NEAR(link.MapValue(1.0, &link, true), 0.5, 1e-12);
    // A text that differs only in letter case is not compiled again.
    link.SetExpressionText(KString("X*MP1"));
    link.CompileExpression(false);
    EXPECT_EQ(link.GetExpression(), before);
    // The first compilation failing leaves no object at all.
    ParameterLink fresh(nullptr);
    fresh.SetExpressionText(KString("max+1"));
    fresh.SetExpressionEnabled(true);
    EXPECT_THROW(fresh.CompileExpression(false), KException);
    EXPECT_EQ(fresh.GetExpression(), nullptr);
    EXPECT_NEAR(fresh.MapValue(0.3, &fresh, true), 0.3, 1e-12);
}

TEST(ParameterLinkMapping, MeterValueInvertsTheRange) {
    ParameterLink link(nullptr);
    link.SetValue(0.2);
    link.SetMaxValue(0.8);
    EXPECT_NEAR(link.MapMeterValue(0.5), 0.5, 1e-12);
    EXPECT_NEAR(link.MapMeterValue(0.95), 1.0, 1e-12);
    EXPECT_NEAR(link.MapMeterValue(0.1), 0.0, 1e-12);
    link.SetMaxValue(0.2);
    EXPECT_EQ(link.MapMeterValue(0.2), 1.0);
    EXPECT_EQ(link.MapMeterValue(0.19), 0.0);
}

// A meter reads its target every block: a plain double parameter in line,
// any other kind (a curve of its own) through its own normalised value. Both
// must give that value's very bits, outside the range and for NaN too.
TEST(ParameterLinkMapping, MeterTargetPositionIsTheTargetsNormalizedValue) {
    KParameterDoubleOf<KValueDouble> plain(0.0, -40.0, 0.0);
    KParameterDoubleOf<KValueDouble> flat(3.0, 3.0, 3.0);
    KParameterDoubleOf<KValueSquareRootPercent> curved(0.0, 0.0, 1.0);
    FakeLinkHost host;
    host.parameters = {&plain, &flat, &curved};
    ParameterLink link(&host);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct {
        int32_t row;
        double value;
    } cases[] = {
        {0, -13.7}, {0, 0.0}, {0, -40.0}, {0, -55.0}, {0, 2.5}, {0, -0.0}, {0, nan},
        {1, 3.0},   {1, nan}, {2, 0.3},   {2, 0.0},   {2, 1.5}, {2, nan},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "row " << c.row << " value " << c.value);
        KParameterDouble& target = *static_cast<KParameterDouble*>(host.parameters[static_cast<size_t>(c.row)]);
        target.DoubleValue().Set(c.value);
        link.SetTargetIndex(c.row);
        const double expected = target.GetNormalizedValue();
        const double position = link.MeterTargetPosition();
        EXPECT_EQ(std::bit_cast<uint64_t>(position), std::bit_cast<uint64_t>(expected));
    }
    link.SetTargetIndex(7);
    EXPECT_EQ(link.MeterTargetPosition(), 0.0);
}

TEST(ParameterLinkMapping, MeterValueRefreshesAndEvaluatesUnderOneHoldOfTheLock) {
    ParameterLink link(nullptr);
    link.SetValue(0.0);
    link.SetMaxValue(1.0);
    SetExpression(link, "x*mp1", false);
    FakeLinkSource source;
    source.values = {0.5};
    // A nested hold of the (not re-entrant) lock would never return.
    EXPECT_NEAR(link.MapMeterValue(0.8, source), 0.4, 1e-12);
    SetExpression(link, "x*mp1", true);
    source.values = {0.25};
    EXPECT_NEAR(link.MapMeterValue(0.8, source), 0.2, 1e-12);
    ASSERT_TRUE(link.ExpressionLock().TryAcquireExclusive());
    link.ExpressionLock().ReleaseExclusive();
}

TEST(ParameterLinkMapping, ShapeRoutesTheSourceAndFirstLinkValueSkipsTheExpression) {
    ParameterLink link(nullptr);
    Configure(link, {4, 0.0, 1.0, 1.0});
    link.Shape().SetLine(1.0, 0.0);
    link.ShapeChanged();
    link.SetShapeEnabled(true);
    SetExpression(link, "x/2", false);
    EXPECT_NEAR(link.MapValue(0.25, &link, true), 0.375, 1e-9);
    EXPECT_NEAR(link.MapShapeAndRange(0.25), 0.75, 1e-9);
}

// A link whose shape was never built maps through the line it was made
// with exactly as one that built that line itself, inside the unit range,
// at its ends and past them.
TEST(ParameterLinkMapping, AnUnbuiltShapeMapsAsTheBuiltLine) {
    ParameterLink unbuilt(nullptr);
    ParameterLink built(nullptr);
    built.ShapeChanged();
    for (ParameterLink* link : {&unbuilt, &built}) {
        Configure(*link, {1, 0.2, 0.6, 0.9});
        link->SetShapeEnabled(true);
    }
    for (const double x : {-0.5, 0.0, 1e-9, 0.25, 0.5, 0.7071, 1.0 - 1e-12, 1.0, 1.5}) {
        EXPECT_EQ(std::bit_cast<uint64_t>(unbuilt.ApplyShape(x)), std::bit_cast<uint64_t>(built.ApplyShape(x))) << x;
        EXPECT_EQ(std::bit_cast<uint64_t>(unbuilt.MapValue(x, &unbuilt, true)),
                  std::bit_cast<uint64_t>(built.MapValue(x, &built, true)))
            << x;
    }
    // A position that is not a number reads the lead-in, as the run
    // operations read it (a built evaluator's answer depends on where its
    // last lookup left its cursor).
    EXPECT_EQ(unbuilt.ApplyShape(std::numeric_limits<double>::quiet_NaN()), 0.0);
    // A shape of its own, once built, replaces the line.
    unbuilt.Shape().SetLine(1.0, 0.0);
    unbuilt.ShapeChanged();
    EXPECT_NEAR(unbuilt.ApplyShape(0.25), 0.75, 1e-12);
}

// Every bank reads the middle until one is set elsewhere; setting the
// middle keeps the link without a block of bank values.
TEST(ParameterLinkMapping, BanksReadTheMiddleUntilOneIsSet) {
    MultiParameterLink link(nullptr);
    testsupport::AllocationCounter counter;
    for (int32_t i = 0; i < MultiParameterLink::kBankCount; ++i) {
        EXPECT_EQ(link.GetBankValue(i), 0.5);
        link.SetBankValue(i, 0.5);
    }
    EXPECT_EQ(counter.Allocations(), 0u);
    link.SetBankValue(3, 0.9);
    link.SetBankValue(4, 2.0);
    link.SetBankValue(5, std::numeric_limits<double>::quiet_NaN());
    for (int32_t i = 0; i < MultiParameterLink::kBankCount; ++i) {
        const double expected = i == 3 ? 0.9 : i == 4 ? 1.0 : i == 5 ? 0.0 : 0.5;
        EXPECT_EQ(link.GetBankValue(i), expected) << i;
    }
    link.SetBankValue(3, 0.5);
    EXPECT_EQ(link.GetBankValue(3), 0.5);
    EXPECT_EQ(link.GetBankValue(4), 1.0);
}

TEST(ParameterLinkMapping, MappingAllocatesNothing) {
    FakeLinkSource source;
    source.values = {0.5, 0.5};
    ParameterLink link(nullptr);
    Configure(link, {1, 0.4, 0.6, 1.0});
    link.SetShapeEnabled(true);
    SetExpression(link, "fromdb(-20*(1-x))*mp2", false);
    testsupport::AllocationCounter counter;
    double sum = 0.0;
    for (int i = 0; i <= 100; ++i) {
        link.RefreshExpressionVariables(source);
        sum += link.MapValue(i / 100.0, &link, true) + link.MapMeterValue(i / 100.0, source);
    }
    EXPECT_EQ(counter.Allocations(), 0u);
    EXPECT_GT(sum, 0.0);
}

TEST(ParameterLinkMapping, RecompilingWhileAnotherThreadMapsIsSafe) {
    ParameterLink link(nullptr);
    Configure(link, {4, 0.0, 1.0, 1.0});
    SetExpression(link, "x", false);
    std::atomic<bool> stop{false};
    std::thread mapper([&] {
        while (!stop.load()) {
            const double y = link.MapValue(0.5, &link, true);
            EXPECT_TRUE(y == 0.5 || y == 0.25 || y == 0.75) << y;
        }
    });
    const char* texts[] = {"x/2", "x+0.25", "x", "(x"};
    for (int i = 0; i < 2000; ++i) {
        link.SetExpressionText(KString::FromLatin1(texts[i % 4]));
        try {
            link.CompileExpression(false);
        } catch (const KException&) {}
    }
    stop.store(true);
    mapper.join();
}

}  // namespace
