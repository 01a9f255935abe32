#pragma once
// A preset target whose presets are shown by a picture made in a control's
// style rather than by their names. The preset objects live below the
// window layer and offer only a text label; a target that can do better
// implements this as well, and the preset menus and lists ask it first
// whenever they have a control to draw for.
class KControl;
class KTextLabel;
class KXmlNode;

class KPresetPictureLabels {
public:
    virtual ~KPresetPictureLabels() = default;
    // Fills the label for the full-form preset node; false: not listed.
    virtual bool GetPresetLabel(KXmlNode& node, KTextLabel& label, KControl& control) = 0;
};
