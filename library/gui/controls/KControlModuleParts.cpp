// The control layer's parts of a GUI module (gui/windows/KGuiModuleParts.h).
#include "gui/windows/KGuiModuleParts.h"

#include "gui/controls/dialogs/KEditorWarningBoxes.h"
#include "gui/controls/editor/KPluginEditorControl.h"
#include "gui/controls/files/KFileChooserWindow.h"
#include "gui/controls/menus/KHelpMenu.h"
#include "gui/controls/menus/KParameterMenuWindow.h"
#include "gui/controls/richtext/KContentLabel.h"

void InstallGuiModuleParts() {
    InstallPluginEditorControlFactory();
    InstallParameterMenuWindow();
    InstallHelpMenu();
    InstallContentLabels();
    InstallFileChooserWindows();
}

std::shared_ptr<void> HoldEditorWarningBoxes() { return std::make_shared<KEditorWarningBoxes>(); }
