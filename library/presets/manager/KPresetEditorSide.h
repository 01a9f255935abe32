#pragma once
// KPresetEditorSide: what a preset manager reaches of its editor (the
// control to refresh after a load, the Presets button, the preset window).
// The presets area comes before the window layer, so the manager holds its
// editor side through this interface; the editor's preset operations
// (presets/editor) attach the one implementation the first time they run
// on a manager. A manager without one has no editor: these steps are then
// nothing.
class KPresetEditorSide {
public:
    virtual ~KPresetEditorSide() = default;
    // After the target accepted a load: re-measures and re-lays out the
    // manager's control.
    virtual void AfterLoad() = 0;
    // Relabels the Presets button from the current preset.
    virtual void UpdatePresetsButton() = 0;
    // Deletes an open preset window, so that none shows a stale current preset.
    virtual void ClosePresetWindow() = 0;
};
