#include "plugin/containers/KPluginListItem.h"

#include "support/PassThroughPlugin.h"

#include <gtest/gtest.h>

namespace {

TEST(KPluginListItem, ShowsThePluginByNameDimmedWhileBypassed) {
    testsupport::PassThroughPlugin plugin;
    plugin.Initialize();
    KPluginListItem item(plugin);
    EXPECT_EQ(item.GetItemFlags(), 0x24);
    EXPECT_TRUE(item.GetItemText().IsEmpty());
    const KItemLabel on = item.GetItemLabel();
    EXPECT_EQ(on.text, KString("PassThrough"));
    EXPECT_EQ(on.layoutFlags, 24);
    EXPECT_EQ(on.displayState, KItemLabel::kNormal);
    EXPECT_TRUE(item.ActivateItem());
    EXPECT_TRUE(plugin.GetBypass());
    EXPECT_EQ(item.GetItemLabel().displayState, KItemLabel::kDimmed);
    // Twice restores the bypass state.
    EXPECT_TRUE(item.ActivateItem());
    EXPECT_FALSE(plugin.GetBypass());
}

}  // namespace
