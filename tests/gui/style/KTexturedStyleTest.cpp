// The textured style read from a definition document: the common part's
// values, the control type table, the geometry and colour answers, and the
// paint dispatch per control type.
#include "core/errors/KException.h"
#include "gui/controls/KControl.h"
#include "gui/controls/lists/KScrollBar.h"
#include "gui/controls/values/KCheckBox.h"
#include "gui/style/StyleRecordingDrawer.h"
#include "gui/style/TexturedStyleFixture.h"
#include "gui/style/textured/KTexturedElements.h"
#include "support/ExpectThrows.h"
#include "support/FontTestHome.h"

#include <gtest/gtest.h>

using namespace styletest;

namespace {

// Style fonts name DejaVu families; the test home holds them.
class TexturedStyle : public ::testing::Test {
protected:
    FontTestHome fonts_;
};

std::string LoadError(const std::string& document) {
    KTexturedStyle style;
    try {
        LoadTextured(style, document);
    } catch (const KException& e) { return e.Message().ToUtf8(); }
    return "<none>";
}

}  // namespace

TEST_F(TexturedStyle, MinimalDocumentGivesCompleteStyleWithDefaults) {
    KTexturedStyle style;
    LoadTextured(style, MinimalDocument("AutoColorInvertLimit='0' Resize='0.05'"));
    EXPECT_DOUBLE_EQ(style.GetResize(), 1.0);
    EXPECT_EQ(style.GetMetric(27), 128);  // AutoColorInvertLimit 0
    EXPECT_EQ(style.GetMetric(8), 14);    // DefaultListBoxItemHeight
    EXPECT_EQ(style.GetMetric(35), 200);  // SelectorAlpha
    EXPECT_EQ(style.GetMetric(4), 1);     // DefLayoutSpace at scale 1
    EXPECT_EQ(style.GetColor(0, nullptr, 0).argb, 0xFFFFFFFFu);
    EXPECT_EQ(style.GetColor(5, nullptr, 0).argb, 0xFF000000u);
    // Every element empty: no type has a picture set, the value types fall
    // back to the (empty) edit body.
    EXPECT_EQ(style.GetControlTypeEntry(3).images, &style.Elements().frames[kFramePanel].body);
    EXPECT_EQ(style.GetControlTypeEntry(19).images, &style.Elements().frames[kFrameEdit].body);
    EXPECT_EQ(style.GetControlTypeEntry(7).images, nullptr);
    EXPECT_EQ(style.Elements().displayInUse, &style.Elements().frames[kFrameControl]);
    EXPECT_EQ(style.Elements().items.checkMarks.on.Width(), 9);
}

TEST_F(TexturedStyle, RequiredItemsFailWithTheLookupMessage) {
    EXPECT_EQ(LoadError(std::string("<style>") + kFixtureFonts + "</style>"),
              "Could not find required attribute (iconon).");
    EXPECT_EQ(LoadError(std::string("<style>") + kFixtureMarks + "</style>"),
              "Could not find required subitem (fonts).");
    EXPECT_EQ(LoadError("<style><fonts><normal><face name='DejaVu Sans'/></normal></fonts>" +
                        std::string(kFixtureMarks) + "</style>"),
              "Could not find required subitem (bold).");
}

TEST_F(TexturedStyle, TextAndShapeColoursFollowMainColourTwo) {
    struct Case {
        const char* attributes;
        uint32_t text;
        uint32_t twin;
    } cases[] = {
        {"MainColor2='000000' NoColor2ForTextAndShapes='0'", 0xFFFFFFFFu, 0xFF000000u},
        {"MainColor2='000000' InvertColors='1' NoColor2ForTextAndShapes='0'", 0xFFFFFFFFu, 0xFF000000u},
        {"MainColor2='C0C0C0' NoColor2ForTextAndShapes='0'", 0xFFC0C0C0u, 0xFF000000u},
        // Dark: scaled up until its largest byte is 255, and the two swap.
        {"MainColor2='203040' NoColor2ForTextAndShapes='0'", 0xFF7FBFFFu, 0xFF203040u},
        // The metric's default takes plain white and black.
        {"MainColor2='C0C0C0'", 0xFFFFFFFFu, 0xFF000000u},
    };
    for (const Case& c : cases) {
        KTexturedStyle style;
        LoadTextured(style, MinimalDocument(c.attributes));
        EXPECT_EQ(style.GetColor(0, nullptr, 0).argb, c.text) << c.attributes;
        EXPECT_EQ(style.GetColor(1, nullptr, 0).argb, c.text) << c.attributes;
        EXPECT_EQ(style.GetColor(5, nullptr, 0).argb, c.twin) << c.attributes;
        EXPECT_EQ(style.GetColor(6, nullptr, 0).argb, c.twin) << c.attributes;
    }
}

