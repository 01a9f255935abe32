#include "gui/style/elements/KCaptionButtonBar.h"

#include "../StyleRecordingDrawer.h"
#include "../StyleTestSupport.h"
#include "gui/controls/KLayout.h"
#include "gui/controls/entries/KMenuItem.h"
#include "gui/style/StyleRecordingDrawer.h"
#include "gui/style/elements/KCaptionElement.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace styletest;

namespace {

struct CaptionRig {
    KStyle style;
    KControl window{nullptr, KString("w")};
    KCaptionElement element;

    CaptionRig() {
        auto node = Element("<normalcaption captionheight=\"20\" contentleftborder=\"4\" contentrightborder=\"6\"/>");
        element.Read(*node, style, 1);
        window.SetCaptionType(kCaptionNormal);
        window.SetSize(300, 200);
    }
    void Resizable(bool on) {
        window.SetStateBit(9, 3, on);
        window.SetStateBit(9, 4, on);
    }
    KCaptionButtonBar* Bar() { return KCaptionButtonBar::Find(&window); }
    // The names of the shown controls of the bar's row after the text area.
    std::vector<std::string> Row() {
        std::vector<std::string> names;
        KCaptionButtonBar* bar = Bar();
        if (!bar || bar->captionBar->Layouts().empty()) return names;
        for (KControl* c : bar->captionBar->Layouts().front()->Items())
            if (c != bar->captionBar->GetTextArea() && c->IsVisible()) names.push_back(c->GetName().ToUtf8());
        return names;
    }
    KCaptionMenuItem* AddItem(const char* text, int8_t order, uint8_t flags = KCaptionMenuItem::kEnabled) {
        auto item = std::make_unique<KCaptionMenuItem>();
        item->text = KString::FromLatin1(text);
        item->order = order;
        item->itemFlags = flags;
        KCaptionMenuItem* raw = item.get();
        window.AttachItem(std::move(item));
        return raw;
    }
    // A toggle entry with its own byte (off).
    KMenuItem* AddEntry(const char* name) {
        KByteHolder own;
        own.present = true;
        auto entry =
            std::make_unique<KMenuItem>(KString::FromLatin1(name), KTextLabel(KString::FromLatin1(name)), false, own);
        KMenuItem* raw = entry.get();
        window.AttachItem(std::move(entry));
        return raw;
    }
};

// The caption the button shows (and paints on its face) now.
std::string ShownCaption(const KControl* button) {
    return static_cast<const KButton*>(button)->GetShownLabel().GetText().ToUtf8();
}

}  // namespace

TEST(KCaptionButtonBar, StandardButtonsFollowTheWindowsPermissions) {
    CaptionRig rig;
    rig.window.SetCaptionFlags(0x03);  // close and maximize
    rig.Resizable(true);
    PrepareCaptionBar(rig.style, &rig.window, &rig.element);
    ASSERT_NE(rig.Bar(), nullptr);
    EXPECT_EQ(rig.Row(), (std::vector<std::string>{"Maximize", "Close"}));
    EXPECT_EQ(rig.Bar()->buttonCount, 2);
    EXPECT_TRUE(rig.Bar()->maximizeButton->IsSwitch());
    EXPECT_FALSE(rig.Bar()->maximizeButton->IsSwitched());
    EXPECT_EQ(rig.Bar()->closeButton->GetControlType(), kControlTypeCaptionButton);

    rig.Resizable(false);
    PrepareCaptionBar(rig.style, &rig.window, &rig.element);
    EXPECT_EQ(rig.Row(), (std::vector<std::string>{"Close"}));
    EXPECT_EQ(rig.Bar()->buttonCount, 1);

    // The bar lies in the caption band between the side borders.
    KCaptionPanel* bar = rig.Bar()->captionBar;
    EXPECT_EQ(bar->GetPosition(), (KPoint{4, 0}));
    EXPECT_EQ(bar->GetWidth(), 300 - 4 - 6);
    EXPECT_EQ(bar->GetHeight(), 20);
    EXPECT_TRUE(bar->IsOverlay());
    KSize measured{10, 0};
    bar->AdjustMinimalSize(measured);
    EXPECT_EQ(measured.width, 20);
}

