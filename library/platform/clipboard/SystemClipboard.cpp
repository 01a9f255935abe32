#include "platform/clipboard/SystemClipboard.h"

#include "platform/window/X11WindowBackend.h"

#include <X11/Xlib.h>

namespace platform {

std::unique_ptr<ClipboardBackend> OpenWindowSystemClipboard(WindowBackend& windows, bool& applies) {
    auto* display = dynamic_cast<X11WindowBackend*>(&windows);
    applies = display != nullptr;
    if (!applies) return nullptr;
    return X11Clipboard::Create(DisplayString(display->XDisplay()));
}

}  // namespace platform
