#pragma once
// How the plug-in holds its preset window (CustomPlugin::PresetWindow)
// without knowing the window's class: the deleter and the closing are
// defined beside the window, so the plug-in's own files need the window's
// name only, and the window's files may use the plug-in.
//
// Threads: the GUI thread only.
#include <memory>

class KPluginPresetWindow;

struct KPresetWindowDeleter {
    void operator()(KPluginPresetWindow* window) const;
};

using KPresetWindowHandle = std::unique_ptr<KPluginPresetWindow, KPresetWindowDeleter>;

// The held window's native window closed, then the window deleted; nothing
// when none is held.
void CloseAndDeletePresetWindow(KPresetWindowHandle& held);
