#include "gui/controls/KControl.h"
#include "gui/controls/KLayout.h"
#include "gui/controls/KStyleInterface.h"
#include "gui/controls/standard/KButton.h"
#include "support/HeadlessWindowRig.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// A window of the rig's module with a native window at (x, y), w x h pixels.
std::unique_ptr<KControl> NativeWindow(HeadlessWindowRig& rig, KPoint at, KSize size) {
    auto window = std::make_unique<KControl>(rig.module->GetRoot(), KString("W"));
    window->SetStateBit(10, 0, false);
    window->CreateWindow(nullptr, KString("W"), true, at, size, false);
    return window;
}

}  // namespace

TEST(KControlLayout, PlaceInRectFollowsPlacementRatioAndBorder) {
    struct Case {
        const char* placement;
        KPoint ratio;
        KPoint border;
        bool keepRatio;
        KPoint minimal;
        KRect expected;  // x, y, right, bottom
    };
    const Case cases[] = {
        {"right,bottom", {0, 0}, {2, 2}, false, {0, 0}, {78, 38, 97, 47}},
        {"center,center", {0, 0}, {2, 2}, false, {0, 0}, {40, 20, 59, 29}},  // the border does not apply
        {"left,top", {0, 0}, {3, 1}, false, {0, 0}, {3, 1, 22, 10}},
        {"left,top", {100, 0}, {3, 1}, false, {0, 0}, {3, 1, 96, 10}},  // a horizontal ratio stretches
    };
    HeadlessWindowRig rig;
    auto window = std::make_unique<KControl>(rig.module->GetRoot(), KString("W"));
    for (const Case& c : cases) {
        auto* control = new KControl(window.get(), KString("C"));
        control->SetSize(20, 10);
        control->SetPlacement(KControl::PlacementFromName(KString::FromLatin1(c.placement)));
        control->SetLayoutRatio(c.ratio);
        control->SetLayoutBorder(c.border);
        control->ComputeLayoutBorder();
        control->PlaceInRect(KRect{0, 0, 99, 49});
        const KRect got{control->GetPosition().x, control->GetPosition().y,
                        control->GetPosition().x + control->GetWidth() - 1,
                        control->GetPosition().y + control->GetHeight() - 1};
        EXPECT_EQ(got, c.expected) << c.placement;
        delete control;
    }
    // Keeping the ratio of a 40 x 20 minimal size in 100 x 100.
    auto* kept = new KControl(window.get(), KString("K"));
    kept->SetStateBit(2, 2, true);
    kept->SetStateBit(2, 3, true);
    kept->SetMinimalSize(40, 20);
    kept->PlaceInRect(KRect{0, 0, 99, 99});
    EXPECT_EQ(kept->GetWidth(), 100);
    EXPECT_EQ(kept->GetHeight(), 50);
    EXPECT_EQ(kept->GetPosition(), (KPoint{0, 24}));
    EXPECT_EQ(KControl::PlacementFromName(KString("nowhere")), 0);
}

TEST(KControlLayout, NativeWindowsStayInsideTheWorkAreaAndFollowTheSizeGrid) {
    HeadlessWindowRig rig;  // work area 0, 0 .. 1919, 1039
    auto window = NativeWindow(rig, KPoint{100, 900}, KSize{300, 1200});
    window->UpdateNativeWindowRect();
    EXPECT_EQ(window->GetPosition(), (KPoint{100, 0}));  // moved up to end at the bottom, then cut
    EXPECT_EQ(window->GetHeight(), 1040);
    KWindows::Get()->SetSizeGrid(4);
    window->SetPosition(KPoint{10, 10});
    window->SetSize(10, 10);
    window->UpdateNativeWindowRect();
    EXPECT_EQ(window->GetWidth(), 12);
    EXPECT_EQ(window->GetHeight(), 12);
    KWindows::Get()->SetSizeGrid(1);
    // SetSize of a native window larger than the work area stores the work area's size.
    window->SetSize(5000, 3000);
    EXPECT_EQ(window->GetWidth(), 1920);
    EXPECT_EQ(window->GetHeight(), 1040);
}

