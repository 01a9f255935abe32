#pragma once
// The parts every GUI module sets up that the control layer defines: the
// plug-in editor's default root, the parameter menu's presenter, the menu a
// control's help opens and the warning boxes shown over an open editor. The
// window layer reaches them only through these two calls, which the control
// layer defines (gui/controls/KControlModuleParts.cpp), so it includes none
// of the editor, menu or dialog headers that include it back.
#include <memory>

// Installs the editor-root factory, the parameter menu and the help menu.
void InstallGuiModuleParts();
// Warnings show as the framework's own message box over the open editor for
// as long as the returned hold lives.
std::shared_ptr<void> HoldEditorWarningBoxes();
