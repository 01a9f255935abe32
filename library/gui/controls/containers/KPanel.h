#pragma once
// KPanel: a plain container: type "panel" with a background, "empty"
// without. Not a Tab stop. A change of any child control raises the
// panel's own change event (posted), so a dialog can watch a whole panel.
#include "gui/controls/KControl.h"

class KPanel : public KControl {
public:
    KPanel(KControl* parent, const KString& name, bool background);
    bool HasBackground() const { return background_; }
    // Makes the children there are now report their changes to the panel
    // (each once); ReadProperties runs it after the description's children.
    void WatchChildren();
    void ReadProperties(KXmlNode& node) override;

private:
    void OnChildChanged(const KControlEventArgs& args);
    bool background_ = true;
};
