#include <gtest/gtest.h>

#include "io/xml/KXmlNode.h"
#include "modulation/attachment/ModulationSlotOps.h"
#include "support/AttributeSetters.h"
#include "support/ModulationTestSupport.h"

namespace {

using testsupport::SetNumber;
using testsupport::SetText;

constexpr KStoreContext kModulationStoreWrite{1};
constexpr KStoreContext kModulationStoreRead{0};

ModulationFixture& WithSources(ModulationFixture& f) {
    f.Constant("Env 1", 0.1);
    f.Constant("LFO 1", 0.2);
    f.Constant("Velocity", 0.3);
    return f;
}

TEST(ModulationStore, DefaultsLeaveNoElementAndAbsenceResets) {
    ModulationFixture f;
    KXmlNode root(KString("State"));
    f.target.StoreAttachment(root, kModulationStoreWrite, KString("#Cutoff"));
    EXPECT_EQ(root.GetChildCount(), 0);

    ModulationFixture g;
    WithSources(g);
    g.Group(0, {1}, {0.5});
    g.modulation->SetCircular(true);
    g.modulation->SetDomain(KModulationDomain::LinearFrequency);
    g.modulation->SetEnabled(false);
    KXmlNode empty(KString("MOD"));
    g.modulation->Store(empty, kModulationStoreRead);
    EXPECT_TRUE(g.modulation->IsEnabled());
    EXPECT_FALSE(g.modulation->IsCircular());
    EXPECT_EQ(g.modulation->GetDomain(), KModulationDomain::Off);
    EXPECT_EQ(g.modulation->GetGroupCount(), 0);
    EXPECT_EQ(g.modulation->Slot(0, 0).source, -1);
    EXPECT_EQ(g.modulation->Slot(0, 0).depth.DoubleValue().Get(), 1.0);
}

TEST(ModulationStore, RoundTripOfAFullAttachment) {
    ModulationFixture f;
    WithSources(f);
    f.Group(0, {1, 2}, {-0.5, 0.25});
    f.Group(1, {2}, {1.0});
    kslot::SetCombineType(f.modulation->Slot(0, 1), 3);
    kslot::SetInvert(f.modulation->Slot(1, 0), true);
    f.modulation->SetUpAndDown(1, true);
    kslot::EnsureCurve(f.modulation->Slot(0, 0));
    kslot::SetTransformEnabled(f.modulation->Slot(0, 0), true);
    kslot::EnsureCurve(f.modulation->Slot(0, 1));  // curve kept, transformation off
    f.modulation->SetEnabled(false);
    f.modulation->SetDomain(KModulationDomain::LinearFrequency);
    f.SetDepth(-0.75);
    f.SetDrift(0.5);
    KXmlNode node(KString("MOD"));
    f.modulation->Store(node, kModulationStoreWrite);
    KXmlNode* r0 = node.FindSubItem(KString("R0"));
    ASSERT_NE(r0, nullptr);
    EXPECT_TRUE(r0->HasAttribute(KXmlName("op1")));
    EXPECT_EQ(r0->GetAttribute().GetString(), KString("Max"));
    ASSERT_TRUE(r0->HasAttribute(KXmlName("Enabled")));

    ModulationFixture g;
    WithSources(g);
    g.modulation->Store(node, kModulationStoreRead);
    EXPECT_FALSE(g.modulation->IsEnabled());
    EXPECT_EQ(g.modulation->GetDomain(), KModulationDomain::LinearFrequency);
    EXPECT_EQ(g.modulation->GetDepth(), -0.75);
    EXPECT_EQ(g.modulation->GetDrift(), 0.5);
    EXPECT_EQ(g.modulation->GetGroupCount(), 2);
    EXPECT_EQ(g.modulation->GetSlotCount(0), 2);
    EXPECT_EQ(g.modulation->Slot(0, 1).source, 2);
    EXPECT_EQ(kslot::CombineType(g.modulation->Slot(0, 1)), 3);
    EXPECT_EQ(g.modulation->Slot(0, 0).depth.DoubleValue().Get(), -0.5);
    EXPECT_TRUE(kslot::Invert(g.modulation->Slot(1, 0)));
    EXPECT_TRUE(g.modulation->IsUpAndDown(1));
    // One "Enabled" serves the group: both slots with a curve come back enabled.
    EXPECT_TRUE(kslot::TransformEnabled(g.modulation->Slot(0, 0)));
    EXPECT_TRUE(kslot::TransformEnabled(g.modulation->Slot(0, 1)));
    KXmlNode again(KString("MOD"));
    g.modulation->Store(again, kModulationStoreWrite);
    KXmlNode third(KString("MOD"));
    ModulationFixture h;
    WithSources(h);
    h.modulation->Store(again, kModulationStoreRead);
    h.modulation->Store(third, kModulationStoreWrite);
    EXPECT_EQ(again.Compare(third), 0);
}

TEST(ModulationStore, SourceNamesKeywordsAndAmountRanges) {
    ModulationFixture f;
    WithSources(f);
    KXmlNode node(KString("MOD"));
    SetNumber(node, "Count", 1);
    KXmlNode* r0 = node.GetOrAddSubItem(KString("R0"));
    SetNumber(*r0, "Count", 4);
    SetText(*r0, "src0", "NOTE velocity");
    // src1 absent: "Env 1"
    SetText(*r0, "src2", "Nope");
    SetText(*r0, "src3", "Note");
    SetText(*r0, "op1", "aDD");
    SetText(*r0, "op2", "Mul");
    SetText(*r0, "op3", "?");
    SetNumber(*r0, "x0", -0.5);
    SetNumber(*r0, "x1", -0.5);
    SetNumber(*r0, "x2", 7.0);
    SetText(node, "Domain", "LINEAR FREQUENCY");
    f.modulation->Store(node, kModulationStoreRead);
    const int32_t sources[] = {2, 0, 0, 0};
    const int32_t types[] = {0, 1, 0, 0};
    const double amounts[] = {-0.5, 0.0, 1.0, 1.0};
    for (int32_t j = 0; j < 4; ++j) {
        EXPECT_EQ(f.modulation->Slot(0, j).source, sources[j]) << j;
        EXPECT_EQ(kslot::CombineType(f.modulation->Slot(0, j)), types[j]) << j;
        EXPECT_EQ(f.modulation->Slot(0, j).depth.DoubleValue().Get(), amounts[j]) << j;
    }
    EXPECT_EQ(f.modulation->GetDomain(), KModulationDomain::LinearFrequency);
}

TEST(ModulationStore, CountsAreLimitedAndUnusedSlotsReset) {
    const struct {
        double groups;
        double slots;
        int32_t wantGroups;
        int32_t wantSlots;
    } cases[] = {{2, 2, 2, 2}, {9, 17, 4, 4}, {-3, 2, 0, 0}, {1, -1, 1, 0}};
    for (const auto& c : cases) {
        ModulationFixture f;
        WithSources(f);
        for (int32_t g = 0; g < 4; ++g) f.Group(g, {1, 1, 1, 1}, {0.5, 0.5, 0.5, 0.5});
        KXmlNode node(KString("MOD"));
        SetNumber(node, "Count", c.groups);
        for (int32_t g = 0; g < 4; ++g) {
            KString name("R");
            name += KString::FromInteger(g);
            SetNumber(*node.GetOrAddSubItem(name), "Count", c.slots);
        }
        f.modulation->Store(node, kModulationStoreRead);
        EXPECT_EQ(f.modulation->GetGroupCount(), c.wantGroups);
        for (int32_t g = 0; g < 4; ++g) {
            const int32_t slots = g < c.wantGroups ? c.wantSlots : 0;
            EXPECT_EQ(f.modulation->GetSlotCount(g), slots);
            for (int32_t j = slots; j < 4; ++j) {
                EXPECT_EQ(f.modulation->Slot(g, j).source, -1);
                EXPECT_EQ(f.modulation->Slot(g, j).depth.DoubleValue().Get(), 1.0);
            }
        }
    }
}

TEST(ModulationStore, AnEmptySourceListEndsTheSlotCount) {
    ModulationFixture f;  // no sources at all
    KXmlNode node(KString("MOD"));
    SetNumber(node, "Count", 1);
    SetNumber(*node.GetOrAddSubItem(KString("R0")), "Count", 3);
    f.modulation->Store(node, kModulationStoreRead);
    EXPECT_EQ(f.modulation->GetSlotCount(0), 0);
    EXPECT_EQ(f.modulation->Slot(0, 0).source, -1);
    f.context.BeginBlock();
    EXPECT_EQ(f.modulation->GetSum(f.context, 8), 0.0);
}

TEST(ModulationStore, TransformationCurveFallsBackToTheLine) {
    ModulationFixture f;
    KXmlNode node(KString("MOD"));
    SetNumber(node, "TransformationEnabled", 1);
    node.GetOrAddSubItem(KString("Transformation"));
    f.modulation->Transformation().SetLine(0.3, 0.3);
    f.modulation->Store(node, kModulationStoreRead);
    ASSERT_EQ(f.modulation->Transformation().GetPointCount(), 2);
    EXPECT_EQ(f.modulation->Transformation().GetPoint(0).y, 0.0);
    EXPECT_EQ(f.modulation->Transformation().GetPoint(1).y, 1.0);
}

}  // namespace
