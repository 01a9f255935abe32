// A group head's store: the open state against its default, and the current
// preset of its group presets in the child "<name>PresetManager", written
// only while there is one.
#include "plugin/parameters/kinds/KParameterGroup.h"

#include "io/xml/KXmlNode.h"
#include "plugin/state/KStoreFlags.h"
#include "support/XmlAttributeNames.h"
#include "support/XmlTestSupport.h"

#include <gtest/gtest.h>

#include <string>

using xmltest::AttributeText;

TEST(KParameterGroupStore, WritesTheOpenStateAndANonEmptyCurrentPreset) {
    struct Case {
        bool open;
        bool force;
        bool presets;
        const char* identifier;
        const char* attributes;
        const char* child;  // CurrentPresetID of "#PanelPresetManager", "" for no child
    };
    const Case cases[] = {
        {true, false, false, "", "", ""},
        {true, true, false, "", "#Panel", ""},
        {false, false, false, "", "#Panel", ""},
        {true, false, true, "", "", ""},
        {true, false, true, "Drums~Punchy", "", "Drums~Punchy"},
        {true, false, false, "Drums~Punchy", "", ""},  // no group presets: the record is not stored
    };
    for (const Case& c : cases) {
        KParameterGroup group;
        group.Define(nullptr, KString("Panel"), KString("Panel"), KString(), false, true);
        if (c.presets) group.SetGroupPresets(KString("KPanel"), 28);
        group.SetOpen(c.open);
        group.CurrentPreset().identifier = KString::FromUtf8(c.identifier);
        KXmlNode node;
        group.Store(node, KStoreContext{kStoreFlagWriting}, c.force);
        EXPECT_EQ(AttributeNames(node), c.attributes) << c.identifier;
        KXmlNode* child = node.FindSubItem(KString("#PanelPresetManager"));
        EXPECT_EQ(child != nullptr ? AttributeText(*child, "CurrentPresetID") : "", c.child);
        EXPECT_EQ(node.GetChildCount(), child != nullptr ? 1 : 0);
    }
}

TEST(KParameterGroupStore, ReadingSetsTheCurrentPresetFromTheStoredIdentifier) {
    struct Case {
        bool shortNames;
        const char* childName;
        const char* identifier;  // null: no attribute
        const char* name;
    };
    for (const Case& c :
         {Case{true, "#PanelPresetManager", "A~B~Cee", "Cee"}, Case{true, "#PanelPresetManager", "Solo", "Solo"},
          Case{true, "#PanelPresetManager", nullptr, ""}, Case{true, "elsewhere", "X", ""},
          Case{false, "parameterPanelPresetManager", "Old~Form", "Form"}}) {
        KParameterGroup group;
        group.Define(nullptr, KString("Panel"), KString("Panel"), KString(), false, true);
        group.SetGroupPresets(KString("KPanel"), 28);
        group.CurrentPreset().identifier = KString("stale");
        group.CurrentPreset().name = KString("stale");
        KXmlNode node;
        KXmlNode* child = node.AddSubItem(KString::FromLatin1(c.childName));
        if (c.identifier != nullptr) child->SetAttribute(KXmlName("CurrentPresetID"), xmltest::Text(c.identifier));
        group.Store(node, KStoreContext{c.shortNames ? kStoreFlagShortNames : 0u}, false);
        EXPECT_EQ(group.CurrentPreset().name.ToUtf8(), c.name) << c.childName;
        EXPECT_TRUE(group.IsOpen());
    }
}
