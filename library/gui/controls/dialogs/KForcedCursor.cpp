#include "gui/controls/dialogs/KForcedCursor.h"

#include "gui/controls/KControlWindowLinks.h"

namespace {

void UpdateCursorOverActiveWindow() {
    KWindowSystem* system = kcontrol::WindowSystem();
    if (KControl* active = system ? system->GetForegroundWindowControl() : nullptr) active->UpdateCursorUnderMouse();
}

}  // namespace

void SaveForcedCursor(KForcedCursorSaver& saver, KControl* box) {
    KWindows* windows = KWindows::Get();
    saver.box = box;
    saver.saved = windows ? windows->GetForcedCursor() : -1;
    if (windows) windows->SetForcedCursor(-1);
    UpdateCursorOverActiveWindow();
}

void RestoreForcedCursor(KForcedCursorSaver& saver) {
    if (KWindows* windows = KWindows::Get()) windows->SetForcedCursor(saver.saved);
    UpdateCursorOverActiveWindow();
}
