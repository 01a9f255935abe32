// The smaller standard widgets: tab sets, grid splitters, switchers,
// trackers, panels, colour boxes, the on-screen keyboard and the combo edit;
// and every description name built and torn down many times.
#include "core/events/KEventQueue.h"
#include "gui/controls/KStyleInterface.h"
#include "gui/controls/containers/KPanel.h"
#include "gui/controls/containers/KSplitter.h"
#include "gui/controls/containers/KTabSet.h"
#include "gui/controls/edits/KComboEdit.h"
#include "gui/controls/edits/KOnScreenKeyboard.h"
#include "gui/controls/menus/KPopupMenu.h"
#include "gui/controls/pickers/KColorButton.h"
#include "gui/controls/pickers/KColorEditor.h"
#include "gui/controls/pickers/KVectorEditor.h"
#include "gui/controls/standard/KColorBox.h"
#include "gui/controls/standard/KStatic.h"
#include "gui/controls/values/KSwitcher.h"
#include "gui/controls/values/KTracker.h"
#include "gui/controls/values/KValueControl.h"
#include "gui/description/KGuiTypeRegistry.h"
#include "io/xml/KXmlNode.h"
#include "platform/window/NativeMessages.h"
#include "plugin/values/numbers/KValueDouble.h"
#include "plugin/values/numbers/KValueList.h"
#include "support/FontTestHome.h"
#include "support/OwnerWindowRig.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Whether the value menu responder chooses a row or cancels.
bool chooseValueRow = false;

struct WidgetCounter : KEventReceiver {
    void On(const KControlEventArgs&) { ++count; }
    int32_t count = 0;
};

KInputEvent WidgetMouse(int32_t code, int32_t x, int32_t y) {
    KInputEvent event{};
    event.code = code;
    event.x = x;
    event.y = y;
    return event;
}

}  // namespace

TEST(StandardWidgets, ATabSetShowsOnlyTheSelectedPageAndClicksSelect) {
    KControl window(nullptr, KString("Window"));
    auto* tabs = new KTabSet(&window, KString("Tabs"));
    auto* first = new KControl(&window, KString("First"));
    auto* second = new KControl(&window, KString("Second"));
    tabs->AddTab(KTextLabel(KString("One")), first);
    tabs->AddTab(KTextLabel(KString("Two")), second);
    tabs->SetSize(200, 100);
    tabs->UpdateRectangles();
    EXPECT_EQ(tabs->GetSelectedTab(), 0);
    EXPECT_TRUE(first->IsVisible());
    EXPECT_FALSE(second->IsVisible());
    EXPECT_EQ(tabs->GetTabRect(1), (KRect{100, 0, 199, 23}));
    WidgetCounter selects;
    tabs->SelectEvent.AddHandler(&selects, &WidgetCounter::On);
    KInputEvent click = WidgetMouse(kInputLeftDown, 150, 10);
    EXPECT_EQ(tabs->OnEvent(click), 1);
    GetMainEventQueue().ExecutePendingEvents();
    EXPECT_EQ(tabs->GetSelectedTab(), 1);
    EXPECT_FALSE(first->IsVisible());
    EXPECT_TRUE(second->IsVisible());
    EXPECT_EQ(selects.count, 1);
    tabs->SetSelectedTab(5, true);
    EXPECT_EQ(tabs->GetSelectedTab(), 1);
    EXPECT_EQ(tabs->GetResizableFlags(), 3);
    KTabSet fixed(nullptr, KString("Fixed"), KTabSet::kFixedSize);
    EXPECT_EQ(fixed.GetResizableFlags(), 0);
}

TEST(StandardWidgets, ASplitterPlacesItsCellsByFixedAndSharedSizes) {
    KSplitter grid(nullptr, KString("Grid"));
    grid.SetGridSize(3, 2);
    grid.SetColumnWidth(0, 40);
    grid.SetRowHeight(1, 30);
    auto* cell = new KControl(&grid, KString("Cell"));
    grid.SetCell(cell, 2, 1);
    grid.SetCell(cell, 3, 0);  // outside: ignored
    grid.SetSize(141, 100);
    grid.UpdateRectangles();
    EXPECT_EQ(grid.GetCellRect(0, 0), (KRect{0, 0, 39, 69}));
    EXPECT_EQ(grid.GetCellRect(1, 0), (KRect{40, 0, 89, 69}));
    EXPECT_EQ(grid.GetCellRect(2, 1), (KRect{90, 70, 140, 99}));
    EXPECT_EQ(grid.GetCell(2, 1), cell);
    EXPECT_EQ(cell->GetPosition(), (KPoint{90, 70}));
    grid.SetGridSize(2, 2);  // the cell's column is gone
    EXPECT_EQ(grid.GetCell(1, 1), nullptr);
}

