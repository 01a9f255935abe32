// Option check boxes: the label's markup, its letter case in an upper-case
// style, and a value shared with other controls.
#include "gui/style/dialogs/KOptionCheckbox.h"

#include <gtest/gtest.h>

TEST(OptionCheckbox, LabelIsBoldTitleThenParagraphAndKeepsItsCase) {
    KControl parent;
    KCheckBinding own;
    struct Case {
        const char* title;
        const char* description;
        const char* markup;
    } cases[] = {
        {"Locked", "Points cannot be moved.", "<b>Locked</b><p>Points cannot be moved."},
        {"Snap to grid X", "", "<b>Snap to grid X</b><p>"},
        {"a<i>b</i>", "x & y", "<b>a<i>b</i></b><p>x & y"},  // markup, not escaped
    };
    for (const Case& c : cases) {
        KCheckBox* box = CreateOptionCheckbox(&parent, KString("DrawingMode"), KString::FromUtf8(c.title),
                                              KString::FromUtf8(c.description), own);
        ASSERT_EQ(box->GetParent(), &parent);
        EXPECT_EQ(box->GetName().ToUtf8(), "DrawingMode");
        const KTextLabelData* label = box->GetCaptionLabel().Data();
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->text.ToUtf8(), c.markup);
        EXPECT_NE(label->contentFlags & KTextLabelData::kRichText, 0);
        EXPECT_EQ(label->placement, 1);
        EXPECT_FALSE(box->IsUpperCase()) << "its texts keep their letter case";
        EXPECT_EQ(box->GetControlType(), kControlTypeCheckBox);
    }
}

TEST(OptionCheckbox, SharedValueChangesWithTheOtherControls) {
    KControl parent;
    bool locked = false;
    KCheckBinding shared;
    shared.shared = &locked;
    KCheckBox* a = CreateOptionCheckbox(&parent, KString("A"), KString("Locked"), KString(""), shared);
    KCheckBox* b = CreateOptionCheckbox(&parent, KString("B"), KString("Locked"), KString(""), shared);
    a->SetChecked(true);
    EXPECT_TRUE(locked);
    EXPECT_EQ(b->GetState(), 1);
    KCheckBinding own;
    own.own = true;
    KCheckBox* c = CreateOptionCheckbox(&parent, KString("C"), KString("Own"), KString(""), own);
    EXPECT_EQ(c->GetState(), 1);
    c->SetChecked(false);
    EXPECT_TRUE(locked);
}