TEST(KCaptionButtonBar, ItemButtonsComeInOrderWithSpacersAfterSeparators) {
    CaptionRig rig;
    rig.window.SetCaptionFlags(0x01);
    KCaptionMenuItem* first5 = rig.AddItem("A", 5);
    rig.AddItem("B", -1, KCaptionMenuItem::kEnabled | KCaptionMenuItem::kSeparator);
    rig.AddItem("C", 5, KCaptionMenuItem::kEnabled | KCaptionMenuItem::kSeparator);
    PrepareCaptionBar(rig.style, &rig.window, &rig.element);
    EXPECT_EQ(rig.Row(), (std::vector<std::string>{"B", "A", "C", "Spacer", "Close"}));
    EXPECT_EQ(FindCaptionButton(first5)->GetName().ToUtf8(), "A");
    EXPECT_EQ(rig.Bar()->buttonCount, 4);
    // A second measuring keeps the buttons it made.
    KControl* button = FindCaptionButton(first5);
    PrepareCaptionBar(rig.style, &rig.window, &rig.element);
    EXPECT_EQ(FindCaptionButton(first5), button);
    EXPECT_EQ(rig.Row().size(), 5u);
}

TEST(KCaptionButtonBar, TheTextAreaTakesTheRoomTheButtonsLeaveAndItemButtonsFollowTheirItems) {
    CaptionRig rig;
    rig.window.SetCaptionFlags(0x01);
    KCaptionMenuItem* plain = rig.AddItem("A", 0);
    plain->fixedSize = KSize{30, 12};
    KCaptionMenuItem* strong =
        rig.AddItem("B", 1, KCaptionMenuItem::kEnabled | KCaptionMenuItem::kFullAlpha | KCaptionMenuItem::kFocusable);
    strong->fixedSize = KSize{20, 12};
    PrepareCaptionBar(rig.style, &rig.window, &rig.element);
    KCaptionPanel* bar = rig.Bar()->captionBar;
    bar->UpdateMinimalSize();
    bar->UpdateRectangles();
    auto* a = static_cast<KCaptionButton*>(FindCaptionButton(plain));
    auto* b = static_cast<KCaptionButton*>(FindCaptionButton(strong));
    KCaptionButton* close = rig.Bar()->closeButton;
    ASSERT_TRUE(a && b && close);

    // One row: the text area from the left end up to the buttons, which
    // keep their sizes and end at the bar's right end.
    const KControl* area = bar->GetTextArea();
    EXPECT_EQ(area->GetPosition().x, 0);
    EXPECT_EQ(area->GetPosition().x + area->GetWidth(), a->GetPosition().x);
    EXPECT_EQ(a->GetWidth(), 30);
    EXPECT_EQ(a->GetPosition().x + 30, b->GetPosition().x);
    EXPECT_EQ(b->GetWidth(), 20);
    EXPECT_EQ(b->GetPosition().x + 20, close->GetPosition().x);
    EXPECT_EQ(close->GetPosition().x + close->GetWidth(), bar->GetWidth());
    EXPECT_EQ(area->GetHeight(), bar->GetHeight());

    // An item's button is faded unless the item asks for full alpha and
    // takes the focus only when the item is focusable.
    EXPECT_EQ(a->GetDisplayAlpha(), 180);
    EXPECT_EQ(b->GetDisplayAlpha(), 255);
    EXPECT_EQ(close->GetDisplayAlpha(), 255);
    EXPECT_FALSE(a->IsTabStop());
    EXPECT_TRUE(b->IsTabStop());
    EXPECT_FALSE(close->IsTabStop());

    // The item holds its button in its own slots (from slot 1), the button
    // its item in its style-data slots (from slot 11).
    EXPECT_EQ(plain->attachments.Find(KCaptionButtonBar::kItemButtonTag), 1);
    EXPECT_EQ(plain->captionButton, a);
    EXPECT_EQ(a->TagSlots().Find(KCaptionButtonBar::kButtonItemTag), 11);
    EXPECT_EQ(a->TagSlots()[11].value, static_cast<uint64_t>(reinterpret_cast<uintptr_t>(plain)));
    ReleaseCaptionBar(&rig.window);
    EXPECT_EQ(plain->captionButton, nullptr);
    EXPECT_LT(plain->attachments.Find(KCaptionButtonBar::kItemButtonTag), 0);
    EXPECT_EQ(FindCaptionButton(strong), nullptr);
}