TEST(StandardWidgets, SwitchersStepRoundTheirEntriesAndTrackersFollowThePointer) {
    const char* const names[] = {"A", "B", "C"};
    KValueList list(names, 3);
    KSwitcher switcher(nullptr, KString("Switch"), &list, 1, 1);
    KInputEvent left = WidgetMouse(kInputLeftDown, 0, 0), right = WidgetMouse(kInputRightDown, 0, 0);
    switcher.OnEvent(left);
    EXPECT_EQ(switcher.GetIndex(), 1);
    switcher.OnEvent(left);
    switcher.OnEvent(left);
    EXPECT_EQ(switcher.GetIndex(), 0);
    switcher.OnEvent(right);
    EXPECT_EQ(switcher.GetIndex(), 2);

    // The value menu lists the entries; the chosen one is set, and Esc
    // leaves the value alone.
    {
        OwnerWindowRig rig;
        KSwitcher shown(rig.owner.get(), KString("Shown"), &list, 1, 1);
        static OwnerWindowRig* typing = nullptr;
        typing = &rig;
        const KPopupMenu::Responder previous = KPopupMenu::SetResponder([](KPopupMenu& menu) {
            using namespace platform::native;
            const bool listed =
                menu.GetCount() == 3 && menu.GetModel().GetItem(1)->GetLabel().GetText().Find(KString("<b>B</b>")) >= 0;
            if (listed && chooseValueRow)
                typing->Type(&menu, {VK_DOWN, VK_DOWN, VK_RETURN});
            else
                typing->Type(&menu, {VK_ESCAPE});
        });
        chooseValueRow = true;
        EXPECT_TRUE(shown.ShowValueMenu());
        EXPECT_EQ(shown.GetIndex(), 1);
        chooseValueRow = false;
        EXPECT_FALSE(shown.ShowValueMenu());
        EXPECT_EQ(shown.GetIndex(), 1);
        KPopupMenu::SetResponder(previous);
    }

    KValueDouble value(0.0, 0.0, 1.0);
    KTracker tracker(nullptr, KString("Track"), &value, 0);
    tracker.SetSize(101, 10);
    tracker.UpdateRectangles();
    KInputEvent down = WidgetMouse(kInputLeftDown, 25, 5), move = WidgetMouse(kInputMouseMove, 150, 5);
    tracker.OnEvent(down);
    EXPECT_DOUBLE_EQ(value.Get(), 0.25);
    tracker.OnEvent(move);
    EXPECT_DOUBLE_EQ(value.Get(), 1.0);
    KVerticalTracker vertical(nullptr, KString("VTrack"), &value, 0);
    vertical.SetSize(10, 51);
    vertical.UpdateRectangles();
    EXPECT_DOUBLE_EQ(vertical.ValueAt(KPoint{5, 40}), 0.2);
}

