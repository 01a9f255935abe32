#include "gui/controls/KControl.h"
#include "gui/drawing/keywords/LabelKeywordLists.h"
#include "support/HeadlessWindowRig.h"

#include <gtest/gtest.h>

#include <memory>

TEST(KStandardIconNames, NamesGiveTheirIconNumberWithoutRegardToCase) {
    const auto& icons = LabelIconKeywords();
    struct Case {
        const char* name;
        int32_t icon;
    };
    for (const Case c :
         {Case{"left", 0}, Case{"LEFT", 0}, Case{"Left", 0}, Case{"rotate-left", 18}, Case{"stepsequencer", 137},
          Case{"clipboardcopy", 63}, Case{"clipboardpaste", 64}, Case{"directory", 42}, Case{"directoryup", 43},
          Case{"checkboxoff", 92}, Case{"checkboxon", 93}, Case{"", -1}, Case{"controlitem", -1}})
        EXPECT_EQ(icons.IndexOf(KString::FromLatin1(c.name)), c.icon) << c.name;
    EXPECT_EQ(icons.HashLength(), 8);
}

TEST(KControlOrder, ChildrenSortStablyBySignedSortIndex) {
    HeadlessWindowRig rig;
    auto window = std::make_unique<KControl>(rig.module->GetRoot(), KString("W"));
    const int8_t indices[] = {2, 1, 2, 0, -1, 127};
    const char* names[] = {"a", "b", "c", "d", "e", "f"};
    for (int i = 0; i < 6; ++i) (new KControl(window.get(), KString::FromLatin1(names[i])))->SetSortIndex(indices[i]);
    window->SortChildren();
    std::string order;
    for (int32_t i = 0; i < window->ChildCount(); ++i) order += window->Child(i)->GetName().ToUtf8();
    EXPECT_EQ(order, "edbacf");
}
