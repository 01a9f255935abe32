#pragma once
// An option check box: a check box whose label is a bold title followed by
// a paragraph of explanation, for on/off settings that need a sentence of
// help beside the box. The label keeps the markup "<b>title</b><p>text" (the
// texts are markup themselves, not escaped) and shows it through a small
// drawable: the title in the bold font, the explanation below it. Its texts
// keep their letter case in every style.
#include "gui/controls/values/KCheckBox.h"

// Made as a child of parent (which owns it); on a failure after the box was
// made it is deleted again and the exception goes on.
KCheckBox* CreateOptionCheckbox(KControl* parent, const KString& name, const KString& title, const KString& description,
                                const KCheckBinding& value);

// The option label alone, for other controls that show an option the same way.
void SetOptionLabel(KTextLabel& label, const KString& title, const KString& description);
