#include "platform/window/EditorEmbedding.h"

namespace platform {

// X11: an editor becomes a child of the host's window.
bool CanEmbedEditors() { return true; }

}  // namespace platform
