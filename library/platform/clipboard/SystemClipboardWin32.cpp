#include "platform/clipboard/SystemClipboard.h"

namespace platform {

// The Windows clipboard comes with the Win32 window system; until then the
// windows are headless and so is their clipboard.
std::unique_ptr<ClipboardBackend> OpenWindowSystemClipboard(WindowBackend&, bool& applies) {
    applies = false;
    return nullptr;
}

}  // namespace platform
