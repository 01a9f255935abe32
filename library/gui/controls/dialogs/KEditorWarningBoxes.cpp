#include "gui/controls/dialogs/KEditorWarningBoxes.h"

#include "gui/controls/dialogs/KMessageBox.h"
#include "gui/windows/KWin32WindowSystem.h"
#include "gui/windows/KWindows.h"
#include "platform/module/WarningBox.h"

#include <cstring>
#include <mutex>

namespace {

std::mutex g_warningInstallLock;
int32_t g_warningInstalls = 0;
platform::WarningBoxPresenter g_previousPresenter = nullptr;
thread_local bool t_showingWarning = false;

KControl* EditorWindowForWarning() {
    KWindows* windows = KWindows::Get();
    auto* system = windows ? dynamic_cast<KWin32WindowSystem*>(windows->GetWindowSystem()) : nullptr;
    if (!system || !system->IsGuiThread()) return nullptr;
    if (std::strcmp(system->Backend().Name(), "headless") == 0 && !KMessageBox::HasResponder()) return nullptr;
    for (KControl* window : windows->Windows())
        if (window->IsWindowVisible()) return window;
    return nullptr;
}

void PresentWarningOverEditor(const std::string& utf8Text) {
    platform::RecordWarningBox(utf8Text);
    if (t_showingWarning) return;
    KControl* editor = EditorWindowForWarning();
    if (!editor) return;
    t_showingWarning = true;
    try {
        ShowErrorMessage(editor, KTextLabel(KString::FromUtf8(utf8Text), 24), KString("Warning"));
    } catch (...) {
        // The warning is on record; a box that could not be shown ends here.
    }
    t_showingWarning = false;
}

}  // namespace

KEditorWarningBoxes::KEditorWarningBoxes() {
    std::lock_guard<std::mutex> hold(g_warningInstallLock);
    if (g_warningInstalls++ == 0) g_previousPresenter = platform::SetWarningBoxPresenter(&PresentWarningOverEditor);
}

KEditorWarningBoxes::~KEditorWarningBoxes() {
    std::lock_guard<std::mutex> hold(g_warningInstallLock);
    if (--g_warningInstalls == 0) platform::SetWarningBoxPresenter(g_previousPresenter);
}
