// The colour editor with the preset editor layer linked: its own preset
// bar and clipboard buttons, and a colour that goes out through Copy or a
// saved preset and comes back in another editor.
#include "gui/controls/pickers/KColorButton.h"
#include "gui/controls/pickers/KColorEditor.h"
#include "gui/drawing/bitmaps/KBitmap.h"
#include "gui/drawing/labels/KTextLabel.h"
#include "gui/drawing/software/KDrawerToKBitmap.h"
#include "gui/presets/KPresetManagerEditor.h"
#include "gui/presets/browser/KPresetWindow.h"
#include "gui/style/elements/KCaptionButtonBar.h"
#include "support/ControlTreePicture.h"
#include "support/OwnerWindowRig.h"
#include "support/PictureCompare.h"
#include "support/ScriptedModals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

struct ChangeCounter : KEventReceiver {
    int n = 0;
    void On(const KControlEventArgs&) { ++n; }
};

// Paints the control and its visible descendants, each at its place in the
// window, onto the picture.
void PaintTree(KBitmap& picture, KControl& control, KPoint origin) {
    if (!control.IsVisible()) return;
    const KSize size = control.GetEffectiveSize();
    const KPoint inWindow = control.IsTopLevel() ? KPoint{} : control.GetOriginInWindow();
    const KPoint at{origin.x + inWindow.x, origin.y + inWindow.y};
    if (control.GetControlType() != 0 && size.width > 0 && size.height > 0) {
        KBitmap piece(size);
        KRect from{0, 0, size.width - 1, size.height - 1};
        piece.CopyRect(from, picture, at);
        {
            KDrawerToKBitmap drawer(&piece, control.GetWindowStyle(), &control, control.GetPaintState());
            drawer.SetClipRect(KRect{0, 0, size.width - 1, size.height - 1});
            if (control.Paint(drawer)) control.PaintContent(drawer);
        }
        KRect to{at.x, at.y, at.x + size.width - 1, at.y + size.height - 1};
        picture.CopyRect(to, piece, KPoint{0, 0});
    }
    for (int32_t i = 0; i < control.ChildCount(); ++i) PaintTree(picture, *control.Child(i), origin);
}

struct ColourPresets : ::testing::Test {
    ColourPresets() : user(rig) {}

    static KCaptionMenuItem* Item(KColorEditor& editor, const char* name) {
        // The editor's own "Random" item is a plain entry: the preset bar's
        // caption item of that name is the one looked for.
        for (const auto& item : editor.AttachedItems())
            if (item->name.ToUtf8() == name)
                if (auto* caption = dynamic_cast<KCaptionMenuItem*>(item.get())) return caption;
        return nullptr;
    }
    static void Click(KColorEditor& editor, const char* name) {
        KCaptionMenuItem* item = Item(editor, name);
        ASSERT_NE(item, nullptr) << name;
        KControlEventArgs args{nullptr, &editor};
        item->ActivateEvent.ExecuteImmediately(&args);
    }

    OwnerWindowRig rig;
    ScriptedModals user;
};

// The presets menu as it opened, painted before the script closes it.
struct MenuPicture {
    static inline KBitmap* picture = nullptr;
    static inline KPopupMenu::Responder script = nullptr;
    static void Take(KPopupMenu& menu) {
        // Shown as the modal run shows it, which lays its rows out.
        menu.ShowWindow();
        *picture = testsupport::PaintControlTreePicture(menu);
        script(menu);
    }
    explicit MenuPicture(KBitmap& into) {
        picture = &into;
        script = KPopupMenu::SetResponder(&Take);
    }
    ~MenuPicture() { KPopupMenu::SetResponder(script); }
};

}  // namespace

TEST_F(ColourPresets, TheEditorCarriesThePresetBarAndTheClipboardButtons) {
    // The layer installed the hook when the program started.
    ASSERT_NE(KColorEditor::presetItems, nullptr);
    KColorEditor editor(rig.owner.get(), KString("ColorEditor"));
    std::vector<std::string> names;
    for (const auto& item : editor.AttachedItems()) names.push_back(item->name.ToUtf8());
    for (const char* name : {"Presets", "Previous", "Next", "Random", "Copy", "Paste"})
        EXPECT_NE(std::find(names.begin(), names.end(), name), names.end()) << name;
    EXPECT_EQ(KPresetManagerEditor::Of(editor.Presets()).presetsButton, Item(editor, "Presets"));
}

