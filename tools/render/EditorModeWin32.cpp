#include "EditorMode.h"

#include <cstdio>

namespace render {

// The editor mode shows the plug-in in a window of the host's own, which
// needs the Win32 window system; the plug-ins offer no editor there yet.
int RunEditorMode(const EditorModeOptions&) {
    std::fprintf(stderr, "vexholt-render: --editor needs a window system; the Windows build has none yet\n");
    return 1;
}

}  // namespace render
