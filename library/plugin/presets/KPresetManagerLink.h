#pragma once
// KPresetManagerLink: how an object of the plug-in's layers (a group head, a
// signal generator) holds the preset manager bound to it. The managers live
// in the presets area, which comes after these layers; the object keeps its
// own current-preset record, so its stored state does not depend on whether
// a manager is attached, and owns the attached manager through this link.
#include <cstdint>

class KPresetManagerLink {
public:
    virtual ~KPresetManagerLink() = default;
    // Runs the randomizer on the manager's target; 0 when nothing was loaded.
    virtual int32_t Randomize() = 0;
    // Relabels the editor's Presets button from the current preset.
    virtual void UpdatePresetsButton() = 0;
};
