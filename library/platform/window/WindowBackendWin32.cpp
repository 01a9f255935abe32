#include "platform/window/WindowBackend.h"

#include "platform/window/HeadlessWindowBackend.h"

namespace platform {

std::unique_ptr<WindowBackend> CreateSystemWindowBackend() { return std::make_unique<HeadlessWindowBackend>(); }

}  // namespace platform