TEST(StandardWidgets, PanelsReportTheirChildrenAndColourBoxesFallBackToTheStyle) {
    KPanel panel(nullptr, KString("Panel"), true);
    EXPECT_EQ(panel.GetControlType(), kControlTypePanel);
    EXPECT_FALSE(panel.IsTabStop());
    EXPECT_EQ(KPanel(nullptr, KString("Bare"), false).GetControlType(), kControlTypeEmpty);
    auto* edit = new KEditControl(&panel, KString("Edit"), KString(), 0);
    panel.WatchChildren();
    panel.WatchChildren();  // once per child
    WidgetCounter changes;
    panel.ChangeEvent.AddHandler(&changes, &WidgetCounter::On);
    edit->SetText(KString("x"), true);
    GetMainEventQueue().ExecutePendingEvents();
    GetMainEventQueue().ExecutePendingEvents();
    EXPECT_EQ(changes.count, 1);

    KColorBox box(nullptr, KString("Box"), 0xFF102030u);
    EXPECT_EQ(box.GetShownColour(), 0xFF102030u);
    EXPECT_TRUE(box.IsMouseTransparent());
    box.SetClickable(true);
    EXPECT_FALSE(box.IsMouseTransparent());
    KControl holder(nullptr, KString("Holder"));
    auto* inner = new KColorBox(&holder, KString("Inner"), 0xFF102030u);
    KCursorImage* cursor = nullptr;
    EXPECT_EQ(inner->GetCursorAt(KPoint{1, 1}, cursor), 0);
    inner->SetClickable(true);
    EXPECT_EQ(inner->GetCursorAt(KPoint{1, 1}, cursor), 4);  // the hand
    box.SetColour(0x00102030u);
    EXPECT_EQ(box.GetShownColour(), box.GetWindowStyle()->GetColor(1, &box, box.GetPaintState()).argb);
}

TEST(StandardWidgets, TheKeyboardTypesWhatItsEditorAcceptsAndTheComboTakesItems) {
    KEditControl edit(nullptr, KString("Edit"), KString(), 0);
    edit.SetInputFilter(KEditControl::kIntegerText);
    KOnScreenKeyboard keyboard(nullptr, KString("Keyboard"), &edit, KEditControl::kIntegerText, false);
    EXPECT_TRUE(keyboard.PressKey(u'4'));
    EXPECT_TRUE(keyboard.PressKey(u'2'));
    EXPECT_FALSE(keyboard.PressKey(u'x'));
    EXPECT_TRUE(keyboard.PressKey(u'\b'));
    EXPECT_TRUE(edit.GetText() == "4");
    EXPECT_EQ(edit.GetKeyboard(), &keyboard);
    {
        // Whichever goes first, the other forgets it.
        auto* field = new KEditControl(nullptr, KString("Field"), KString(), 0);
        KOnScreenKeyboard other(nullptr, KString("Keyboard"), field, KEditControl::kAnyText, false);
        delete field;
        EXPECT_EQ(other.GetEditor(), nullptr);
        EXPECT_FALSE(other.PressKey(u'1'));
    }
    {
        KEditControl field(nullptr, KString("Field"), KString(), 0);
        { KOnScreenKeyboard shortLived(nullptr, KString("Keyboard"), &field, KEditControl::kAnyText, false); }
        EXPECT_EQ(field.GetKeyboard(), nullptr);
    }

    KComboEdit combo(nullptr, KString("Combo"), KString(), 0);
    combo.AddItem(KString("Low"));
    combo.AddItem(KString("high"));
    EXPECT_TRUE(combo.ChooseItem(1));
    EXPECT_FALSE(combo.ChooseItem(2));
    EXPECT_TRUE(combo.GetText() == "high");
    EXPECT_EQ(combo.FindItem(KString("High")), -1);
    EXPECT_EQ(combo.FindItem(KString("Low")), 0);
}

TEST(StandardWidgets, DescriptionsGiveStaticsTheirLabelAndValueControlsTheirOwnValue) {
    KControl window(nullptr, KString("Window"));
    const KGuiTypeRegistry& registry = GetGuiTypeRegistry();
    KXmlNode text(KString("static"));
    KVariant hello;
    hello.SetText(KString("Hello"));
    text.SetAttribute(KXmlName("text"), hello);
    registry.FindElement(KString("static"))->Create(&window, text, false);
    ASSERT_EQ(window.ChildCount(), 1);
    auto* label = dynamic_cast<KStatic*>(window.Child(0));
    ASSERT_NE(label, nullptr);
    EXPECT_TRUE(label->GetCaptionLabel().GetText() == "Hello");

    KXmlNode button(KString("valuebutton"));
    KXmlNode* value = button.AddSubItem(KString("value"));
    KVariant v;
    v.SetText(KString("stepdouble"));
    value->SetAttribute(KXmlName("type"), v);
    v.SetText(KString("0.25"));
    value->SetAttribute(KXmlName("step"), v);
    registry.FindElement(KString("valuebutton"))->Create(&window, button, false);
    auto* control = dynamic_cast<KValueButton*>(window.Child(1));
    ASSERT_NE(control, nullptr);
    ASSERT_NE(control->GetValue(), nullptr);
    control->EditOnce(0.6);
    EXPECT_DOUBLE_EQ(control->GetValue()->GetNormalized(), 0.5);
}

