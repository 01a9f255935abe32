#include "gui/controls/menus/KHelpMenu.h"

#include "gui/controls/KControl.h"
#include "gui/controls/KHelpMenuHook.h"
#include "gui/controls/menus/KPopupMenu.h"

#include <memory>

void OpenHelpMenu(KControl* control) {
    auto menu = std::make_unique<KRunMenu>(control);
    menu->Add(KString("Help"), KString("Displays information about the control."), 30, 2);
    KWindowsModule* module = control != nullptr ? control->GetModule() : nullptr;
    RunPopupMenu(std::move(menu), [module, control](int64_t value) {
        if (value == 2) KControl::ShowHelpBubble(module, 0, control);
    });
}

void InstallHelpMenu() { SetHelpMenuOpener(&OpenHelpMenu); }