TEST(KCaptionButtonBar, HiddenWithoutCaptionAndRemovedOnRelease) {
    CaptionRig rig;
    const int32_t before = rig.window.ChildCount();
    PrepareCaptionBar(rig.style, &rig.window, &rig.element);
    ASSERT_NE(rig.Bar(), nullptr);
    EXPECT_EQ(rig.window.ChildCount(), before + 1);
    rig.window.SetCaptionType(kCaptionNone);
    PrepareCaptionBar(rig.style, &rig.window, nullptr);
    EXPECT_FALSE(rig.Bar()->captionBar->IsVisible());
    ReleaseCaptionBar(&rig.window);
    EXPECT_EQ(rig.Bar(), nullptr);
    EXPECT_EQ(rig.window.ChildCount(), before);
    // Without an element no bar is made at all.
    PrepareCaptionBar(rig.style, &rig.window, nullptr);
    EXPECT_EQ(rig.Bar(), nullptr);
}

TEST(KCaptionButtonBar, AWindowWithEverySlotTakenGetsNoBar) {
    CaptionRig rig;
    for (uint32_t tag = 1; tag <= 16; ++tag) rig.window.TagSlots().Set(tag, KTagKind::Value, tag);
    // Returns (the probe stops after one round) and leaves the window as it was.
    PrepareCaptionBar(rig.style, &rig.window, &rig.element);
    EXPECT_EQ(rig.Bar(), nullptr);
    for (int32_t i = 0; i < 16; ++i) EXPECT_NE(rig.window.TagSlots()[i].tag, KCaptionButtonBar::kTag);
    int32_t panels = 0;
    for (int32_t i = 0; i < rig.window.ChildCount(); ++i)
        if (dynamic_cast<KCaptionPanel*>(rig.window.Child(i))) ++panels;
    EXPECT_EQ(panels, 0);
}

namespace {

// Inverted exactly while the control stands on an inverted background.
class CaptionInvertingStyle : public KStyle {
public:
    bool IsInverted(const KControl* control, uint8_t) override { return control && control->IsOnInvertedBackground(); }
};

struct CaptionTextRig {
    CaptionInvertingStyle style;
    KControl window{nullptr, KString("w")};
    KCaptionElement element;
    KStateAlphaFactors factors;

    explicit CaptionTextRig(const std::string& normal) {
        auto node =
            Element("<normalcaption captionheight=\"20\" captiontextoffset=\"2\">" + normal + "</normalcaption>");
        element.Read(*node, style, 1);
        window.SetCaption(KString("Hello"), 0);
        window.SetCaptionType(kCaptionNormal);
        window.SetSize(300, 200);
        PrepareCaptionBar(style, &window, &element);
        KCaptionPanel* bar = KCaptionButtonBar::Find(&window)->captionBar;
        bar->UpdateMinimalSize();
        bar->UpdateRectangles();
    }
    StyleText Paint(StyleRecordingDrawer& drawer) {
        PaintCaptionText(element, style, factors, &window, drawer);
        EXPECT_EQ(drawer.texts.size(), 1u);
        return drawer.texts.empty() ? StyleText{} : drawer.texts[0];
    }
};

}  // namespace

