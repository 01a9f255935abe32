#pragma once
// The clipboard of the window system a window back-end's windows live on:
// on X11 a connection of its own to the same display (see X11Clipboard).
#include "platform/clipboard/ClipboardBackend.h"
#include "platform/window/WindowBackend.h"

#include <memory>

namespace platform {

// applies is false when the back-end's windows are on no system with a
// clipboard (headless): the windows may move to one later, so the caller asks
// again then. With applies true, nullptr means the clipboard could not be
// opened.
std::unique_ptr<ClipboardBackend> OpenWindowSystemClipboard(WindowBackend& windows, bool& applies);

}  // namespace platform
