#include "gui/windows/KBusyCursor.h"

#include "gui/controls/KControl.h"
#include "gui/windows/KWindows.h"

namespace {

constexpr int32_t kBusyCursor = 1;

void ForceCursor(int32_t id) {
    KWindows* windows = KWindows::Get();
    if (!windows) return;
    windows->SetForcedCursor(id);
    if (KControl* window = windows->FindWindowUnderMouse()) window->UpdateCursorUnderMouse();
}

}  // namespace

void BeginBusyCursor() { ForceCursor(kBusyCursor); }

void EndBusyCursor() { ForceCursor(-1); }