TEST_F(TexturedStyle, ResizeScalesConvertedSizes) {
    KTexturedStyle style;
    LoadTextured(style, MinimalDocument("Resize='2'"));
    EXPECT_EQ(style.GetMetric(0), 8);  // XSpaceInKContent, converted
    EXPECT_EQ(style.GetMetric(1), 2);  // YSpaceInKContent, as read
    EXPECT_EQ(style.GetMetric(4), 3);  // DefLayoutSpace + (4 - 2)
    EXPECT_EQ(style.GetIconSize().width, 26);
}

TEST_F(TexturedStyle, WithoutLargeFourTheLargestFontIsLargeThreeTimesThree) {
    KTexturedStyle style;
    LoadTextured(style, MinimalDocument());
    ASSERT_TRUE(style.GetFont(6, nullptr, 0)->HasFace());
    EXPECT_DOUBLE_EQ(style.GetFont(6, nullptr, 0)->GetDescription().height, 18.0);
    EXPECT_DOUBLE_EQ(style.GetFont(7, nullptr, 0)->GetDescription().height, 54.0);
}

TEST_F(TexturedStyle, StateAlphaFactorsScaleColoursOfControls) {
    KTexturedStyle style;
    LoadTextured(style, MinimalDocument("", "<colors disabledalpha='0.5' focusedalpha='0.5'/>"));
    KControl control;
    EXPECT_EQ(style.GetColor(0, nullptr, 0).Alpha(), 255);               // no control: as stored
    EXPECT_EQ(style.GetColor(0, &control, kPaintEnabled).Alpha(), 255);  // factor 1
    EXPECT_EQ(style.GetColor(0, &control, 0).Alpha(), 127);              // disabled
    EXPECT_EQ(style.GetColor(0, &control, kPaintFocused).Alpha(), 63);   // disabled and focused
}

TEST_F(TexturedStyle, BordersOverhangAndCaptionAreaComeFromTheTypeTable) {
    KTexturedStyle style;
    LoadTextured(style, MinimalDocument("", "<panel><image borderx='-3' bordery='2'/></panel>"));
    KControl panel;
    panel.SetControlType(kControlTypePanel);
    EXPECT_EQ(style.GetOverhang(&panel), (KSize{6, 0}));
    EXPECT_EQ(style.AddBorders(&panel, true, 10), 14);
    EXPECT_EQ(style.RemoveBorders(&panel, false, 10), 16);
    EXPECT_TRUE(style.IsInCaptionArea(&panel, KPoint{0, 1}));
    EXPECT_FALSE(style.IsInCaptionArea(&panel, KPoint{0, 2}));
    EXPECT_EQ(style.GetCaptionHeight(kControlTypeButton, 2, false), 0);
    KControl other;
    other.SetControlType(30);
    EXPECT_EQ(style.GetOverhang(&other), (KSize{0, 0}));
}

TEST_F(TexturedStyle, KnobContentSitsOnItsPicture) {
    KTexturedStyle style;
    LoadTextured(style, FullDocument());
    KControl knob;
    knob.SetControlType(kControlTypeKnob);
    knob.SetSize(60, 40);
    KRect frame, client;
    style.GetInnerRects(&knob, frame, client);
    EXPECT_EQ(frame.top, 8);
    EXPECT_EQ(frame.bottom, 31);
    EXPECT_EQ(frame.left, 0);
    EXPECT_EQ(frame.right, 59);
}

