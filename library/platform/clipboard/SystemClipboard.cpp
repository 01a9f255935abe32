#include "platform/clipboard/SystemClipboard.h"

#include "platform/window/WindowBackend.h"

#include <X11/Xlib.h>

namespace platform {

std::unique_ptr<ClipboardBackend> OpenWindowSystemClipboard(WindowBackend& windows, bool& applies) {
    applies = windows.HasSystemWindows();
    if (!applies) return nullptr;
    return X11Clipboard::Create(DisplayString(static_cast<Display*>(windows.DisplayConnection())));
}

}  // namespace platform
