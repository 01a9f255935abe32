#include "plugin/containers/KPluginListItem.h"

#include "plugin/base/KAudioPlugin.h"

KItemLabel KPluginListItem::GetItemLabel() const {
    KItemLabel label;
    label.text = plugin_.GetName();
    label.layoutFlags = kLabelLayout;
    label.displayState = plugin_.GetBypass() ? KItemLabel::kDimmed : KItemLabel::kNormal;
    return label;
}

bool KPluginListItem::ActivateItem() {
    plugin_.SetBypass(!plugin_.GetBypass());
    return true;
}
