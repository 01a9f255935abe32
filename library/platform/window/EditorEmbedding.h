#pragma once
// Whether this system's window back-end can put a plug-in's editor into a
// host's window. Where it cannot (Windows, until its window system comes),
// the plug-in formats announce no editor: no editor flag, no view, no GUI.
namespace platform {

bool CanEmbedEditors();

}  // namespace platform
