// The definition object: its start state and the options it takes from the
// loaded definition.
#include "core/errors/KException.h"
#include "plugin/base/KAudioPlugin.h"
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
                                                     {"maxoversampling=\"6\"", 2},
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

namespace {

// Modules are looked up by their tests' names; the records are never used.
KAudioPlugin& NoModule(const KString& id) {
    throw KException(KString("Module with id ") + id + KString(" has not been found."));
}

KPluginDefinition& Read(KPluginDefinition& d, const std::string& children) {
    xmltest::ParseText(d.Root(), "<plugin publicmulti=\"17\">" + children + "</plugin>");
    d.ReadPresetGroups(&NoModule);
    return d;
}

std::string ErrorOf(const std::string& children) {
    KPluginDefinition d;
    try {
        Read(d, children);
    } catch (const KException& e) { return e.Message().ToUtf8(); }
    return "";
}

}  // namespace

TEST(PluginDefinition, PresetGroupsListTheirMultiparametersAndSkipEmptyPieces) {
    KPluginDefinition d;
    Read(d, "<presetid name=\"Drums\">3, ,5</presetid><presetid name=\"drums\"> 17 ,1,</presetid>");
    ASSERT_EQ(d.PresetGroups().size(), 3u);
    EXPECT_EQ(d.PresetGroups()[1].multis, (std::vector<int32_t>{2, 4}));
    EXPECT_EQ(d.PresetGroups()[2].multis, (std::vector<int32_t>{16, 0}));
    EXPECT_EQ(d.PresetGroups()[1].presetB.ToUtf8(), "INIT");
    EXPECT_EQ(d.FindPresetIndex(KString()), 0);
    EXPECT_EQ(d.FindPresetIndex(KString("DRUMS")), 1);
    d.SetActiveSlot(KPluginDefinition::Slot::B);
    d.GetCurrentPresetName(2) = KString("Glue");
    EXPECT_EQ(d.PresetGroups()[2].presetB.ToUtf8(), "Glue");
    EXPECT_EQ(d.PresetGroups()[2].presetA.ToUtf8(), "INIT");
    // Reading again starts from group 0 alone.
    Read(d, "");
    ASSERT_EQ(d.PresetGroups().size(), 1u);
    EXPECT_TRUE(d.PresetGroups()[0].name.IsEmpty());
    EXPECT_EQ(d.PresetGroups()[0].presetA.ToUtf8(), "INIT");
    EXPECT_EQ(d.PresetGroups()[0].presetB.ToUtf8(), "INIT");
}

TEST(PluginDefinition, BadPresetGroupsAndLookupsAreRefused) {
    const std::pair<const char*, const char*> cases[] = {
        {"<presetid>1</presetid>", "Could not find required attribute (name)."},
        {"<presetid name=\"G\">0</presetid>", "Preset ID G lists multiparameter 0, which is not between 1 and 17."},
        {"<presetid name=\"G\">18</presetid>", "Preset ID G lists multiparameter 18, which is not between 1 and 17."},
        {"<presetid name=\"G\">-2</presetid>", "Preset ID G lists multiparameter -2, which is not between 1 and 17."},
        {"<presetid name=\"G\">99999999999999</presetid>",
         "Preset ID G lists multiparameter 99999999999999, which is not between 1 and 17."},
        {"<presetid name=\"G\">x</presetid>", "Preset ID G lists multiparameter x, which is not between 1 and 17."},
        {"<presetid name=\"../up\">1</presetid>", "Invalid preset ID (../up)."},
        {"<presetid name=\"a/b\">1</presetid>", "Invalid preset ID (a/b)."},
        {"<presetid name=\"G\" Modules=\"Nope\">1</presetid>", "Module with id Nope has not been found."},
    };
    for (const auto& [children, message] : cases) EXPECT_EQ(ErrorOf(children), message) << children;

    KPluginDefinition d;
    EXPECT_THROW(d.FindPresetIndex(KString("Drums")), KException);
    try {
        d.GetCurrentPresetName(1);
        ADD_FAILURE();
    } catch (const KException& e) { EXPECT_EQ(e.Message().ToUtf8(), "Internal preset system failure."); }
}
