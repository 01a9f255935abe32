// The text field: replacing its text, typing through the input filters,
// the editing keys, read-only fields and the commit of a single line.
#include "core/events/KEventQueue.h"
#include "gui/controls/edits/KEditControl.h"
#include "gui/description/KGuiTypeRegistry.h"
#include "io/xml/KXmlNode.h"

#include <gtest/gtest.h>

namespace {

struct EditEventCounter : KEventReceiver {
    void OnEvent(const KControlEventArgs&) { ++count; }
    int32_t count = 0;
};

KInputEvent EditKey(int32_t code, int32_t key, uint8_t modifiers = 0) {
    KInputEvent event{};
    event.code = code;
    event.keyCode = key;
    event.modifiers = modifiers;
    return event;
}

void EditPress(KEditControl& edit, int32_t key, uint8_t modifiers = 0) {
    KInputEvent event = EditKey(kInputKeyDown, key, modifiers);
    edit.OnEvent(event);
}

void EditType(KEditControl& edit, const char* text) {
    for (const char* p = text; *p; ++p) {
        KInputEvent event{};
        event.code = kInputCharacter;
        event.character = static_cast<char16_t>(*p);
        edit.OnEvent(event);
    }
}

}  // namespace

TEST(KEditControl, SetTextComparesExactlySoACaseOnlyRenameIsKept) {
    KEditControl edit(nullptr, KString("Name"), KString("Preset"), 0);
    EditEventCounter changes;
    edit.ChangeEvent.AddHandler(&changes, &EditEventCounter::OnEvent);
    EXPECT_FALSE(edit.SetText(KString("Preset"), true));
    EXPECT_TRUE(edit.SetText(KString("PRESET"), true));
    EXPECT_TRUE(edit.GetText() == "PRESET");
    EXPECT_EQ(edit.GetCaret(), 6);
    GetMainEventQueue().ExecutePendingEvents();
    EXPECT_EQ(changes.count, 1);
}

TEST(KEditControl, TypedCharactersPassTheInputFilter) {
    struct Case {
        int32_t filter;
        const char* typed;
        const char* kept;
    };
    const Case cases[] = {
        {KEditControl::kAnyText, "a-1.b", "a-1.b"},
        {KEditControl::kIntegerText, "-12-a3.", "-123"},
        {KEditControl::kNumberText, "-1,5e.2", "-1,5.2"},
    };
    for (const Case& c : cases) {
        KEditControl edit(nullptr, KString("Edit"), KString(), 0);
        edit.SetInputFilter(c.filter);
        EditType(edit, c.typed);
        EXPECT_TRUE(edit.GetText() == c.kept) << c.typed;
    }
}

TEST(KEditControl, KeysMoveSelectAndDeleteAndAReadOnlyFieldKeepsItsText) {
    KEditControl edit(nullptr, KString("Edit"), KString("abcdef"), 0);
    EditPress(edit, 36);  // Home
    EditPress(edit, 39, kModifierShift);
    EditPress(edit, 39, kModifierShift);
    EXPECT_TRUE(edit.GetSelectedText() == "ab");
    EditType(edit, "X");
    EXPECT_TRUE(edit.GetText() == "Xcdef");
    EditPress(edit, 46);  // Delete
    EditPress(edit, 8);   // Backspace
    EXPECT_TRUE(edit.GetText() == "def");
    edit.SetReadOnly(true);
    edit.SetSelection(0, -1);
    EditType(edit, "zz");
    EditPress(edit, 8);
    EXPECT_TRUE(edit.GetText() == "def");
    EXPECT_TRUE(edit.GetSelectedText() == "def");
}

TEST(KEditControl, EnterCommitsASingleLineAndBreaksAMultiLineField) {
    KEditControl single(nullptr, KString("Edit"), KString("one"), 0);
    EditEventCounter commits;
    single.CommitEvent.AddHandler(&commits, &EditEventCounter::OnEvent);
    KInputEvent enter = EditKey(kInputKeyDown, 13);
    EXPECT_EQ(single.OnEvent(enter), 1);
    GetMainEventQueue().ExecutePendingEvents();
    EXPECT_EQ(commits.count, 1);
    EXPECT_TRUE(single.GetText() == "one");

    KEditControl multi(nullptr, KString("Edit"), KString("one"), 0);
    multi.SetMultiLine(true);
    multi.CommitEvent.AddHandler(&commits, &EditEventCounter::OnEvent);
    multi.OnEvent(enter);
    EditType(multi, "two");
    GetMainEventQueue().ExecutePendingEvents();
    EXPECT_EQ(commits.count, 1);
    EXPECT_TRUE(multi.GetText() == "one\ntwo");
    multi.SetShowChar(u'*');
    EXPECT_TRUE(multi.GetShownText() == "***\n***");
}
