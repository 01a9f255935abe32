#pragma once
// The control structure dump: a window's control tree as XML (names, state,
// geometry and layouts of every control), for looking at a layout outside
// the program. The window's caption writes it on Ctrl+Shift+Alt and a right
// click (KControl::WriteControlStructureFile); nothing reads it back.
#include "core/text/strings/KString.h"

class KControl;
class KXmlNode;

// Writes control's attributes into node (replacing those of the same name)
// and appends one "layout" element per layout and one "control" element per
// child, filled the same way.
void WriteControlStructure(KControl& control, KXmlNode& node);

// The name joined to the framework's temporary folder (created when missing).
KString MakeTempFilePath(const KString& name);
