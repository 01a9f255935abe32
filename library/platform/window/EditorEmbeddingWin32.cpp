#include "platform/window/EditorEmbedding.h"

namespace platform {

// The windows are headless here until the Win32 window system comes.
bool CanEmbedEditors() { return false; }

}  // namespace platform
