#pragma once
// The product's editor opened headless as a host opens it: a screen large
// enough for the full design size, then CreateEditor, the native window for
// embedding, the open flag and the first pump. Shared by the editor's tests
// and its benchmark.
#include "gui/controls/KControl.h"
#include "plugin/base/KAudioPlugin.h"
#include "plugin/product/editor/KCustomPluginEditor.h"
#include "support/HeadlessWindowRig.h"

#include <cstdint>
#include <vector>

namespace testsupport {

// One 2560 x 1600 primary screen, so every zoom of the editor fits.
inline void UseLargeScreen(HeadlessWindowRig& rig) {
    std::vector<platform::NativeMonitor> monitors(1);
    monitors[0].bounds = monitors[0].workArea = platform::NativeRect{0, 0, 2560, 1600};
    monitors[0].primary = true;
    rig.backend.SetMonitors(monitors);
}

// The host's open sequence; the shown editor, or null when the plug-in has
// none.
inline KCustomPluginEditor* OpenProductEditor(HeadlessWindowRig& rig, KAudioPlugin& plugin) {
    if (!plugin.CreateEditor()) return nullptr;
    plugin.ShowEditorContents(false);
    plugin.SetEditorOpen(true);
    auto* editor = dynamic_cast<KCustomPluginEditor*>(&plugin.GetEditorRoot()->RootControl());
    if (editor == nullptr) return nullptr;
    editor->ShowWindow();
    rig.Pump();
    return editor;
}

// The editor at a new size, laid out and painted as after a host's resize.
inline void ResizeProductEditor(HeadlessWindowRig& rig, KCustomPluginEditor& editor, int32_t width, int32_t height) {
    editor.SetSize(width, height);
    editor.UpdateNativeWindowRect();
    editor.RecalculateLayout();
    editor.UpdateTreeRectangles();
    rig.Pump();
}

}  // namespace testsupport
