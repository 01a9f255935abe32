#pragma once
// KPresetSelector: the editor control that shows the current preset of its
// preset group (for group 0, with "presetfoldersshow" on, its folder and " / "
// before it) and opens and closes the preset window when clicked; Alt-click
// on a named group's selector randomizes that group instead (Ctrl+Alt varies
// it). It keeps no preset state: every paint reads the definition's current
// folder and name, so it shows a change at its next repaint (while a state
// load holds the plug-in's state lock, the text it showed last, and it paints
// again later).
//
// A group id the definition does not know makes painting throw "Unknown
// preset ID."; a click shows that message in an error box.
#include "gui/controls/image/knobs/KImageTextButton.h"

class CustomPlugin;

class KPresetSelector : public KImageTextButton {
public:
    KPresetSelector(KControl* parent, const KString& name, CustomPlugin* plugin);

    // The button's attributes and text style, then "presetid" (default: the
    // empty id, group 0) as the group id.
    void ReadImageAttributes(KXmlNode& element, KImageLibrary* library) override;
    bool Paint(KDrawer& drawer) override;
    void OnClick(KPoint point) override;

    // The text painted: "[folder / ]name", upper case with the text style's
    // flag; empty when there is nothing to show.
    KString GetShownText() const;

    CustomPlugin* GetPlugin() const { return plugin_; }
    void SetPlugin(CustomPlugin* plugin) { plugin_ = plugin; }
    const KString& GetGroupId() const { return groupId_; }
    void SetGroupId(const KString& id) { groupId_ = id; }

private:
    CustomPlugin* plugin_;
    KString groupId_;
    mutable KString shown_;       // the text read last
    mutable bool stale_ = false;  // the last read found a load in progress
};
