#include "platform/window/WindowBackend.h"

#include "platform/window/HeadlessWindowBackend.h"
#include "platform/window/X11WindowBackend.h"

namespace platform {

std::unique_ptr<WindowBackend> CreateSystemWindowBackend() {
    if (std::unique_ptr<WindowBackend> x11 = X11WindowBackend::Open()) return x11;
    return std::make_unique<HeadlessWindowBackend>();
}

}  // namespace platform
