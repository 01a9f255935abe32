#pragma once
// What the control files ask of the window layer alike: the running window
// system and the root control of a control's module.
#include "gui/controls/KControl.h"
#include "gui/windows/KWindowSystem.h"
#include "gui/windows/KWindows.h"
#include "gui/windows/KWindowsModule.h"

namespace kcontrol {

// The window system of the running KWindows; nullptr before it starts.
inline KWindowSystem* WindowSystem() {
    KWindows* windows = KWindows::Get();
    return windows ? windows->GetWindowSystem() : nullptr;
}

// The root control of owner's module; nullptr without owner or module.
inline KControl* RootOf(KControl* owner) {
    KWindowsModule* module = owner ? owner->GetModule() : nullptr;
    return module ? module->GetRoot() : nullptr;
}

}  // namespace kcontrol
