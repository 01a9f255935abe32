#include "plugin/base/KAudioPlugin.h"

#include "support/PassThroughPlugin.h"

#include <gtest/gtest.h>

#include <memory>

using testsupport::PassThroughPlugin;

namespace {

std::unique_ptr<PassThroughPlugin> Parent() {
    auto parent = std::make_unique<PassThroughPlugin>();
    parent->Initialize();
    return parent;
}

}  // namespace

TEST(KAudioPluginChildTest, DetachUndoesTheLinksOfAttach) {
    auto parent = Parent();
    PassThroughPlugin child;
    const int32_t ownHandlers = child.LatencyChanged().HandlerCount();
    parent->AttachChild(child, true);
    ASSERT_GT(child.LatencyChanged().HandlerCount(), ownHandlers);
    ASSERT_EQ(child.GetParent(), parent.get());
    ASSERT_EQ(&child.TopContext(), &parent->TopContext());
    parent->DetachChild(child);
    EXPECT_EQ(parent->GetChildCount(), 0);
    EXPECT_EQ(child.GetParent(), nullptr);
    EXPECT_NE(&child.TopContext(), &parent->TopContext());
    // The child's events no longer reach the parent's handlers.
    EXPECT_EQ(child.LatencyChanged().HandlerCount(), ownHandlers);
    EXPECT_FALSE(parent->ListsEvent(&child.LatencyChanged()));
    // A second detach, or one of a stranger, changes nothing.
    parent->DetachChild(child);
    EXPECT_EQ(parent->GetChildCount(), 0);
}

// Under ASan: whichever side goes first, the other keeps no pointer to it.
TEST(KAudioPluginChildTest, NeitherSideKeepsAPointerToADestroyedOne) {
    auto parent = Parent();
    auto first = std::make_unique<PassThroughPlugin>();
    auto second = std::make_unique<PassThroughPlugin>();
    const int32_t ownHandlers = second->LatencyChanged().HandlerCount();
    parent->AttachChild(*first, true);
    parent->AttachChild(*second, true);
    first.reset();
    EXPECT_EQ(parent->GetChildCount(), 1);
    parent.reset();
    EXPECT_EQ(second->GetParent(), nullptr);
    EXPECT_EQ(second->LatencyChanged().HandlerCount(), ownHandlers);
}
