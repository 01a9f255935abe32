#include "gui/controls/containers/KPanel.h"

#include "core/events/KEventQueue.h"

KPanel::KPanel(KControl* parent, const KString& name, bool background)
    : KControl(parent, name), background_(background) {
    SetControlType(background ? kControlTypePanel : kControlTypeEmpty);
    SetStateBit(1, 1, false);
}

void KPanel::WatchChildren() {
    for (int32_t i = 0; i < ChildCount(); ++i) Child(i)->ChangeEvent.AddHandlerOnce(this, &KPanel::OnChildChanged);
}

void KPanel::OnChildChanged(const KControlEventArgs&) {
    KControlEventArgs change{nullptr, this};
    ChangeEvent.Post(&GetMainEventQueue(), change);
}

void KPanel::ReadProperties(KXmlNode& node) {
    KControl::ReadProperties(node);
    WatchChildren();
}