// A static text takes the room of its label in the window's style; a label
// that may wrap and is wider than the static's minimal width wraps to it.
TEST(StandardWidgets, StaticsAndButtonsTakeTheRoomOfTheirLabels) {
    FontTestHome fonts;
    OwnerWindowRig rig;
    const KString words("Several words that fit on one line");
    auto size = [](KControl* control) {
        KSize s;
        control->GetContentSize(s);
        return s;
    };
    const KSize line = size(new KStatic(rig.owner.get(), KString("line"), KTextLabel(words, 24), 0));
    EXPECT_GT(line.width, 100);
    EXPECT_GT(line.height, 0);
    auto* narrow = new KStatic(rig.owner.get(), KString("narrow"), KTextLabel(words, 24), 0);
    narrow->SetMinimalClientSize(KSize{60, 0});
    EXPECT_EQ(size(narrow).width, line.width) << "a single-line label does not wrap";
    auto* wrapping = new KStatic(rig.owner.get(), KString("wrapping"), KTextLabel(words, 8), 0);
    wrapping->SetMinimalClientSize(KSize{60, 0});
    const KSize wrapped = size(wrapping);
    EXPECT_LT(wrapped.width, line.width);
    EXPECT_GE(wrapped.height, 3 * line.height);
    const KSize button = size(new KButton(rig.owner.get(), KString("ok"), KTextLabel(KString("Ok"), 24)));
    EXPECT_GT(button.width, 0);
    EXPECT_EQ(button.height, line.height);
    EXPECT_EQ(size(new KButton(rig.owner.get(), KString("none"), KTextLabel())).width, 0);
}

// The colour and vector pickers come from descriptions with their properties read.
TEST(StandardWidgets, DescriptionsBuildThePickers) {
    KControl window(nullptr, KString("Window"));
    const KGuiTypeRegistry& registry = GetGuiTypeRegistry();
    auto build = [&](const char* element, const char* key, const char* value) {
        KXmlNode node(KString::FromLatin1(element));
        if (key) {
            KVariant v;
            v.SetText(KString::FromLatin1(value));
            node.SetAttribute(KXmlName(KString::FromLatin1(key)), v);
        }
        registry.FindElement(KString::FromLatin1(element))->Create(&window, node, false);
        return window.Child(window.ChildCount() - 1);
    };
    auto* plain = dynamic_cast<KColorSelectButton*>(build("colorselectbutton", nullptr, nullptr));
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->GetColour(), 0xFFFFFFFFu);
    auto* red = dynamic_cast<KColorSelectButton*>(build("colorselectbutton", "color", "FF000080"));
    ASSERT_NE(red, nullptr);
    EXPECT_EQ(red->GetColour(), 0x80FF0000u);
    auto* editor = dynamic_cast<KColorEditor*>(build("coloreditor", "color", "00FF00FF"));
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->GetColor(), 0xFF00FF00u);
    auto* vector = dynamic_cast<KVectorEditor*>(build("vector2deditor", "value", "3;0"));
    ASSERT_NE(vector, nullptr);
    EXPECT_DOUBLE_EQ(vector->GetVector().x, 1.0);
    EXPECT_DOUBLE_EQ(vector->GetVector().y, 0.0);
}

TEST(StandardWidgets, EveryDescriptionNameIsBuiltAndTornDownAHundredTimes) {
    const KGuiTypeRegistry& registry = GetGuiTypeRegistry();
    int32_t built = 0;
    for (int32_t round = 0; round < 100; ++round) {
        auto window = std::make_unique<KControl>(nullptr, KString("Window"));
        for (int32_t b = 0; b < KGuiTypeRegistry::kElementBuckets; ++b)
            for (const auto& factory : registry.ElementBucket(b)) {
                KXmlNode node(factory->GetName());
                factory->Create(window.get(), node, true);
                ++built;
            }
        window.reset();
    }
    EXPECT_EQ(built, 100 * registry.ElementCount());
}
