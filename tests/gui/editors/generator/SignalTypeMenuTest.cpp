// The signal type menu: its rows and icons, the icon cache across openings,
// the Ctrl gesture that resets the phase, and choices in and out of range.
#include "gui/controls/lists/KListItem.h"
#include "gui/controls/menus/KPopupMenu.h"
#include "gui/editors/generator/KSignalTypeMenu.h"
#include "modulation/generator/KSignalGenerator.h"
#include "modulation/generator/WaveformTables.h"
#include "support/HeadlessWindowRig.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct MenuRig : KEventReceiver {
    HeadlessWindowRig rig;
    KControl editor{rig.module->GetRoot(), KString("SignalGenerator")};
    KSignalGenerator generator;
    int32_t changes = 0;
    int32_t changePaths = 0;
    KSignalTypeMenu menu{editor, generator, [this] { ++changePaths; }};
    ~MenuRig() override { editor.ChangeEvent.RemoveReceiver(this); }

    MenuRig() { editor.ChangeEvent.AddHandler(this, &MenuRig::OnChange); }
    int32_t OnChange(const KControlEventArgs&) { return ++changes; }
};

TEST(SignalTypeMenu, RowsNameAndShowEveryWaveform) {
    MenuRig r;
    r.menu.ShowSignalTypeMenu(0);
    KPopupMenu* menu = r.menu.GetMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->GetName().ToUtf8(), "SignalTypeMenu");
    EXPECT_EQ(menu->GetColumnCount(), 4);
    KListItemModel* rows = menu->GetItemModel();
    ASSERT_EQ(rows->GetCount(), 16);
    const char* names[] = {"Exponential", "Triangle",  "Sine power 8",   "Sine power 4", "Sine square",
                           "Sine",        "Harmonics", "More harmonics", "Disharmonics", "Sine square root",
                           "Sine 4-root", "Rectangle", "Rect-saw",       "Saw",          "Noise",
                           "Mess"};
    for (int32_t i = 0; i < 16; ++i) {
        KListItem* row = rows->Row(i);
        EXPECT_EQ(row->GetValue(), i);
        const KTextLabelData* label = row->GetLabel().Data();
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->text.ToUtf8(), names[i]);
        EXPECT_EQ(label->imageBitmap, &r.menu.Icon(i)) << i;
        EXPECT_FALSE(r.menu.Icon(i).IsEmpty()) << i;
    }
    EXPECT_EQ(r.changes, 0);
}

TEST(SignalTypeMenu, TheSecondOpeningReusesTheIcons) {
    MenuRig r;
    r.menu.ShowSignalTypeMenu(0);
    KBitmap& icon = const_cast<KBitmap&>(r.menu.Icon(3));
    const KColor marked = KColor(0x12345678u);
    icon.PixelAt(0, 0) = marked;
    r.menu.ShowSignalTypeMenu(0);
    EXPECT_NE(r.menu.GetMenu(), nullptr);
    EXPECT_EQ(&r.menu.Icon(3), &icon);
    EXPECT_EQ(icon.PixelAt(0, 0).argb, marked.argb);  // not drawn again
}

TEST(SignalTypeMenu, IconGeometryWithoutAStyle) {
    GetWaveformNames();
    KBitmap icon;
    KSignalTypeMenu::DrawIcon(icon, nullptr, nullptr, GetWaveformTable(11));
    EXPECT_EQ(icon.Width(), 61);
    EXPECT_EQ(icon.Height(), 41);
    // The rectangle's first half lies amplitude 20 above the centre row 20:
    // its fill covers rows 0 to 20, and nothing lies below the centre there.
    const int32_t x = 10;
    EXPECT_NE(icon.PixelAt(x, 0).argb, icon.PixelAt(x, 40).argb);
    EXPECT_EQ(icon.PixelAt(x, 30).argb, icon.PixelAt(x, 40).argb);
}

TEST(SignalTypeMenu, CtrlResetsThePhaseAndOpensNothing) {
    MenuRig r;
    r.generator.EditSettings().phase = 0.4;
    r.menu.ShowSignalTypeMenu(KSignalTypeMenu::kModifierCtrl);
    EXPECT_EQ(r.menu.GetMenu(), nullptr);
    EXPECT_EQ(r.generator.EditSettings().phase, 0.0);
    EXPECT_EQ(r.changePaths, 1);
    EXPECT_EQ(r.changes, 1);
}

TEST(SignalTypeMenu, ChoicesSetTheMainShapeExactly) {
    struct Case {
        int64_t value;
        double shape;
        int32_t changes;
    };
    const Case cases[] = {{11, 11.0, 1}, {0, 0.0, 1}, {15, 15.0, 1}, {-1, 5.3, 0}, {100, 5.3, 0}, {-100, 5.3, 0}};
    for (const Case& c : cases) {
        MenuRig r;
        r.generator.EditSettings().value = 5.3;
        r.menu.OnSignalTypeSelected(c.value);
        EXPECT_EQ(r.generator.EditSettings().value, c.shape) << c.value;
        EXPECT_EQ(r.changes, c.changes) << c.value;
        EXPECT_EQ(r.changePaths, c.changes) << c.value;
    }
}

TEST(SignalTypeMenu, ARowChosenInTheMenuReachesTheGenerator) {
    MenuRig r;
    r.generator.EditSettings().value = 5.3;
    r.menu.ShowSignalTypeMenu(0);
    KListItem* row = r.menu.GetMenu()->GetItemModel()->Row(11);
    const KListItemEventArgs args{nullptr, row, nullptr};
    row->SelectEvent.ExecuteImmediately(&args);
    EXPECT_EQ(r.generator.EditSettings().value, 11.0);
    EXPECT_EQ(WaveformValueText(r.generator.EditSettings().value).ToUtf8(), "Rectangle");
}

// Without a change path of its own the generator is brought up to date at once.
TEST(SignalTypeMenu, WithoutAChangePathTheGeneratorUpdates) {
    HeadlessWindowRig rig;
    KControl editor(rig.module->GetRoot(), KString("SignalGenerator"));
    KSignalGenerator generator;
    generator.Update();
    KSignalTypeMenu menu(editor, generator);
    menu.OnSignalTypeSelected(11);
    EXPECT_EQ(generator.RenderSettings().value, 11.0);
    EXPECT_FLOAT_EQ(generator.TableData()[100], generator.TableData()[200]);
}

}  // namespace
