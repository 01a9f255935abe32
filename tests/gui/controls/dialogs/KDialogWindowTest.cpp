#include "gui/controls/containers/KPanel.h"
#include "gui/controls/dialogs/KDialogWindow.h"
#include "gui/controls/edits/KEditControl.h"
#include "gui/controls/pickers/KPianoNotePicker.h"
#include "gui/controls/standard/KButton.h"
#include "gui/controls/values/KValueControl.h"
#include "platform/window/NativeMessages.h"
#include "plugin/values/numbers/KNoteNumberValue.h"
#include "plugin/values/units/KValueLogFrequency.h"
#include "plugin/values/units/KValuePercent.h"
#include "support/ControlNamed.h"
#include "support/ControlTreePicture.h"
#include "support/OwnerWindowRig.h"
#include "support/PictureCompare.h"
#include "support/ScriptedModals.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using testsupport::ChildNamed;

// What a dialog showed its user before the user typed over it.
struct DialogSeen {
    KString shownText;
    bool selectedAll = false;
};

// The user of a dialog: types a text into the main editor and ends the
// dialog with a button's value, noting first what the field showed.
ScriptedModals::BoxAction TypeAndEnd(KString typed, int32_t button, DialogSeen& seen) {
    return [typed, button, &seen](KControl& box) {
        KEditControl& editor = *dynamic_cast<KDialogWindow&>(box).GetEditor();
        seen.shownText = editor.GetShownText();
        seen.selectedAll = editor.GetSelectedText() == editor.GetText();
        editor.SetText(typed);
        box.EndModal(button);
    };
}

// A dialog's width, its caption bar's and its field's, measured once it is shown.
struct CaptionMeasure {
    bool found = false;
    int32_t barMinimum = 0, barWidth = 0, windowWidth = 0, fieldWidth = 0, clientWidth = 0;
    ScriptedModals::BoxAction Take() {
        return [this](KControl& box) {
            auto& shown = dynamic_cast<KDialogWindow&>(box);
            for (int32_t i = 0; i < shown.ChildCount(); ++i) {
                KControl* bar = shown.Child(i);
                if (!bar->IsCaptionBarControl() || !bar->IsOverlay()) continue;
                found = true;
                barMinimum = bar->GetMinimalSize().width;
                barWidth = bar->GetWidth();
            }
            windowWidth = shown.GetWidth();
            fieldWidth = shown.GetEditor()->GetWidth();
            clientWidth = shown.GetClientRect().Width();
            shown.EndModal(2);
        };
    }
};

}  // namespace

TEST(KDialogWindow, OkWritesTheTextBackAndCancelLeavesItAlone) {
    OwnerWindowRig rig;
    KString text("Old name");
    ScriptedModals user(rig);
    {
        DialogSeen seen;
        user.AnswerBox(TypeAndEnd(KString("New name"), 2, seen));
        EXPECT_FALSE(ShowEditDialog(rig.owner.get(), KString("Rename"), text, true, KEditControl::kAnyText, false));
        EXPECT_EQ(text, KString("Old name"));
        EXPECT_TRUE(seen.selectedAll);
    }
    {
        DialogSeen seen;
        user.AnswerBox(TypeAndEnd(KString("New name"), 1, seen));
        EXPECT_TRUE(ShowEditDialog(rig.owner.get(), KString("Rename"), text, true, KEditControl::kAnyText, true));
        EXPECT_EQ(text, KString("New name"));
        EXPECT_EQ(seen.shownText, KString("########"));
    }
}

TEST(KDialogWindow, TheInformationKindWritesBothTextsBack) {
    OwnerWindowRig rig;
    KString name("Preset"), info("About it");
    ScriptedModals user(rig);
    DialogSeen seen;
    user.AnswerBox(TypeAndEnd(KString("Renamed"), 1, seen));
    EXPECT_TRUE(ShowEditDialogWithInfo(rig.owner.get(), KString("Save"), name, KString("Information"), info, true,
                                       KEditControl::kAnyText, false));
    EXPECT_EQ(name, KString("Renamed"));
    EXPECT_EQ(info, KString("About it"));
}