TEST_F(TexturedStyle, ClickedButtonContentMovesAndTypesInvertWhenClicked) {
    KTexturedStyle style;
    LoadTextured(style, MinimalDocument("",
                                        "<button contentmovex='1' contentmovey='2'><image borderx='3' bordery='3' "
                                        "invertclicked='1'/></button>"));
    struct PressedButton : KControl {
        uint8_t GetPaintState() const override { return kPaintEnabled | kPaintClicked; }
    } button;
    button.SetControlType(kControlTypeButton);
    button.SetSize(30, 20);
    KRect frame, client;
    style.GetInnerRects(&button, frame, client);
    EXPECT_EQ(frame, (KRect{4, 5, 27, 18}));
    EXPECT_TRUE(style.IsInverted(&button, kPaintEnabled | kPaintClicked));
    EXPECT_FALSE(style.IsInverted(&button, kPaintEnabled));
    button.SetInvertedByItself(true);
    EXPECT_FALSE(style.IsInverted(&button, kPaintEnabled | kPaintClicked));
}

TEST_F(TexturedStyle, PaintControlUsesTheElementOfEachControlType) {
    KTexturedStyle style;
    LoadTextured(style, FullDocument());
    KTexturedElements& e = style.Elements();
    auto first = [](KStateImageSet& set) { return &set.images[kStateNormal].entries[0]->bitmap; };
    struct Case {
        int32_t type;
        const KBitmap* bitmap;
    } cases[] = {
        {kControlTypeWindow, first(e.frames[kFrameWindow].body)},
        {kControlTypePanel, first(e.frames[kFramePanel].body)},
        {kControlTypeControl, first(e.frames[kFrameControl].body)},
        {kControlTypeDisplay, first(e.frames[kFrameDisplay].body)},
        {kControlTypeEditor, first(e.frames[kFrameEditor].body)},
        {kControlTypeButton, first(e.button.image)},
        {kControlTypeCaptionButton, first(e.captionButton.image)},
        {kControlTypeEdit, first(e.frames[kFrameEdit].body)},
        {kControlTypeSwitcher, first(e.value)},
        {kControlTypeValue, first(e.value)},
        {kControlTypeSelector, first(e.selector)},
        {kControlTypeTabSet, first(e.items.tabSet.image)},
        {kControlTypeMenu, first(e.frames[kFrameMenu].body)},
        {kControlTypeMenuBar, first(e.items.menuBar.image)},
        {kControlTypeStatic, nullptr},
        {kControlTypeEmpty, nullptr},
        {25, nullptr},
    };
    for (const Case& c : cases) {
        KControl control;
        control.SetControlType(c.type);
        control.SetSize(40, 30);
        StyleRecordingDrawer drawer;
        style.PaintControl(&control, drawer);
        if (!c.bitmap) {
            EXPECT_TRUE(drawer.blits.empty()) << c.type;
            continue;
        }
        ASSERT_FALSE(drawer.blits.empty()) << c.type;
        EXPECT_EQ(drawer.blits[0].bitmap, c.bitmap) << c.type;
    }
}

TEST_F(TexturedStyle, CheckBoxesPaintTheirKindsMarkOrLabel) {
    KTexturedStyle style;
    LoadTextured(style, FullDocument());
    KTexturedElements& e = style.Elements();
    auto first = [](KStateImageSet& set) { return &set.images[kStateNormal].entries[0]->bitmap; };
    KCheckBox box(nullptr, KString("box"), KTextLabel(), KCheckBinding{});
    box.SetSize(60, 20);
    auto paint = [&] {
        StyleRecordingDrawer drawer;
        style.PaintControl(&box, drawer);
        return drawer.blits;
    };
    auto blits = paint();
    ASSERT_EQ(blits.size(), 2u);
    EXPECT_EQ(blits[0].bitmap, first(e.checkBox.image));
    EXPECT_EQ(blits[1].bitmap, first(e.checkBox.off));
    box.SetGrayed(true);
    EXPECT_EQ(paint()[1].bitmap, first(e.checkBox.grayed));
    box.SetStateLabel(2, KTextLabel(KString("mixed")));
    EXPECT_EQ(paint().size(), 1u);  // the label in place of the mark
    box.SetGrayed(false);
    box.SetChecked(true);
    box.SetRadioGroup(1);
    blits = paint();
    ASSERT_EQ(blits.size(), 2u);
    EXPECT_EQ(blits[0].bitmap, first(e.radioButton.image));
    EXPECT_EQ(blits[1].bitmap, first(e.radioButton.on));
}

