// The current-preset record: only the identifier is written; the name is
// read from an older document's "CurrentPresetName" or taken from the
// identifier after its last "~".
#include "plugin/presets/KCurrentPreset.h"

#include "io/codecs/KVariant.h"
#include "io/xml/KXmlNode.h"

#include <gtest/gtest.h>

#include <string>

TEST(KCurrentPreset, TheNameFollowsTheIdentifierAfterItsLastTilde) {
    struct Case {
        const char* identifier;  // null: no attribute
        const char* storedName;  // null: no attribute
        const char* name;
        const char* readIdentifier;
    };
    for (const Case& c : {Case{"Factory~Drums~Punchy", nullptr, "Punchy", "Factory~Drums~Punchy"},
                          Case{"Warm", nullptr, "Warm", "Warm"}, Case{nullptr, nullptr, "", ""},
                          Case{"A~B", "Given", "Given", "A~B"}, Case{"Ends~", nullptr, "", "Ends~"}}) {
        KXmlNode node(KString("PresetManager"));
        KVariant v;
        if (c.identifier != nullptr) {
            v.SetText(KString::FromLatin1(c.identifier));
            node.SetAttribute(KXmlName(KString("CurrentPresetID")), v);
        }
        if (c.storedName != nullptr) {
            v.SetText(KString::FromLatin1(c.storedName));
            node.SetAttribute(KXmlName(KString("CurrentPresetName")), v);
        }
        KCurrentPreset preset;
        preset.name = KString("stale");
        preset.identifier = KString("stale");
        preset.Store(node, KStoreContext{});
        EXPECT_EQ(preset.name.ToUtf8(), c.name) << (c.identifier ? c.identifier : "(none)");
        EXPECT_EQ(preset.identifier.ToUtf8(), c.readIdentifier);
    }
}

TEST(KCurrentPreset, OnlyANonEmptyIdentifierIsWritten) {
    KStoreContext writing;
    writing.flags = 1;
    KCurrentPreset preset;
    preset.name = KString("Punchy");
    KXmlNode empty(KString("PresetManager"));
    preset.Store(empty, writing);
    EXPECT_EQ(empty.Attributes().Count(), 0);
    preset.identifier = KString("Drums~Punchy");
    KXmlNode node(KString("PresetManager"));
    preset.Store(node, writing);
    ASSERT_EQ(node.Attributes().Count(), 1);
    ASSERT_TRUE(node.HasAttribute(KXmlName(KString("CurrentPresetID"))));
    EXPECT_EQ(node.GetAttribute().GetString().ToUtf8(), "Drums~Punchy");
}
