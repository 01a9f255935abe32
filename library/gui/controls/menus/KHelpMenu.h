#pragma once
// The one-entry menu over a control with help: "Help" opens the control's
// help bubble. It runs as every popup menu runs (non-modal inside a host's
// call).
class KControl;

void OpenHelpMenu(KControl* control);
// Makes OpenHelpMenu the control base's help menu (gui/controls/KHelpMenuHook.h).
void InstallHelpMenu();
