#pragma once
// Whether this system's window back-end can put a plug-in's editor into a
// host's window. Where it cannot, the plug-in formats announce no editor: no
// editor flag, no view, no GUI.
namespace platform {

bool CanEmbedEditors();
// The kind of parent window a VST 3 host hands the view here: an X11 window
// id on Linux, an HWND on Windows.
const char* EditorParentType();

}  // namespace platform
