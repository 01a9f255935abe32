// The browsers' rows: a bound check row mirrors its state into the outside
// boolean, rows order by text without regard to case, owned attachments go
// with their row, and rows measure their labels for a list.
#include "gui/controls/lists/KBrowserRows.h"
#include "support/FixedSizeLabel.h"
#include "support/HeadlessWindowRig.h"

#include <gtest/gtest.h>

namespace {

struct CountedAttachment : KTagObject {
    explicit CountedAttachment(int32_t& deaths) : deaths(deaths) {}
    ~CountedAttachment() override { ++deaths; }
    int32_t& deaths;
};

}  // namespace

TEST(KBrowserRows, ABoundCheckRowMirrorsItsStateAndMarksItselfChanged) {
    bool bound = false;
    KBoundCheckListItem row(KString("Root"), &bound);
    EXPECT_FALSE(row.IsChanged());
    row.SetCheckState(1);
    EXPECT_TRUE(bound);
    EXPECT_TRUE(row.IsChanged());
    EXPECT_EQ(row.GetCheckState(), 1);
    row.ClearChanged();
    row.SetCheckState(0);
    EXPECT_FALSE(bound);
    EXPECT_TRUE(row.IsChanged());
    KBoundCheckListItem unbound(KString("preset"), nullptr);
    unbound.SetCheckState(1);
    EXPECT_EQ(unbound.GetCheckState(), 1);
    EXPECT_EQ(unbound.GetLabel().GetText(), KString("preset"));
}

TEST(KBrowserRows, RowsCompareByTextWithoutRegardToCase) {
    KBoundCheckListItem apple(KString("apple"), nullptr);
    KLabelListItem upperApple(KTextLabel(KString("APPLE")));
    KLabelListItem pear(KTextLabel(KString("Pear")));
    EXPECT_EQ(apple.CompareWith(upperApple), 0);
    EXPECT_EQ(upperApple.CompareWith(apple), 0);
    EXPECT_LT(apple.CompareWith(pear), 0);
    EXPECT_GT(pear.CompareWith(apple), 0);
    EXPECT_EQ(pear.CompareWithText(KString("pEAR")), 0);
    EXPECT_LT(apple.CompareWithText(KString("b")), 0);
    EXPECT_EQ(pear.GetText(), KString("Pear"));
}

TEST(KBrowserRows, OwnedAttachmentsGoWithTheRowAndBorrowedOnesStay) {
    int32_t deaths = 0;
    CountedAttachment borrowed(deaths);
    {
        KLabelListItem row(KTextLabel(KString("x")));
        row.FirstAttachment().Set(KTagKind::Owned, new CountedAttachment(deaths));
        row.SecondAttachment().Set(KTagKind::Value, &borrowed);
        KBoundCheckListItem check(KString("y"), nullptr);
        check.Attachment().Set(KTagKind::Owned, new CountedAttachment(deaths));
        // Replacing an owned attachment deletes the old one.
        check.Attachment().Set(KTagKind::Owned, new CountedAttachment(deaths));
        EXPECT_EQ(deaths, 1);
    }
    EXPECT_EQ(deaths, 3);
}

TEST(KBrowserRows, RowsMeasureTheirLabelsForAList) {
    HeadlessWindowRig rig;
    KControl list(rig.MakeWindow(), KString("List"));
    // Natural width below 1, else the height at that width.
    KLabelListItem row(FixedSizeLabel(70, 18));
    EXPECT_EQ(row.MeasureFor(list, 0), 70);
    EXPECT_EQ(row.MeasureFor(list, 200), 18);
    EXPECT_EQ(KBoundCheckListItem(KString("x"), nullptr).MeasureFor(list, 0), 0);
    // A file row's label shows its text with its bitmap once it has one.
    KBitmapListItem file(KString("kick.wav"));
    EXPECT_FALSE(file.GetLabel().Data()->contentFlags & KTextLabelData::kImage);
    file.Bitmap().Resize(KSize{16, 16});
    const KTextLabel label = file.GetLabel();
    EXPECT_TRUE(label.Data()->contentFlags & KTextLabelData::kImage);
    EXPECT_EQ(label.GetText(), KString("kick.wav"));
}
