#pragma once
// The name dialog that a new preset asks when the user creates it from the
// editor: while a KPresetNameDialogScope lives, the preset object's name hook
// (KPresetObject::SavePreset) shows "Enter the name of the new preset" with
// an "Information" field over the scope's control; afterwards the hook that
// was installed before comes back. Scopes nest. GUI thread.
#include "plugin/presets/KPresetObject.h"

class KControl;

class KPresetNameDialogScope {
public:
    explicit KPresetNameDialogScope(KControl* control);
    ~KPresetNameDialogScope();
    KPresetNameDialogScope(const KPresetNameDialogScope&) = delete;
    KPresetNameDialogScope& operator=(const KPresetNameDialogScope&) = delete;

private:
    KPresetNameDialog previous_ = nullptr;
    KControl* parent_;
};