TEST(KControlLayout, ResizingFromTheLeftNeverGoesBelowTheMinimalWidthAndKeepsTheRightEdge) {
    HeadlessWindowRig rig;
    auto window = NativeWindow(rig, KPoint{200, 200}, KSize{300, 200});
    window->SetMinimalSize(120, 80);
    window->StartResizing(KPoint{2, 100}, 1, 0);
    window->ComputeResizeRect(KPoint{250, 0});  // far past the minimal width
    const KRect proposed = window->GetResizeRect();
    EXPECT_EQ(proposed.right, 120);                  // width
    EXPECT_EQ(proposed.left + proposed.right, 500);  // the right edge stays at 200 + 300
    window->ComputeResizeRect(KPoint{-50, 0});
    EXPECT_EQ(window->GetResizeRect().right, 350);
    EXPECT_EQ(window->GetResizeRect().left, 150);
}

TEST(KControlLayout, AScaleChangeResizesTheWindowByTheScaleRatio) {
    HeadlessWindowRig rig;
    auto window = NativeWindow(rig, KPoint{10, 10}, KSize{101, 33});
    window->RescaleForDpi(1.0, 1.5);
    EXPECT_EQ(window->GetWidth(), 151);
    EXPECT_EQ(window->GetHeight(), 49);
}

TEST(KControlLayout, ASecondNativeRectUpdateWhileOneRunsReturnsAtOnce) {
    HeadlessWindowRig rig;
    struct Reentering : KControl {
        using KControl::KControl;
        void OnLayoutChanged(KSize, KSize) override { nested = UpdateNativeWindowRect(); }
        bool nested = false;
    };
    auto window = std::make_unique<Reentering>(rig.module->GetRoot(), KString("W"));
    window->SetStateBit(10, 0, false);
    window->CreateWindow(nullptr, KString("W"), true, KPoint{10, 10}, KSize{50, 50}, false);
    EXPECT_FALSE(window->UpdateNativeWindowRect());
    EXPECT_TRUE(window->nested);
    EXPECT_FALSE(window->UpdateNativeWindowRect());  // the flag was given back
}

TEST(KControlLayout, OkCancelRowSitsAtTheBottomBeforeTheContentLayouts) {
    HeadlessWindowRig rig(HeadlessWindowRig::GuiStyle::Neutral);
    auto dialog = std::make_unique<KControl>(rig.module->GetRoot(), KString("D"));
    auto* content = new KGridLayout(dialog.get(), 2);
    auto* field = new KControl(dialog.get(), KString("Gain"));
    field->SetMinimalClientSize(KSize{80, 30});
    KLabel* label = dialog->AddLabelFor(KTextLabel(KString("Gain"), 24), field);
    EXPECT_TRUE(label->GetName() == KString("GainLabel"));
    EXPECT_EQ(content->CellOf(label), (KPoint{0, 0}));
    EXPECT_EQ(content->CellOf(field), (KPoint{1, 0}));
    KButton* ok = nullptr;
    KButton* cancel = dialog->AddOkCancelButtons(0, &ok, KTextLabel(), KTextLabel(KString("Discard"), 24));
    ASSERT_NE(ok, nullptr);
    EXPECT_EQ(dialog->Layouts().front(), ok->GetOwningLayout());
    EXPECT_EQ(dialog->Layouts().back(), content);
    EXPECT_EQ(ok->GetModalValue(), 1);
    EXPECT_EQ(cancel->GetModalValue(), 2);
    EXPECT_TRUE(ok->IsDefault());
    EXPECT_FALSE(cancel->IsDefault());
    EXPECT_TRUE(ok->GetCaption() == KString("Ok"));
    EXPECT_TRUE(cancel->GetCaption() == KString("Discard"));
    ok->SetMinimalClientSize(KSize{60, 24});
    cancel->SetMinimalClientSize(KSize{60, 24});
    dialog->SetStateBit(10, 0, false);
    dialog->CreateWindow(nullptr, KString("D"), false, KPoint{50, 50}, KSize{300, 200}, false);
    dialog->ShowWindow();
    const int32_t bottom = dialog->GetHeight() - 1;
    EXPECT_EQ(ok->GetWindowPosition().y + ok->GetHeight() - 1, bottom);
    EXPECT_LT(field->GetWindowPosition().y + field->GetHeight() - 1, ok->GetWindowPosition().y);
    // The label follows the control it was made for.
    field->SetVisible(false);
    EXPECT_FALSE(label->IsVisible());
    // Neither button is default with any other value.
    auto other = std::make_unique<KControl>(rig.module->GetRoot(), KString("O"));
    KButton* okOther = nullptr;
    KButton* cancelOther = other->AddOkCancelButtons(5, &okOther, KTextLabel(), KTextLabel());
    EXPECT_FALSE(okOther->IsDefault());
    EXPECT_FALSE(cancelOther->IsDefault());
}

