#pragma once
// KParameterTab: the head of a tab of parameter groups (kind 8). It has no
// value; it keeps the page the panel shows, stored as an integer under its
// store name followed by "Tab" (page 0 only when forced; absent reads as 0).
#include <cstdint>

#include "plugin/parameters/base/KParameter.h"

class KParameterTab : public KParameter {
public:
    KParameterTab() = default;

    int32_t GetType() const override { return kForeign; }
    void Store(KXmlNode& node, const KStoreContext& context, bool force) override;

    int32_t GetSelectedTab() const { return selectedTab_; }
    void SetSelectedTab(int32_t tab) { selectedTab_ = tab; }

private:
    int32_t selectedTab_ = 0;
};