// A short dialog with a long caption: the window is as wide as its caption
// bar needs, so the whole caption text and every caption button lie inside
// it, and its empty name field takes most of the window's width, so a name
// typed shows (it was as narrow as its caret).
TEST(KDialogWindow, ANameDialogIsWideEnoughForItsCaptionAndItsFieldSpansIt) {
    OwnerWindowRig rig;
    ScriptedModals user(rig);
    CaptionMeasure measure;
    user.AnswerBox(measure.Take());
    KString name;
    ShowEditDialog(rig.owner.get(), KString("Create new preset"), name, true, KEditControl::kAnyText, false);
    ASSERT_TRUE(measure.found) << "the dialog has no caption bar";
    EXPECT_GE(measure.barWidth, measure.barMinimum) << "the caption bar is cut";
    EXPECT_GE(measure.windowWidth, measure.barMinimum);
    EXPECT_GE(measure.fieldWidth * 4, measure.clientWidth * 3) << measure.fieldWidth << " of " << measure.clientWidth;
}

TEST(KDialogWindow, ADialogWithoutTitleHasNoCaptionBarAndOnlyTheReadOnlyKindHasNoCancel) {
    OwnerWindowRig rig;
    KDialogWindow editable(rig.owner.get(), KString("EditDialog"), KString(), KString("x"), true,
                           KEditControl::kAnyText, false, KDialogWindow::kSingleLine, false);
    EXPECT_EQ(editable.GetCaptionType(), 0);
    EXPECT_NE(editable.GetCancelButton(), nullptr);
    EXPECT_EQ(editable.GetOkButton()->GetModalValue(), 1);
    EXPECT_EQ(editable.GetCancelButton()->GetModalValue(), 2);
    KDialogWindow reading(rig.owner.get(), KString("EditDialogMultiLine"), KString("Log"), KString("x"), false,
                          KEditControl::kAnyText, false, KDialogWindow::kMultiLine, true);
    EXPECT_TRUE(reading.GetEditor()->IsReadOnly());
    EXPECT_TRUE(reading.GetEditor()->IsMultiLine());
    EXPECT_EQ(reading.GetCancelButton(), nullptr);
}

TEST(KDialogWindow, ANonModalDialogConfirmsOnlyWithOk) {
    OwnerWindowRig rig;
    struct Confirm : KEventReceiver {
        void On(const KDialogConfirmArgs& args) {
            ++count;
            text = *args.text;
        }
        int32_t count = 0;
        KString text;
    } confirm;
    std::unique_ptr<KDialogWindow> dialog(OpenEditDialog(rig.owner.get(), KString("Name"), KString("abc"), &confirm,
                                                         &Confirm::On, true, KEditControl::kAnyText, false));
    dialog->EndModal(2);
    EXPECT_EQ(confirm.count, 0);
    dialog->ShowNonModal();
    dialog->EndModal(1);
    EXPECT_EQ(confirm.count, 1);
    EXPECT_EQ(confirm.text, KString("abc"));
}

namespace {

// A knob over value in the rig's window, its value dialog opened: the one
// window that opening added, or null.
KDialogWindow* OpenValueDialogOf(OwnerWindowRig& rig, KRangedValue& value, const char* name, KValueControl*& knob) {
    knob = new KValueControl(rig.owner.get(), KString::FromLatin1(name), &value, 0);
    knob->SetPosition(KPoint{20, 20});
    knob->SetSize(40, 40);
    rig.Pump();
    const size_t before = rig.owner->OwnedWindows().size();
    knob->OpenValueDialog();
    rig.Pump();
    if (rig.owner->OwnedWindows().size() != before + 1) return nullptr;
    return dynamic_cast<KDialogWindow*>(rig.owner->OwnedWindows().back());
}

}  // namespace

