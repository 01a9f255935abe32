#pragma once
// KPanelGroup: a group head whose panel can be collapsed. Beside the group's
// value it stores the collapsed state under its store name followed by
// "Collapsed": always for a group collapsed by default (so that expanding it
// is kept), otherwise only while collapsed. Absent, the state is the default;
// a preset tree leaves it as it is.
#include "plugin/parameters/kinds/KParameterGroup.h"

class KPanelGroup : public KParameterGroup {
public:
    KPanelGroup() = default;

    void Store(KXmlNode& node, const KStoreContext& context, bool force) override;

    // Collapsed by default; the current state becomes the default.
    void SetCollapsedByDefault(bool collapsed) {
        collapsedByDefault_ = collapsed;
        collapsed_ = collapsed;
    }
    bool IsCollapsedByDefault() const { return collapsedByDefault_; }
    bool IsCollapsed() const { return collapsed_; }
    void SetCollapsed(bool collapsed) { collapsed_ = collapsed; }

private:
    bool collapsedByDefault_ = false;
    bool collapsed_ = false;
};
