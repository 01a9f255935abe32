#include "gui/presets/KPresetNameDialog.h"

#include "gui/controls/KControl.h"
#include "gui/controls/dialogs/KDialogWindow.h"
#include "gui/controls/edits/KEditControl.h"
#include "plugin/presets/KPresetObject.h"

namespace {

// The dialog shows over the control of the operation that asks; the preset
// object's hook has no control of its own to pass.
KControl*& DialogParent() {
    static KControl* parent = nullptr;
    return parent;
}

bool AskPresetName(KString& name, KString& info) {
    return ShowEditDialogWithInfo(DialogParent(), KString("Enter the name of the new preset"), name,
                                  KString("Information"), info, true, KEditControl::kAnyText, false);
}

}  // namespace

KPresetNameDialogScope::KPresetNameDialogScope(KControl* control) : parent_(DialogParent()) {
    DialogParent() = control;
    previous_ = SetPresetNameDialog(&AskPresetName);
}

KPresetNameDialogScope::~KPresetNameDialogScope() {
    SetPresetNameDialog(previous_);
    DialogParent() = parent_;
}
