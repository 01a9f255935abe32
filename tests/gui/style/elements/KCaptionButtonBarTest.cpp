#include "gui/style/elements/KCaptionButtonBar.h"

#include "../StyleTestSupport.h"
#include "gui/description/KLayout.h"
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
};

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
