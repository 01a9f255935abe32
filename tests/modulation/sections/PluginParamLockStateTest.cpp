// The parameter lock inside a plug-in's state store: locked parameters keep
// their values across a host chunk load and a preset load, the others take
// the loaded values, and the lock's own element travels with the state.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "io/xml/KXmlNode.h"
#include "support/AttachedMultiParameterPlugin.h"

using testsupport::MultiParameterPlugin;

namespace {

using Bytes = testsupport::AttachedMultiParameterPlugin::Bytes;

struct PluginParamLockStateInstance : testsupport::AttachedMultiParameterPlugin {
    PluginParamLockStateInstance() : AttachedMultiParameterPlugin(1, [](MultiParameterPlugin&) {}) {}
    // Locks the target named name.
    void Lock(const char* name) {
        KParamLock& lock = plugin->Multi().ParameterLock();
        ParameterLink& link = lock.AddLink(lock.CreateLink());
        link.SetParameterName(KString::FromLatin1(name));
        link.Resolve();
        link.SetEnabled(true);
        lock.SetEnabled(true);
    }
    double Value(int32_t index) { return plugin->ValueAt(index).Value().Get(); }
};

TEST(PluginParamLock, LockedParametersKeepTheirValuesAcrossLoads) {
    for (const bool preset : {false, true}) {
        PluginParamLockStateInstance a;
        a.Lock("Gain");
        a.plugin->ValueAt(0).SetNormalizedValue(0.25);  // Gain
        a.plugin->ValueAt(1).SetNormalizedValue(0.25);  // Drive
        const Bytes saved = a.Save();
        a.plugin->ValueAt(0).SetNormalizedValue(0.75);
        a.plugin->ValueAt(1).SetNormalizedValue(0.75);
        if (preset) {
            KXmlNode tree(KString("Preset"));
            a.plugin->StoreLock(tree, KStoreContext{1});
            a.plugin->ValueAt(0).SetNormalizedValue(0.5);
            a.plugin->ValueAt(1).SetNormalizedValue(0.5);
            tree.SetFlags(static_cast<uint8_t>(tree.GetFlags() | KXmlNode::kFlagPreset));
            EXPECT_TRUE(a.plugin->StoreLock(tree, KStoreContext{0}));
            EXPECT_DOUBLE_EQ(a.Value(0), 0.5);
            EXPECT_DOUBLE_EQ(a.Value(1), 0.75);
        } else {
            ASSERT_TRUE(a.Load(saved));
            EXPECT_DOUBLE_EQ(a.Value(0), 0.75);
            EXPECT_DOUBLE_EQ(a.Value(1), 0.25);
        }
        EXPECT_TRUE(a.plugin->Multi().ParameterLock().IsEnabled()) << preset;
        EXPECT_EQ(a.plugin->Multi().ParameterLock().GetHoldCount(), 0) << preset;
    }
}

TEST(PluginParamLock, TheLockTravelsWithTheChunk) {
    PluginParamLockStateInstance a;
    a.Lock("Drive");
    const Bytes saved = a.Save();
    PluginParamLockStateInstance b;
    b.plugin->Multi().ParameterLock();
    ASSERT_TRUE(b.Load(saved));
    KParamLock& lock = b.plugin->Multi().ParameterLock();
    EXPECT_TRUE(lock.IsEnabled());
    ASSERT_EQ(lock.GetLinkCount(), 1);
    EXPECT_EQ(lock.LinkAt(0).GetParameterName().ToUtf8(), "Drive");
}

}  // namespace
