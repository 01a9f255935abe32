#pragma once
// KPresetObject: what a preset manager saves into and loads from (its
// target): a section, a signal generator, a parameter group's presets. What
// a target writes beside the preset's "name" and "info" is its own business.
//
// SavePreset's base asks for the new preset's name through the preset-name
// dialog hook below (headless by default: the proposal is taken as it is);
// derived targets call it first and store their settings only when it
// returned true.
#include <cstdint>

#include "core/text/strings/KString.h"

class KXmlNode;

class KPresetObject {
public:
    virtual ~KPresetObject() = default;

    // True: the manager unpacks a compact preset before asking for its label.
    virtual bool HasFullPresetLabels() const { return false; }
    // The node's "name" as label ("Unnamed preset" when empty); false, label
    // untouched, when the node has no "name".
    virtual bool GetPresetLabel(KXmlNode& node, KString& label);
    // silent: the caller names the preset itself; nothing is asked or
    // written. Otherwise the name (the given one, or "Preset " + count + 1)
    // and the node's "info" are offered until a non-empty name is confirmed;
    // a cancel answers false and leaves the node as it was.
    virtual bool SavePreset(KXmlNode& node, int32_t count, bool silent, const KString& name);
    // Base: loads nothing.
    virtual bool LoadPreset(KXmlNode& node);
    // After the randomizer loaded a combined preset.
    virtual void AfterRandomPreset() {}
};

// The preset-name dialog: gets the proposed name and information, may change
// both, returns false for a cancel. The window back-end installs one that
// shows "Enter the name of the new preset" with an "Information" field.
using KPresetNameDialog = bool (*)(KString& name, KString& info);
// nullptr restores the headless default; returns the previous dialog.
KPresetNameDialog SetPresetNameDialog(KPresetNameDialog dialog);
