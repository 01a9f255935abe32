#include "platform/window/EditorEmbedding.h"

#include "platform/vst3/Vst3PlugView.h"

namespace platform {

// X11: an editor becomes a child of the host's window.
bool CanEmbedEditors() { return true; }

const char* EditorParentType() { return vst3::kPlatformTypeX11EmbedWindowID; }

}  // namespace platform
