// The colour dialog of a colour select button on the headless window layer:
// the button follows the editor while it is open and Cancel puts its colour
// back; and the dialog's picture, laid out and painted by the software
// drawer.
#include "core/events/KEventQueue.h"
#include "gui/controls/KStyleInterface.h"
#include "gui/controls/edits/KEditControl.h"
#include "gui/controls/pickers/KColorButton.h"
#include "gui/controls/pickers/KColorEditor.h"
#include "gui/drawing/bitmaps/KBitmap.h"
#include "gui/drawing/software/KDrawerToKBitmap.h"
#include "support/HeadlessWindowRig.h"
#include "support/PictureCompare.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace colour_dialog_test {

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

}  // namespace colour_dialog_test

using namespace colour_dialog_test;

TEST(ColourDialog, Picture) {
    HeadlessWindowRig rig;
    KColorEditor editor(rig.module->GetRoot(), KString("ColorEditor"));
    KColorSelectButton::PrepareDialog(editor, nullptr);
    editor.ShowWindow();
    rig.Pump();
    editor.SetColor(KBoundValue<uint32_t>(0xFF3080C0u), true, true);
    editor.SetColor(KBoundValue<uint32_t>(0xC0D04020u), true, false);
    const KSize size = editor.GetEffectiveSize();
    ASSERT_GT(size.width, 312);
    ASSERT_GT(size.height, 256);
    KBitmap picture(size);
    picture.Fill(KColor(0xFF000000u));
    PaintTree(picture, editor, KPoint{});
    vexholt_test::ExpectMatchesPicture(picture, "controls_colour_dialog");
}

namespace colour_dialog_test {

// Edits the open dialog from inside its modal run, then ends it.
struct DialogScript : KEventReceiver {
    KColorSelectButton* button = nullptr;
    int32_t end = 2;
    uint32_t followed = 0;
    bool ran = false;
    void Run(const KControlEventArgs&) {
        KColorEditor* editor = button->GetOpenEditor();
        if (editor == nullptr) return;
        ran = true;
        editor->HexField().SetText(KString("00FF0080"));
        KControlEventArgs enter{nullptr, &editor->HexField()};
        editor->HexField().CommitEvent.ExecuteImmediately(&enter);
        followed = button->GetColour();
        editor->EndModal(end);
    }
    KEvent<KControlEventArgs> start;
};

}  // namespace colour_dialog_test

TEST(ColourDialog, TheButtonFollowsTheEditorAndCancelPutsItsColourBack) {
    struct Case {
        int32_t end;
        uint32_t after;
    };
    const Case cases[] = {{2, 0xFF3080C0u}, {1, 0x8000FF00u}};
    for (const Case& c : cases) {
        HeadlessWindowRig rig;
        RecordingControl* window = rig.MakeWindow();
        ASSERT_NE(window, nullptr);
        uint32_t held = 0xFF3080C0u;
        auto* button = new KColorSelectButton(window, KString("b"), KBoundValue<uint32_t>::To(&held));
        DialogScript script;
        script.button = button;
        script.end = c.end;
        script.start.AddHandler(&script, &DialogScript::Run);
        KControlEventArgs args{nullptr, button};
        script.start.Post(&GetMainEventQueue(), args);
        const int32_t result = button->RunDialog();
        ASSERT_TRUE(script.ran);
        EXPECT_EQ(result, c.end);
        EXPECT_EQ(script.followed, 0x8000FF00u);
        EXPECT_EQ(held, c.after);
        EXPECT_EQ(button->GetOpenEditor(), nullptr);
    }
}
