// The base operations of a preset target: the label of a preset and the
// naming of a new one through the name dialog.
#include "plugin/presets/KPresetObject.h"

#include "io/xml/KXmlNode.h"
#include "support/XmlTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using xmltest::AttributeText;

namespace {

// Scripted answers: each entry is a name to confirm, or null for a cancel.
std::vector<const char*> answers;
std::vector<std::string> proposals;
std::vector<std::string> infos;

bool Scripted(KString& name, KString& info) {
    proposals.push_back(name.ToUtf8());
    infos.push_back(info.ToUtf8());
    const char* answer = answers.front();
    answers.erase(answers.begin());
    if (answer == nullptr) return false;
    name = KString::FromUtf8(answer);
    info = KString();
    return true;
}

}  // namespace

TEST(KPresetObject, TheLabelIsTheNameOrUnnamedPreset) {
    KPresetObject target;
    struct Case {
        const char* name;  // null: no attribute
        bool result;
        const char* label;
    };
    for (const Case& c :
         {Case{"Round", true, "Round"}, Case{"", true, "Unnamed preset"}, Case{nullptr, false, "untouched"}}) {
        KXmlNode node(KString("preset"));
        if (c.name != nullptr) node.SetAttribute(KXmlName("name"), xmltest::Text(c.name));
        KString label("untouched");
        EXPECT_EQ(target.GetPresetLabel(node, label), c.result);
        EXPECT_EQ(label.ToUtf8(), c.label);
    }
}

TEST(KPresetObject, ANewPresetIsNamedUntilANonEmptyNameOrACancel) {
    KPresetObject target;
    const KPresetNameDialog previous = SetPresetNameDialog(&Scripted);
    struct Case {
        std::vector<const char*> answers;
        int32_t count;
        const char* given;
        bool result;
        std::vector<std::string> proposals;
        const char* name;  // "<missing>" when none was written
        const char* info;
    };
    const Case cases[] = {
        {{"Mine"}, 4, "", true, {"Preset 5"}, "Mine", ""},
        // An empty name is asked again, with the texts as the user left them.
        {{"", "Later"}, 0, "Given", true, {"Given", ""}, "Later", ""},
        {{"", nullptr}, 0, "", false, {"Preset 1", ""}, "<missing>", "old"},
    };
    for (const Case& c : cases) {
        answers = c.answers;
        proposals.clear();
        infos.clear();
        KXmlNode node(KString("preset"));
        node.SetAttribute(KXmlName("info"), xmltest::Text("old"));
        EXPECT_EQ(target.SavePreset(node, c.count, false, KString::FromUtf8(c.given)), c.result);
        EXPECT_EQ(proposals, c.proposals);
        EXPECT_EQ(infos[0], "old");
        EXPECT_EQ(AttributeText(node, "name"), c.name);
        EXPECT_EQ(AttributeText(node, "info"), c.info);
    }
    SetPresetNameDialog(previous);
    // Headless: the proposal is taken; silent asks nothing and writes nothing.
    KXmlNode headless(KString("preset"));
    EXPECT_TRUE(target.SavePreset(headless, 1, false, KString()));
    EXPECT_EQ(AttributeText(headless, "name"), "Preset 2");
    KXmlNode silent(KString("preset"));
    EXPECT_TRUE(target.SavePreset(silent, 1, true, KString()));
    EXPECT_EQ(silent.Attributes().Count(), 0);
}
