// Merging preset trees, the search filter, the unique names of a listing and
// the folder captions.
#include "gui/presets/browser/KPresetMerge.h"
#include "gui/presets/browser/KPresetSearch.h"

#include "support/XmlTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using xmltest::LoadQuoted;
using xmltest::MessageOf;
using xmltest::WriteText;

namespace {

std::string Merged(const char* destination, const char* source, int32_t index, int32_t mode, int32_t* count) {
    KXmlNode d;
    KXmlNode s;
    LoadQuoted(d, std::string("<T>") + destination + "</T>");
    LoadQuoted(s, std::string("<T>") + source + "</T>");
    *count = MergePresetTrees(d, s, index, mode);
    std::string text;
    for (char c : WriteText(d, true).substr(WriteText(d, true).find("?>") + 2))
        if (c != '\n') text += c == '"' ? '\'' : c;
    return text;
}

}  // namespace

TEST(PresetMerge, ReplaceAndAddFollowTheKeysAndTheExchangeIndex) {
    struct Case {
        const char* destination;
        const char* source;
        int32_t index;
        int32_t mode;
        int32_t count;
        const char* expected;
    };
    const Case cases[] = {
        {"<preset name='a' v='1'/>", "", -1, kPresetMergeReplace, 0, "<T><preset name='a' v='1'/></T>"},
        // Names compare without letter case; a full preset replaces the whole element.
        {"<preset name='Pad' v='1' info='i'/>", "<preset name='pad' v='2'/>", -1, kPresetMergeReplace, 1,
         "<T><preset name='pad' v='2'/></T>"},
        // A compact one replaces only the value; the other attributes stay.
        {"<preset name='a' info='mine' Favourite='1' compressed='0'>old</preset>",
         "<preset name='A' compressed='1'>new</preset>", -1, kPresetMergeReplace, 1,
         "<T><preset name='a' info='mine' Favourite='1' compressed='1'>new</preset></T>"},
        {"<preset name='a' v='1'/>", "<preset name='a' v='2'/><preset name='b'/>", -1, kPresetMergeAddAll, 2,
         "<T><preset name='a' v='1'/><preset name='a' v='2'/><preset name='b'/></T>"},
        // Folders merge by name (the destination keeps its spelling); new
        // ones come whole, tagged with the index as text; merged presets get
        // the integer.
        {"<Directory Name='Bass'><preset name='x'/></Directory>",
         "<Directory Name='BASS'><preset name='y'/></Directory>"
         "<Directory Name='New'><preset name='z' ExchangeIndex='7'/><Directory Name='d'><preset name='w'/>"
         "</Directory></Directory>",
         0, kPresetMergeReplace, 3,
         "<T><Directory Name='Bass'><preset name='x'/><preset name='y' ExchangeIndex='0'/></Directory>"
         "<Directory Name='New'><preset name='z' ExchangeIndex='0'/><Directory Name='d'>"
         "<preset name='w' ExchangeIndex='0'/></Directory></Directory></T>"},
        // Nameless presets without children are matched by their attributes,
        // "ExchangeIndex" aside.
        {"<preset v='1' ExchangeIndex='3'/>", "<preset v='1'/><preset v='2'/>", -1, kPresetMergeReplace, 2,
         "<T><preset v='1'/><preset v='2'/></T>"},
        // Two source presets of one key meet only what the destination had.
        {"", "<preset name='a' v='1'/><preset name='a' v='2'/>", -1, kPresetMergeReplace, 2,
         "<T><preset name='a' v='1'/><preset name='a' v='2'/></T>"},
    };
    for (const Case& c : cases) {
        int32_t count = -1;
        EXPECT_EQ(Merged(c.destination, c.source, c.index, c.mode, &count), c.expected) << c.source;
        EXPECT_EQ(count, c.count) << c.source;
    }
}

