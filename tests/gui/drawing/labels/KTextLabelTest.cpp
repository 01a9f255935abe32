// Text labels: shared content, measures, placement and painting through a
// drawer that records its calls, and reading a description.
#include "gui/drawing/bitmaps/KBitmap.h"
#include "gui/drawing/fonts/KFont.h"
#include "gui/drawing/labels/KTextLabel.h"
#include "io/xml/KXmlNode.h"
#include "support/FontTestHome.h"
#include "support/RecordingDrawer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class KTextLabelTest : public ::testing::Test {
protected:
    void SetUp() override {
        KFontDescription d;
        d.faceName = KString("DejaVu Sans Book");
        d.height = 14;
        font.Assign(d);
        ASSERT_TRUE(font.HasFace());
        drawer.font = &font;
    }
    int32_t W(const char* text) { return font.GetTextWidth(KString::FromLatin1(text)); }

    FontTestHome home;
    KFont font;
    RecordingDrawer drawer{200, 100};
};

TEST_F(KTextLabelTest, CopiesShareUntilOneChanges) {
    KTextLabel a(KString("first"));
    KTextLabel b = a;
    EXPECT_EQ(a.ShareCount(), 2);
    b.SetText(KString("second"));
    EXPECT_EQ(a.ShareCount(), 1);
    EXPECT_EQ(a.GetText(), KString("first"));
    EXPECT_EQ(b.GetText(), KString("second"));
    EXPECT_EQ(b.Data()->layoutFlags, 24);  // the copy kept the other fields
    KTextLabel empty;
    EXPECT_EQ(empty.Data(), nullptr);
    empty.Edit().SetIcon(3);
    EXPECT_EQ(empty.Data()->placement, 5);
}

TEST_F(KTextLabelTest, HashBetweenBlanksShowsAsOneBlank) {
    KTextLabel label(KString("ab # cd"), 24);
    EXPECT_EQ(label.GetText(), KString("ab # cd"));
    EXPECT_EQ(label.Data()->GetLabelText(), KString("ab cd"));
    int32_t width = 0, height = 0;
    label.Data()->GetSize(drawer, width, height);
    EXPECT_EQ(width, W("ab cd"));
    EXPECT_EQ(height, font.GetLineHeight());
    EXPECT_EQ(KTextLabelData::CleanText(KString("a # # b")), KString("a # b"));
}

TEST_F(KTextLabelTest, EmptyTextMeasuresOneLineHighAndNoWidth) {
    drawer.metric = 3;  // borders 3 on every side
    KTextLabel label(KString(""), 24);
    int32_t width = -1, height = -1;
    label.Data()->GetSize(drawer, width, height);
    EXPECT_EQ(width, 0);
    EXPECT_EQ(height, font.GetLineHeight() + 6);
}

TEST_F(KTextLabelTest, CentredPlacementPutsTheOddPixelRightAndBottom) {
    KTextLabel label(KString("abc"), 24);
    label.Edit().placement = 0;
    const int32_t w = W("abc"), h = font.GetLineHeight();
    const KRect rect{0, 0, w + 5 - 1, h + 3 - 1};
    drawer.calls.clear();
    label.Data()->Paint(drawer, rect, -1, 255);
    const std::string text = "AlignedTextOut " + RecordingDrawer::R(KRect{2, 1, 2 + w - 1, 1 + h - 1}) + " abc f24";
    ASSERT_EQ(drawer.calls.size(), 3u);  // clip, text, clip back
    EXPECT_EQ(drawer.calls[1].substr(0, text.size()), text);
    // Placement 5 paints into the whole rectangle.
    drawer.calls.clear();
    label.Data()->Paint(drawer, rect, 5, 255);
    const std::string whole = "AlignedTextOut " + RecordingDrawer::R(rect) + " ";
    EXPECT_EQ(drawer.calls[1].substr(0, whole.size()), whole);
}

