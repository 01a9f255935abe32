#include "platform/window/EditorEmbedding.h"

#include "platform/vst3/Vst3PlugView.h"

namespace platform {

// Win32: an editor becomes a child window of the host's window.
bool CanEmbedEditors() { return true; }

const char* EditorParentType() { return vst3::kPlatformTypeHWND; }

}  // namespace platform
