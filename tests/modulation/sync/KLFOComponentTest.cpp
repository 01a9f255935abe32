#include "modulation/sync/KLFOComponent.h"

#include <gtest/gtest.h>

#include <cmath>

#include "io/xml/KXmlNode.h"
#include "support/AttributeSetters.h"

namespace {

using testsupport::SetNumber;

constexpr KStoreContext kWrite{1};
constexpr KStoreContext kRead{0};

TEST(LFOComponent, PanelColumnsFollowTheOptionalParameters) {
    const struct {
        uint8_t options;
        int32_t columns;
    } cases[] = {{KLFOComponent::kHasPhase, 3},
                 {KLFOComponent::kHasPhase | KLFOComponent::kHasCount, 2},
                 {KLFOComponent::kHasPhase | KLFOComponent::kHasCount | KLFOComponent::kHasModify, 3},
                 {0, 2}};
    for (const auto& c : cases) {
        KLFOComponent component(c.options);
        component.DefineParameters(nullptr);
        EXPECT_EQ(component.GetColumnCount(), c.columns) << int(c.options);
    }
    KLFOComponent named(KLFOComponent::kModulatorOptions);
    named.SetSuffix(KString("2"));
    named.DefineParameters(nullptr);
    EXPECT_EQ(named.Head().GetName(false), KString("Synchronization 2"));
    EXPECT_EQ(named.Length().GetIdentifier(), KString("synclength__2"));
    EXPECT_EQ(named.Count().GetStamp(), 110300u);
}

TEST(LFOComponent, RateAndIncrement) {
    KLFOComponent component;
    component.DefineParameters(nullptr);
    component.Head().SetOpen(true);
    component.Type().Value().Set(1);  // "1 / 4" triplets
    component.Update();
    EXPECT_EQ(component.GetRate(), 6.0);
    KTransportInfo transport;
    transport.tempo = 120.0;
    double phase = -7.0, increment = -7.0;
    component.GetSyncIncrement(transport, phase, increment, 48000.0);
    EXPECT_DOUBLE_EQ(increment, 4 * 1.5 * 120.0 / (48000.0 * 240.0));
    EXPECT_EQ(phase, -7.0);  // no position given
    transport.position = 2.0;
    component.GetSyncIncrement(transport, phase, increment, 48000.0);
    EXPECT_DOUBLE_EQ(phase, 2.0 * 0.25 * 6.0 + 0.25);
    transport.tempo = -1.0;
    phase = increment = 3.0;
    component.GetSyncIncrement(transport, phase, increment, 48000.0);
    EXPECT_EQ(phase, 3.0);
    EXPECT_EQ(increment, 3.0);
}

TEST(LFOComponent, StoreWritesOnlyWhatDiffers) {
    KLFOComponent component;
    component.DefineParameters(nullptr);
    KXmlNode node(KString("LFO"));
    component.Store(node, kWrite);
    ASSERT_EQ(node.Attributes().Count(), 1);
    ASSERT_TRUE(node.HasAttribute(KXmlName("Length")));
    EXPECT_EQ(node.GetAttribute().GetInteger(), 2);
    KXmlNode empty(KString("LFO"));
    component.Store(empty, kRead);
    EXPECT_EQ(component.Length().Value().Get(), 7);
    EXPECT_EQ(component.GetRate(), 1.0);

    KLFOComponent plain(0);
    plain.DefineParameters(nullptr);
    EXPECT_EQ(plain.GetPhaseOffset(), 0.0);
    KXmlNode withPhase(KString("LFO"));
    SetNumber(withPhase, "Phase", 0.7);
    plain.Store(withPhase, kRead);
    EXPECT_EQ(plain.GetPhaseOffset(), 0.0);
    KXmlNode written(KString("LFO"));
    plain.Phase().Value().Set(0.9);
    plain.Store(written, kWrite);
    EXPECT_FALSE(written.HasAttribute(KXmlName("Phase")));
}

TEST(LFOComponent, StoredValuesAreLimited) {
    const struct {
        double length, type, count, modify;
        int32_t wantLength, wantType, wantCount;
        double wantModify;
    } cases[] = {{0, 0, 0, 0, 7, 0, 1, 0.5}, {99, 9, 1000, 9, 14, 3, 64, 1.5}, {-99, -4, -3, 1.2, 0, 0, 1, 1.2}};
    for (const auto& c : cases) {
        KLFOComponent component(KLFOComponent::kModulatorOptions | KLFOComponent::kHasModify);
        component.DefineParameters(nullptr);
        KXmlNode node(KString("LFO"));
        SetNumber(node, "Length", c.length);
        SetNumber(node, "Type", c.type);
        SetNumber(node, "Count", c.count);
        SetNumber(node, "Modify", c.modify);
        component.Store(node, kRead);
        EXPECT_EQ(component.Length().Value().Get(), c.wantLength);
        EXPECT_EQ(component.Type().Value().Get(), c.wantType);
        EXPECT_EQ(component.Count().Value().Get(), c.wantCount);
        EXPECT_EQ(component.Modify().GetProcessingValue(), c.wantModify);
        EXPECT_TRUE(std::isfinite(component.GetRate()));
        EXPECT_GT(component.GetRate(), 0.0);
    }
}

}  // namespace