TEST_F(ColourPresets, AColourGoesThroughTheClipboardAndASavedPresetIntoAnotherEditor) {
    KColorEditor source(rig.owner.get(), KString("ColorEditor"));
    KColorEditor target(rig.owner.get(), KString("ColorEditor"));
    ChangeCounter changes;
    target.ChangeEvent.AddHandler(&changes, &ChangeCounter::On);
    source.SetColor(KBoundValue<uint32_t>(0x80C08040u), true, true);
    Click(source, "Copy");
    Click(target, "Paste");
    EXPECT_EQ(target.GetColor(), 0x80C08040u);
    EXPECT_EQ(changes.n, 1);

    // A preset saved from one editor (both share the colour presets) steps
    // into the other by its Next button.
    source.SetColor(KBoundValue<uint32_t>(0xFF102030u), true, true);
    ASSERT_TRUE(source.Presets().CreatePreset(KString("Deep")));
    Click(target, "Next");
    EXPECT_EQ(target.GetColor(), 0xFF102030u);
    EXPECT_EQ(changes.n, 2);
    EXPECT_TRUE(user.boxes.empty());
}

TEST_F(ColourPresets, TheDialogShowsThePresetButtonsInItsCaptionBar) {
    KColorEditor editor(rig.module->GetRoot(), KString("ColorEditor"));
    KColorSelectButton::PrepareDialog(editor, nullptr);
    editor.ShowWindow();
    rig.Pump();
    editor.SetColor(KBoundValue<uint32_t>(0xFF3080C0u), true, true);
    const KSize size = editor.GetEffectiveSize();
    KBitmap picture(size);
    picture.Fill(KColor(0xFF000000u));
    PaintTree(picture, editor, KPoint{});
    vexholt_test::ExpectMatchesPicture(picture, "presets_colour_dialog");
}

TEST_F(ColourPresets, APresetIsListedInTheMenuByASwatchOfItsColour) {
    KColorEditor editor(rig.owner.get(), KString("ColorEditor"));
    for (const uint32_t colour : {0xFFC03020u, 0x802060C0u}) {
        editor.SetColor(KBoundValue<uint32_t>(colour), true, false);
        ASSERT_TRUE(editor.Presets().CreatePreset(KString("Saved")));
    }
    // Each entry is a 48 x 24 swatch of the preset's colour (the built-in
    // style's units are pixels), alpha and all, and no text.
    std::vector<KTextLabel> entries;
    editor.Presets().AddMenuPresets(&editor, entries, 100);
    ASSERT_EQ(entries.size(), 2u);
    const uint32_t expected[] = {0xFFC03020u, 0x802060C0u};
    for (size_t i = 0; i < entries.size(); ++i) {
        const KTextLabelData* data = entries[i].Data();
        ASSERT_NE(data, nullptr);
        EXPECT_TRUE(data->text.IsEmpty());
        const auto* swatch = dynamic_cast<const KBitmap*>(data->imageBitmap);
        ASSERT_NE(swatch, nullptr);
        EXPECT_EQ(swatch->Width(), 48);
        EXPECT_EQ(swatch->Height(), 24);
        for (const KPoint p : {KPoint{0, 0}, KPoint{47, 23}}) EXPECT_EQ(swatch->Row(p.y)[p.x].argb, expected[i]);
    }
    // A copy of a label holds a swatch of its own.
    KTextLabel copy = entries[0];
    copy.Edit();
    EXPECT_NE(copy.Data()->imageBitmap, entries[0].Data()->imageBitmap);
    EXPECT_EQ(dynamic_cast<const KBitmap*>(copy.Data()->imageBitmap)->Row(5)[5].argb, expected[0]);

    KBitmap picture(KSize{1, 1});
    {
        MenuPicture painter(picture);
        user.ChooseInMenu(ScriptedModals::kEscape);
        EXPECT_EQ(editor.Presets().ShowPresetsMenu(&editor, false), 0);
    }
    ASSERT_EQ(user.menus.size(), 1u);
    ASSERT_EQ(user.menus[0].size(), 4u);
    vexholt_test::ExpectMatchesPicture(picture, "presets_colour_menu");

    // The preset window lists them by the same swatches.
    KPresetWindow window(editor.Presets(), &editor);
    ASSERT_EQ(window.List()->GetItemModel()->GetCount(), 2);
    for (int32_t i = 0; i < 2; ++i) {
        const KTextLabel label = window.List()->Row(i)->GetLabel();
        const KTextLabelData* data = label.Data();
        ASSERT_NE(data, nullptr);
        const auto* swatch = dynamic_cast<const KBitmap*>(data->imageBitmap);
        ASSERT_NE(swatch, nullptr);
        EXPECT_EQ(swatch->Row(0)[0].argb, expected[i]);
    }
}