TEST(KControlLayout, ALinearRowFillsTheRectAndSharesTheSpareWidthByRatio) {
    HeadlessWindowRig rig;
    KControl owner(rig.module->GetRoot(), KString("Owner"));
    struct Item {
        KSize minimal;
        int32_t ratio;
        int32_t x, width;  // placed in a row of 200 x 50
    };
    const Item items[] = {{{20, 10}, 100, 0, 48}, {{30, 40}, 300, 48, 114}, {{10, 5}, 100, 162, 38}};
    for (const bool horizontal : {true, false}) {
        auto* layout = new KLinearLayout(&owner, horizontal);
        std::vector<KControl*> controls;
        for (const Item& item : items) {
            auto* c = new KControl(&owner, KString("C"));
            c->SetMinimalSize(horizontal ? item.minimal.width : item.minimal.height,
                              horizontal ? item.minimal.height : item.minimal.width);
            c->SetLayoutRatio(horizontal ? KPoint{item.ratio, 100} : KPoint{100, item.ratio});
            layout->AddControl(c);
            controls.push_back(c);
        }
        KLayoutMeasure measure;
        layout->Measure(&owner, measure);
        EXPECT_EQ(measure.clientMinimum, horizontal ? (KSize{60, 40}) : (KSize{40, 60}));
        KRect rect = horizontal ? KRect{0, 0, 199, 49} : KRect{0, 0, 49, 199};
        layout->Place(rect, &owner);
        for (size_t i = 0; i < controls.size(); ++i) {
            const KPoint at = controls[i]->GetPosition();
            EXPECT_EQ(horizontal ? at.x : at.y, items[i].x) << i;
            EXPECT_EQ(horizontal ? at.y : at.x, 0) << i;
            EXPECT_EQ(horizontal ? controls[i]->GetWidth() : controls[i]->GetHeight(), items[i].width) << i;
            EXPECT_EQ(horizontal ? controls[i]->GetHeight() : controls[i]->GetWidth(), 50) << i;
        }
        owner.DeleteChildren(0);
        owner.DeleteLayouts();
    }
}

// The style's smallest size of a control type bounds the measure: a button
// without a caption on the built-in look is as large as a button may be
// least, not the size of its empty content.
TEST(KControlLayout, TheStylesMinimalSizeOfAControlTypeBoundsTheMeasure) {
    HeadlessWindowRig rig;
    KControl window(rig.module->GetRoot(), KString("W"));
    auto* button = new KButton(&window, KString("Empty"), KTextLabel());
    KStyleInterface* style = button->GetWindowStyle();
    ASSERT_NE(style, nullptr);
    const KSize least = style->GetMinimalSize(button);
    ASSERT_GT(least.width, 0);
    ASSERT_GT(least.height, 0);
    button->UpdateMinimalSize();
    EXPECT_GE(button->GetMinimalWidth(), least.width);
    EXPECT_GE(button->GetMinimalHeight(), least.height);
    EXPECT_GE(button->GetMinimalWidth(), 24);
    EXPECT_GE(button->GetMinimalHeight(), 20);
}