TEST(PresetMerge, KeysAndTheirErrors) {
    struct Case {
        const char* preset;
        const char* key;
    };
    for (const Case& c :
         {Case{"<preset name='n' v='1'/>", "n"}, Case{"<preset v='1' ExchangeIndex='0' w='x'/>", "v=1;w=x;"},
          Case{"<preset compressed='1'>abc</preset>", "abc"},
          Case{"<preset compressed='0'>abc</preset>", "compressed=0;"}, Case{"<preset/>", ""}}) {
        KXmlNode p;
        LoadQuoted(p, c.preset);
        EXPECT_EQ(GetPresetMergeKey(p).ToUtf8(), c.key) << c.preset;
    }
    for (const char* side : {"d", "s"}) {
        KXmlNode d;
        KXmlNode s;
        LoadQuoted(d, side[0] == 'd' ? "<T><preset><c/></preset></T>" : "<T/>");
        LoadQuoted(s, side[0] == 's' ? "<T><preset><c/></preset></T>" : "<T/>");
        EXPECT_EQ(MessageOf([&] { MergePresetTrees(d, s, -1, kPresetMergeReplace); }),
                  "Cannot merge presets without names.");
    }
    KXmlNode d;
    KXmlNode s;
    LoadQuoted(d, "<T/>");
    LoadQuoted(s, "<T><Directory/></T>");
    EXPECT_NE(MessageOf([&] { MergePresetTrees(d, s, -1, kPresetMergeReplace); }), "");
}

TEST(PresetSearch, TheFilterMatchesAlternativesOfWords) {
    struct Case {
        const char* search;
        const char* text;
        bool matches;
    };
    const Case cases[] = {
        {"", "anything", true},
        {"pad bass", "Pad fat BASS", true},
        {"pad bass", "pad lead", false},
        {"pad|bass", "bass", true},
        {"pad bass|lead", "lead", true},
        {"pad bass|lead", "pad", false},
        {"pad bass|lead", "bass pad", true},
        {"||", "x", true},
        {"PAD", "a pad", true},
    };
    for (const Case& c : cases) {
        KSearchFilter filter;
        filter.Build(PresetSearchText(KString::FromUtf8(c.search)));
        EXPECT_EQ(filter.Matches(KString::FromUtf8(c.text)), c.matches) << c.search << " / " << c.text;
    }
}

TEST(PresetSearch, NamesBecomeUniqueWithinOneListing) {
    struct Case {
        std::vector<std::string> names;
        std::vector<std::string> listed;
    };
    const Case cases[] = {
        {{"Pad", "Pad", "Pad"}, {"Pad", "Pad A", "Pad B"}},
        {{"Pad Z", "pad z"}, {"Pad Z", "pad z A"}},
        {{"", "", "", "", ""}, {"", "X", "Y", "Z", "Z A"}},
        {{"Pad A", "Pad", "Pad"}, {"Pad A", "Pad", "Pad B"}},
    };
    for (const Case& c : cases) {
        KPresetNameSet set;
        std::vector<std::string> listed;
        for (const std::string& name : c.names) {
            bool changed = false;
            const KString unique = MakeUniquePresetName(set, KString::FromUtf8(name), changed);
            EXPECT_EQ(changed, unique.ToUtf8() != name);
            listed.push_back(unique.ToUtf8());
        }
        EXPECT_EQ(listed, c.listed);
    }
}

TEST(PresetSearch, FolderCaptionsCountTheMatchingPresets) {
    KXmlNode tree;
    LoadQuoted(tree,
               "<T><preset name='pad one'/><Directory Name='d'><preset name='lead' info='pad'/>"
               "<preset name='bass'/></Directory></T>");
    KSearchFilter filter;
    filter.Build(KString("pad"));
    int32_t total = 0;
    int32_t matching = 0;
    CountFolderPresets(tree, &filter, total, matching);
    EXPECT_EQ(total, 3);
    EXPECT_EQ(matching, 2);
    EXPECT_EQ(PresetFolderCaption(KString("Root"), matching, total, true).ToUtf8(),
              "<p singleline=1>Root <alpha value=120><i>(2 of 3)");
    CountFolderPresets(tree, nullptr, total, matching);
    EXPECT_EQ(PresetFolderCaption(KString("Root"), matching, total, false).ToUtf8(),
              "<p singleline=1>Root <alpha value=120><i>(3)");
}
