// A file list item's name compared with a typed text, as the file selector
// uses it to find the item to select.
#include "gui/controls/files/KFileListBox.h"

#include <gtest/gtest.h>

namespace {

int Sign(int32_t v) { return v < 0 ? -1 : v > 0 ? 1 : 0; }

TEST(FileListItem, NamesCompareInNaturalOrder) {
    struct Case {
        const char16_t* name;
        const char16_t* text;
        int sign;
    };
    const Case cases[] = {
        {u"Take 2.wav", u"take 02.WAV", 0},    // case and leading zeros after a blank
        {u"Take 10.wav", u"Take 9.wav", 1},    // by value after a blank
        {u"10 Loops.wav", u"9 Loops.wav", 1},  // and at the start
        {u"Take10.wav", u"Take9.wav", -1},     // as characters right after a letter
        {u"Take02.wav", u"Take2.wav", -1},    {u"Kick.wav", u"", 1},
    };
    for (const Case& c : cases) {
        const KFileListItem item(KString(c.name), KString(c.name), false);
        EXPECT_EQ(Sign(item.CompareName(KString(c.text))), c.sign) << KString(c.name).ToUtf8();
    }
    // A name longer than the inline form compares the same way.
    const KString longName(u"A rather long sample name that does not fit inline, take 10.wav");
    const KFileListItem item(longName, longName, false);
    EXPECT_EQ(item.CompareName(KString(u"a rather long sample name that does not fit inline, take 010.wav")), 0);
    EXPECT_GT(item.CompareName(KString(u"A rather long sample name that does not fit inline, take 9.wav")), 0);
}

}  // namespace