// The value-entry dialog of a frequency, opened from its control: the
// value's text selected in the field, the piano picker below it, and "Ok"
// applying what was typed through the value's own parsing.
TEST(KDialogWindow, TheValueDialogOfAFrequencyHasThePianoAndOkAppliesTheText) {
    // Outlives the knob, which the rig's window deletes.
    KValueLogFrequency frequency(std::log10(1000.0), std::log10(20.0), std::log10(20000.0));
    OwnerWindowRig rig;
    const size_t before = rig.owner->OwnedWindows().size();
    KValueControl* knob = nullptr;
    KDialogWindow* dialog = OpenValueDialogOf(rig, frequency, "Knob", knob);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->GetName(), KString("ValueByText"));
    EXPECT_EQ(dialog->GetEditor()->GetText(), frequency.GetDisplayText());
    EXPECT_EQ(dialog->GetEditor()->GetSelectedText(), dialog->GetEditor()->GetText());
    ASSERT_NE(dialog->GetCancelButton(), nullptr);
    const KControl* picker = ChildNamed(*dialog->GetSpacer(), "NoteToFrequency");
    ASSERT_NE(picker, nullptr);
    EXPECT_NE(ChildNamed(*picker, "Piano"), nullptr);
    vexholt_test::ExpectMatchesPicture(testsupport::PaintControlTreePicture(*dialog), "value_dialog_piano");
    dialog->GetEditor()->SetText(KString("440 Hz"));
    dialog->EndModal(1);
    rig.Pump();
    EXPECT_NEAR(std::pow(10.0, frequency.Get()), 440.0, 1e-6);
    // The headless window layer keeps a closed window's native state: the
    // dialog goes here, not by itself.
    if (rig.owner->OwnedWindows().size() > before) delete rig.owner->OwnedWindows().back();
    delete knob;
}

// A note number's value dialog offers the piano note picker; a key written
// there is applied by "Ok".
TEST(KDialogWindow, TheValueDialogOfANoteNumberHasThePianoNotePicker) {
    KNoteNumberValue note(64);
    OwnerWindowRig rig;
    const size_t before = rig.owner->OwnedWindows().size();
    KValueControl* knob = nullptr;
    KDialogWindow* dialog = OpenValueDialogOf(rig, note, "Note", knob);
    ASSERT_NE(dialog, nullptr);
    const KControl* picker = ChildNamed(*dialog->GetSpacer(), "NoteToFrequency");
    ASSERT_NE(picker, nullptr);
    EXPECT_NE(dynamic_cast<const KPianoNotePicker*>(picker), nullptr);
    EXPECT_NE(ChildNamed(*picker, "Piano"), nullptr);
    dialog->GetEditor()->SetText(KString("60 (C4)"));
    dialog->EndModal(1);
    rig.Pump();
    EXPECT_EQ(note.Get(), 60);
    if (rig.owner->OwnedWindows().size() > before) delete rig.owner->OwnedWindows().back();
    delete knob;
}

// Each value dialog is as large as what it holds: one without a picker,
// opened after a frequency's, keeps no room of the piano's.
TEST(KDialogWindow, AValueDialogIsAsSmallAsItsContentAfterALargerOne) {
    KValueLogFrequency frequency(std::log10(1000.0), std::log10(20.0), std::log10(20000.0));
    KValuePercent amount(0.5, 0.0, 1.0);
    OwnerWindowRig rig;
    int32_t heights[2] = {0, 0};
    KRangedValue* values[2] = {&frequency, &amount};
    for (int32_t i = 0; i < 2; ++i) {
        const size_t before = rig.owner->OwnedWindows().size();
        KValueControl* knob = nullptr;
        KDialogWindow* dialog = OpenValueDialogOf(rig, *values[i], "Knob", knob);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(ChildNamed(*dialog->GetSpacer(), "NoteToFrequency") != nullptr, i == 0);
        heights[i] = dialog->GetHeight();
        dialog->EndModal(2);
        rig.Pump();
        if (rig.owner->OwnedWindows().size() > before) delete rig.owner->OwnedWindows().back();
        delete knob;
    }
    // The piano and its tuning row are what the first one has more.
    EXPECT_GT(heights[0] - heights[1], 80);
}
