#include "platform/module/SystemMessageBox.h"

#include "platform/module/WarningBox.h"
#include "platform/runtime/WideText.h"

#include <windows.h>

namespace platform {

void PresentSystemMessageBox(const std::string& utf8Text) {
    RecordWarningBox(utf8Text);
    // Task-modal: it blocks the calling thread's windows, never the host's
    // other threads, and stays above them.
    ::MessageBoxW(nullptr, WideFromUtf8(utf8Text).c_str(), L"Warning",
                  MB_OK | MB_ICONWARNING | MB_TASKMODAL | MB_SETFOREGROUND | MB_TOPMOST);
}

}  // namespace platform