TEST(KCaptionText, ColourFollowsTheCaptionInversionAndTheStateAlpha) {
    CaptionTextRig plain("<normal inversion=\"Not inverted\"/>");
    StyleRecordingDrawer drawer;
    const StyleText white = plain.Paint(drawer);
    EXPECT_EQ(white.colour, 0xFFFFFFFFu);
    EXPECT_EQ(white.text, "Hello");
    EXPECT_EQ(white.flags, 24);
    // The drawer's clip and the window's font and case come back.
    EXPECT_EQ(drawer.GetClipRect(), (KRect{0, 0, 399, 399}));
    EXPECT_EQ(plain.window.GetFontIndex(), 0);

    CaptionTextRig inverted("<normal inversion=\"Inverted\"/>");
    StyleRecordingDrawer second;
    EXPECT_EQ(inverted.Paint(second).colour, 0xFF000000u);

    plain.factors.disabled = 0.5;
    plain.window.SetEnabled(false);
    StyleRecordingDrawer faded;
    EXPECT_EQ(plain.Paint(faded).colour, 0x7FFFFFFFu);
}

TEST(KCaptionText, CentredInTheFreeBandWhenTheElementSaysSo) {
    for (const bool centred : {true, false}) {
        CaptionTextRig rig("<normal/>");
        rig.element.centerText = centred ? 1 : 0;
        const KControl* area = KCaptionButtonBar::Find(&rig.window)->captionBar->GetTextArea();
        // The text area is what the window's caption buttons leave of the band.
        const int32_t left = area->GetPosition().x, free = area->GetWidth();
        ASSERT_GT(free, 0);
        ASSERT_LE(left + free, 300);
        StyleRecordingDrawer drawer;
        const StyleText text = rig.Paint(drawer);
        KFont* font = rig.style.GetFont(rig.element.font, nullptr, 0);
        const int32_t width = font ? font->GetTextWidth(KString("Hello")) : 0;
        if (!centred) {
            EXPECT_EQ(text.rect.left, left);
            EXPECT_EQ(text.rect.right, left + free - 1);
            continue;
        }
        const int32_t spare = free - width;
        EXPECT_EQ(text.rect.left, left + spare / 2);
        EXPECT_EQ(text.rect.right, left + free - 1 - spare / 2);
    }
}

TEST(KCaptionText, DrawnInTheTextAreaMovedByTheOffsetAndClippedToIt) {
    CaptionTextRig rig("<normal/>");
    const KControl* area = KCaptionButtonBar::Find(&rig.window)->captionBar->GetTextArea();
    const KSize size = area->GetEffectiveSize();
    ASSERT_GT(size.width, 0);
    ASSERT_GT(size.height, 0);
    StyleRecordingDrawer drawer;
    const StyleText text = rig.Paint(drawer);
    const KRect expected{area->GetPosition().x, area->GetPosition().y + 2, area->GetPosition().x + size.width - 1,
                         area->GetPosition().y + 2 + size.height - 1};
    EXPECT_EQ(text.clip, expected);
    EXPECT_GE(text.rect.left, expected.left);
    EXPECT_LE(text.rect.right, expected.right);
    // Nothing is drawn outside the drawer's own clip.
    StyleRecordingDrawer elsewhere;
    elsewhere.SetClipRect(KRect{350, 350, 399, 399});
    PaintCaptionText(rig.element, rig.style, rig.factors, &rig.window, elsewhere);
    EXPECT_TRUE(elsewhere.texts.empty());
}

TEST(KCaptionButtonBar, DoubleClickCollapsesACollapsibleWindowEvenWhenItCouldMaximize) {
    CaptionRig rig;
    rig.window.SetCaptionFlags(0x13);
    rig.Resizable(true);
    rig.window.SetStateBit(1, 5, true);  // collapsible
    PrepareCaptionBar(rig.style, &rig.window, &rig.element);
    ASSERT_NE(rig.Bar(), nullptr);
    EXPECT_EQ(rig.Row(), (std::vector<std::string>{"Collapse", "Maximize", "Close"}));
    KInputEvent event{};
    event.code = 6;
    EXPECT_EQ(rig.Bar()->captionBar->OnEvent(event), 1);
    EXPECT_TRUE(rig.window.IsCollapsed());
    rig.Bar()->captionBar->OnEvent(event);
    EXPECT_FALSE(rig.window.IsCollapsed());
}

