// Rich-text content: markup parsed into blocks, clones that share nothing
// with their source and lay out to the same height, tag sets that stay with
// the original, and a detaching clear that frees nothing but references.
#include "core/errors/KException.h"
#include "gui/controls/richtext/KContent.h"
#include "gui/controls/richtext/KContentLabel.h"
#include "gui/drawing/labels/KTextLabel.h"
#include "gui/drawing/software/KDrawerToKBitmap.h"
#include "io/xml/KXmlNode.h"
#include "support/CountedTagObject.h"

#include <gtest/gtest.h>

#include <memory>
#include <typeinfo>

namespace {

// A block whose clone throws after a given number of clones.
struct FailingBlock final : KContentBlock {
    static inline int32_t clonesLeft = 0;
    KContentBlock* Clone() const override {
        if (clonesLeft-- <= 0) throw KException(KString("no clone"));
        return new FailingBlock();
    }
    int32_t Layout(KDrawer&, int32_t) override { return 0; }
};

const char* const kMarkup =
    "<b>Title</b> and text<p>"
    "<hline><rectangle width=20 height=10>"
    "<tr><td width=50%><rectangle width=5 height=30></td><td><indicator value=0.5></td></tr>"
    "<img icon=help>";

}  // namespace

TEST(KContent, MarkupBecomesBlocks) {
    KContent content;
    content.SetMarkup(KString::FromLatin1(kMarkup));
    ASSERT_EQ(content.BlockCount(), 5);
    auto* line = dynamic_cast<KContentTextLine*>(content.Block(0));
    ASSERT_NE(line, nullptr);
    ASSERT_EQ(line->runs.size(), 2u);
    EXPECT_EQ(line->runs[0].text, KString("Title"));
    EXPECT_EQ(line->runs[0].bold, 1);
    EXPECT_EQ(line->runs[1].bold, 0);
    EXPECT_NE(dynamic_cast<KContentHLine*>(content.Block(1)), nullptr);
    auto* row = dynamic_cast<KContentTableRow*>(content.Block(3));
    ASSERT_NE(row, nullptr);
    ASSERT_EQ(row->CellCount(), 2);
    EXPECT_EQ(row->Cell(0)->widthPercent, 50);
    auto* indicator = dynamic_cast<KContentIndicator*>(row->Cell(1)->Block(0));
    ASSERT_NE(indicator, nullptr);
    EXPECT_DOUBLE_EQ(indicator->fraction, 0.5);
    EXPECT_EQ(dynamic_cast<KContentImage*>(content.Block(4))->icon, 30);
    // Setting new markup replaces the blocks.
    content.SetMarkup(KString("a &lt;b&gt;"));
    ASSERT_EQ(content.BlockCount(), 1);
    EXPECT_EQ(dynamic_cast<KContentTextLine*>(content.Block(0))->runs[0].text, KString("a <b>"));
}

TEST(KContent, AClonesBlocksAreCopiesThatLayOutToTheSameHeight) {
    KContent content;
    content.SetMarkup(KString::FromLatin1(kMarkup));
    content.DefineTagSet(KString("warn"));
    content.value = 7;
    std::unique_ptr<KContentBlock> clone(content.Clone());
    // A plain container: no tag sets, no parser.
    EXPECT_EQ(dynamic_cast<KContent*>(clone.get()), nullptr);
    auto* copy = dynamic_cast<KContentBase*>(clone.get());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->value, 7);
    ASSERT_EQ(copy->BlockCount(), content.BlockCount());
    for (int32_t i = 0; i < copy->BlockCount(); ++i) {
        const KContentBlock& copied = *copy->Block(i);
        const KContentBlock& original = *content.Block(i);
        EXPECT_NE(&copied, &original);
        EXPECT_EQ(typeid(copied), typeid(original));
    }
    auto* row = static_cast<KContentTableRow*>(copy->Block(3));
    EXPECT_NE(row->Cell(0), static_cast<KContentTableRow*>(content.Block(3))->Cell(0));
    KDrawerToKBitmap drawer;
    const int32_t height = content.Layout(drawer, 200);
    EXPECT_EQ(clone->Layout(drawer, 200), height);
    EXPECT_GE(height, 5 + 10 + 30);
    // The source goes first; the clone stands alone (ASan checks the reads).
    KContent* source = new KContent();
    source->SetMarkup(KString::FromLatin1(kMarkup));
    std::unique_ptr<KContentBlock> orphan(source->Clone());
    delete source;
    EXPECT_EQ(orphan->Layout(drawer, 100), height);
    // An empty container clones to an empty one with the same header.
    KContentBase empty;
    empty.colour = 0x80112233;
    std::unique_ptr<KContentBlock> emptyClone(empty.Clone());
    EXPECT_EQ(static_cast<KContentBase*>(emptyClone.get())->BlockCount(), 0);
    EXPECT_EQ(emptyClone->colour, 0x80112233u);
}

TEST(KContent, AFailingCloneLeavesNothingBehind) {
    KContentBase source;
    for (int32_t i = 0; i < 3; ++i) source.AddBlock(new FailingBlock());
    FailingBlock::clonesLeft = 2;
    EXPECT_THROW(std::unique_ptr<KContentBlock>(source.Clone()), KException);
}

TEST(KContent, TagSetsOwnTheirEntriesAndADetachingClearFreesNothing) {
    int32_t deaths = 0;
    KContentElement* kept = nullptr;
    {
        KContent content;
        KContentElement* set = content.DefineTagSet(KString("warn"));
        auto* entry = new KContentTagEntry(KString("b"));
        entry->objectKind = KTagKind::Owned;
        entry->object = new CountedTagObject(deaths);
        set->entries.AddOwned(entry);
        EXPECT_EQ(content.TagSets().Find(KString("WARN")), set);
        KContentElement* other = content.DefineTagSet(KString("other"));
        // Detached: the list forgets the element and its owner keeps it.
        content.TagSets().Clear(true, true);
        EXPECT_EQ(content.TagSets().Count(), 0);
        EXPECT_EQ(deaths, 0);
        kept = set;
        content.TagSets().AddOwned(other);
    }
    EXPECT_EQ(deaths, 0);
    delete kept;
    EXPECT_EQ(deaths, 1);
}

// A description's "stml" makes the label rich text in place of its text and
// picture; its single-line bit comes from the label's layout flags, which
// are then reset.
TEST(KContent, ALabelDescriptionReadsRichText) {
    InstallContentLabels();
    auto describe = [](KXmlNode& n, const char* stml) {
        const std::pair<const char*, const char*> attributes[] = {
            {"stml", stml}, {"text", "plain"}, {"icon", "redo"}, {"font", "bold"}};
        for (const auto& [name, value] : attributes) {
            KVariant v;
            v.SetText(KString::FromLatin1(value));
            n.SetAttribute(KXmlName(KString::FromLatin1(name)), v);
        }
    };
    KTextLabel label(KString(), 24);
    KXmlNode rich(KString("label"));
    describe(rich, "<b>Title</b> and text");
    label.ReadDescription(rich);
    const KTextLabelData& data = *label.Data();
    ASSERT_NE(data.GetRichText(), nullptr);
    EXPECT_EQ(data.text, KString("<b>Title</b> and text"));
    EXPECT_EQ(data.imageKind, 0);
    EXPECT_EQ(data.layoutFlags, 8);
    EXPECT_EQ(data.fontIndex, 1);
    EXPECT_FALSE(data.CanWrap());  // single-line, from the flags 24
}