TEST_F(TexturedStyle, PreparePaintTakesTheParentsFlagWithoutASet) {
    KTexturedStyle style;
    LoadTextured(style, FullDocument());
    KControl parent;
    parent.SetOnInvertedBackground(true);
    for (int32_t type : {int32_t{kControlTypeStatic}, int32_t{25}}) {
        KControl child(&parent, KString("child"));
        child.SetControlType(type);
        style.PreparePaint(&child);
        EXPECT_TRUE(child.IsOnInvertedBackground()) << type;
    }
    KControl orphan;
    orphan.SetControlType(kControlTypeStatic);
    orphan.SetOnInvertedBackground(true);
    style.PreparePaint(&orphan);
    EXPECT_FALSE(orphan.IsOnInvertedBackground());
}

TEST_F(TexturedStyle, ScrollBarsOnDarkParentsUseTheDarkVariant) {
    KTexturedStyle style;
    LoadTextured(style, FullDocument());
    KTexturedElements& e = style.Elements();
    KControl parent;
    parent.SetOwnStyle(&style);
    KScrollBar bar(&parent, KString("bar"), KScrollBar::kHorizontal, 0, 1000, 500, 250);
    bar.SetSize(100, 12);
    for (bool dark : {false, true}) {
        parent.SetOnInvertedBackground(dark);  // the inverted "shape" colour is black
        StyleRecordingDrawer drawer;
        style.PaintControl(&bar, drawer);
        ASSERT_EQ(drawer.blits.size(), 2u) << dark;
        KScrollBarElement& h = e.hscrollBar;
        EXPECT_EQ(drawer.blits[0].bitmap, &(dark ? h.imageDark : h.image).images[kStateNormal].entries[0]->bitmap);
        EXPECT_EQ(drawer.blits[1].bitmap, &(dark ? h.locatorDark : h.locator).images[kStateNormal].entries[0]->bitmap);
    }
    // The locator lies between the arrows (16 each): 68 pixels of track,
    // the page's share of them (16) and the position's share of the rest.
    const KScrollBar::Span span = bar.PlaceLocator(16, 16);
    EXPECT_EQ(span.start, 16 + 52 * 500 / 751);
    EXPECT_EQ(span.end - span.start + 1, 16);
    EXPECT_EQ(bar.PlaceLocator(16, 40).end - bar.PlaceLocator(16, 40).start + 1, 40);
    EXPECT_LT(bar.PlaceLocator(60, 16).end, bar.PlaceLocator(60, 16).start);  // no room
}

TEST_F(TexturedStyle, DescribesItselfAndClonesIntoAnEmptyStyle) {
    KTexturedStyle style;
    LoadTextured(style, MinimalDocument());
    KStyleDescriptor descriptor;
    descriptor.reserved = 7;
    style.GetDescriptor(descriptor);
    EXPECT_EQ(descriptor.reserved, 0);
    EXPECT_EQ(descriptor.kind, 1);
    EXPECT_EQ(descriptor.className.ToUtf8(), "KTexturedStyle");
    EXPECT_EQ(descriptor.description.ToUtf8(), "Universal textured style using XML definition");
    EXPECT_FALSE(descriptor.author.IsEmpty());
    std::unique_ptr<KStyleInterface> clone(style.Clone());
    auto* textured = dynamic_cast<KTexturedStyle*>(clone.get());
    ASSERT_NE(textured, nullptr);
    EXPECT_TRUE(textured->GetStyleName().IsEmpty());
    EXPECT_EQ(textured->GetControlTypeEntry(3).images, nullptr);
}