TEST(KCaptionButtonBar, AWindowThatDeletedItsChildrenGetsANewBar) {
    CaptionRig rig;
    rig.window.SetCaptionFlags(0x01);
    PrepareCaptionBar(rig.style, &rig.window, &rig.element);
    ASSERT_NE(rig.Bar(), nullptr);
    rig.window.DeleteChildren(0);
    EXPECT_EQ(rig.Bar(), nullptr);
    StyleRecordingDrawer drawer;
    PaintCaptionText(rig.element, rig.style, KStateAlphaFactors{}, &rig.window, drawer);
    PrepareCaptionBar(rig.style, &rig.window, &rig.element);
    ASSERT_NE(rig.Bar(), nullptr);
    EXPECT_EQ(rig.Row(), (std::vector<std::string>{"Close"}));
    ReleaseCaptionBar(&rig.window);
    EXPECT_EQ(rig.window.ChildCount(), 0);
}

TEST(KCaptionButtonBar, EntriesNeedingTheContentsInputAreEnabledOnlyWhileTheWindowGivesIt) {
    CaptionRig rig;
    rig.window.SetCaptionFlags(0x01);
    KMenuItem* wrap = rig.AddEntry("Wrap");  // the default: follows the window
    KMenuItem* enable = rig.AddEntry("Enable");
    enable->menuFlags &= static_cast<uint8_t>(~KMenuItem::kFlagNeedsContentInput);
    KMenuItem* off = rig.AddEntry("Off");
    off->menuFlags &= static_cast<uint8_t>(~KMenuItem::kFlagEnabled);
    const struct {
        bool contents, wrap, enable;
    } cases[] = {{true, true, true}, {false, false, true}, {true, true, true}};
    for (const auto& c : cases) {
        rig.window.SetEnablesSubControls(c.contents);
        PrepareCaptionBar(rig.style, &rig.window, &rig.element);
        SCOPED_TRACE(c.contents);
        EXPECT_EQ(FindCaptionButton(wrap)->IsEnabledInTree(), c.wrap);
        // The entry that gives the contents their input back stays usable,
        // and so do the window's own buttons.
        EXPECT_EQ(FindCaptionButton(enable)->IsEnabledInTree(), c.enable);
        EXPECT_TRUE(rig.Bar()->closeButton->IsEnabledInTree());
        EXPECT_FALSE(FindCaptionButton(off)->IsEnabledInTree());
    }
}

TEST(KCaptionButtonBar, AToggleEntrysButtonShowsItsSwitchedAndPressedCaptions) {
    CaptionRig rig;
    KMenuItem* wrap = rig.AddEntry("Wrap");
    wrap->label2 = KTextLabel(KString("Wrapped"));
    wrap->label3 = KTextLabel(KString("Pressed"));
    KMenuItem* plain = rig.AddEntry("Plain");  // no state captions
    PrepareCaptionBar(rig.style, &rig.window, &rig.element);
    auto* button = static_cast<KCaptionButton*>(FindCaptionButton(wrap));
    KControl* other = FindCaptionButton(plain);
    ASSERT_TRUE(button && other);
    EXPECT_EQ(ShownCaption(button), "Wrap");

    // The button shows the entry's byte: set from outside, it is switched.
    *wrap->value.Get() = 1;
    *plain->value.Get() = 1;
    EXPECT_EQ(ShownCaption(button), "Wrapped");
    EXPECT_EQ(ShownCaption(other), "Plain");

    KInputEvent press{};
    press.code = kInputLeftDown;
    button->OnEvent(press);
    EXPECT_EQ(ShownCaption(button), "Pressed");
    // Released, the switch turns over and the entry's byte with it.
    KInputEvent release{};
    release.code = kInputLeftUp;
    release.x = release.y = -100;  // outside: no click is posted
    button->OnEvent(release);
    EXPECT_EQ(*wrap->value.Get(), 0);
    EXPECT_EQ(ShownCaption(button), "Wrap");
}
