// The definition object: its start state and the options it takes from the
// loaded definition.
#include "plugin/product/definition/KPluginDefinition.h"
#include "support/XmlTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(PluginDefinition, OversamplingChoiceRangeFollowsTheLargestFactor) {
    const std::pair<const char*, int32_t> cases[] = {{"", 3},
                                                     {"maxoversampling=\"0\"", 0},
                                                     {"maxoversampling=\"1\"", 0},
                                                     {"maxoversampling=\"2\"", 1},
                                                     {"maxoversampling=\"12\"", 3},
                                                     {"maxoversampling=\"16\"", 4},
                                                     {"maxoversampling=\"-8\"", 0}};
    for (const auto& [attribute, max] : cases) {
        KPluginDefinition d;
        xmltest::ParseText(d.Root(), std::string("<plugin publicmulti=\"3\" ") + attribute + "/>");
        d.ApplyOptions();
        EXPECT_EQ(d.Oversampling().GetMin(), 0) << attribute;
        EXPECT_EQ(d.Oversampling().GetMax(), max) << attribute;
        EXPECT_EQ(d.Values(KPluginDefinition::Slot::A), std::vector<double>(3, 0.0));
    }
}

TEST(PluginDefinition, StartsOnSlotAWithInitNames) {
    KPluginDefinition d;
    EXPECT_EQ(d.GetActiveSlot(), KPluginDefinition::Slot::A);
    EXPECT_FALSE(d.IsOtherSlotFilled());
    ASSERT_EQ(d.PresetGroups().size(), 1u);
    EXPECT_EQ(d.PresetGroups()[0].presetA.ToUtf8(), "INIT");
    EXPECT_TRUE(d.PresetGroups()[0].folderA.IsEmpty());
    d.SyncSlotSwitches();
    EXPECT_EQ(d.SwitchA().Get(), 1);
    EXPECT_EQ(d.SwitchB().Get(), 0);
}