TEST_F(KTextLabelTest, ImageLeftOfTheTextTakesItsColumns) {
    KBitmap picture(KSize{10, 8});
    KTextLabel label(KString("abc"), 24);
    KTextLabelData& data = label.Edit();
    data.SetBitmap(&picture);
    data.spacing = 4;
    const KRect rect{0, 0, 99, 19};
    drawer.calls.clear();
    data.Paint(drawer, rect, -1, 255);
    ASSERT_EQ(drawer.calls.size(), 4u);
    EXPECT_EQ(drawer.calls[1].substr(0, 26), "AlignedTextOut 14,0,99,19 ");  // g + wi to the right
    EXPECT_EQ(drawer.calls[2], "BitBlt 0,6,9,13 0,0 m1");                    // centred in its column
    // Position 7 paints neither.
    data.imagePosition = 7;
    drawer.calls.clear();
    data.Paint(drawer, rect, -1, 255);
    EXPECT_EQ(drawer.calls.size(), 2u);
    // Measures agree with the painted text rectangle for an image below.
    data.imagePosition = 2;
    int32_t outWidth = 0;
    const int32_t height = data.GetHeightForWidth(drawer, 100, &outWidth);
    EXPECT_EQ(height, 8 + 4 + font.GetLineHeight());
    EXPECT_EQ(outWidth, std::max(10, W("abc")));
}

TEST_F(KTextLabelTest, TransparentExplicitColourPaintsNothing) {
    KTextLabel label(KString("abc"), 24);
    label.Edit().colourIndex = -1;
    label.Edit().explicitColour = KColor(0x00FFFFFF);
    KBitmap target(KSize{50, 20});
    drawer.calls.clear();
    label.Data()->Paint(drawer, KRect{0, 0, 49, 19}, -1, 255);
    for (const std::string& call : drawer.calls) EXPECT_EQ(call.find("AlignedTextOut"), std::string::npos) << call;
}

TEST_F(KTextLabelTest, ReadsItsDescription) {
    struct Case {
        const char* icon;
        int32_t number;
    };
    for (const Case& c : {Case{"REDO", 55}, Case{"stepsequencer", 137}, Case{"nosuchicon", 0}, Case{"", 0}}) {
        KXmlNode node(KString("label"));
        KVariant v;
        v.SetText(KString::FromLatin1(c.icon));
        node.SetAttribute(KXmlName("icon"), v);
        v.SetText(KString("yes"));
        node.SetAttribute(KXmlName("bitmap"), v);  // not read beside an icon
        KTextLabel label;
        label.ReadDescription(node);
        EXPECT_EQ(label.Data()->imageKind, 2) << c.icon;
        EXPECT_EQ(label.Data()->imageNumber, c.number) << c.icon;
    }
    KXmlNode node(KString("label"));
    const std::pair<const char*, const char*> attributes[] = {
        {"text", "hello"}, {"font", ""}, {"alignment", "right,bottom"}, {"borderx", "3"}, {"bitmap", "question"}};
    for (const auto& [name, value] : attributes) {
        KVariant v;
        v.SetText(KString::FromLatin1(value));
        node.SetAttribute(KXmlName(KString::FromLatin1(name)), v);
    }
    KTextLabel label;
    label.ReadDescription(node);
    const KTextLabelData& data = *label.Data();
    EXPECT_EQ(data.text, KString("hello"));
    EXPECT_EQ(data.fontIndex, 0);
    EXPECT_EQ(data.placement, 10);
    EXPECT_EQ(data.imageKind, 3);
    EXPECT_EQ(data.imageNumber, 3);
    drawer.metric = 9;
    EXPECT_EQ(data.GetBorderX(drawer), 3);  // its own border, whatever the style says
    EXPECT_EQ(data.GetBorderY(drawer), 9);
}

TEST_F(KTextLabelTest, ClearingAnArrayOfHandles) {
    KTextLabel kept(KString("kept"));
    KArray<KTextLabel*> labels;
    labels.Add(new KTextLabel(kept));
    labels.Add(nullptr);
    EXPECT_EQ(kept.ShareCount(), 2);
    ClearTextLabelArray(labels, false, true);
    EXPECT_EQ(labels.Count(), 0);
    EXPECT_EQ(kept.ShareCount(), 1);
    labels.Add(&kept);
    ClearTextLabelArray(labels, true, false);
    EXPECT_EQ(kept.GetText(), KString("kept"));
}

}  // namespace
