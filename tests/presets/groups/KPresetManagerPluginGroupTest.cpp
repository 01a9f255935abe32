// Group presets: a group head's preset manager saves and loads the group's
// section of its plug-in, the current preset travels in the plug-in state,
// and a failing load still finishes the plug-in's load.
#include "presets/groups/KPresetManagerPluginGroup.h"

#include "core/errors/KGuard.h"
#include "plugin/parameters/kinds/KParameterGroup.h"
#include "plugin/state/KStoreFlags.h"
#include "support/DataHome.h"
#include "support/StatePlugin.h"
#include "support/VandrelTestEngine.h"
#include "support/XmlTestSupport.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

using testsupport::VandrelTestEngine;
using xmltest::AttributeText;

namespace {

class CountingPlugin : public testsupport::StatePlugin {
public:
    bool StoreSection(KParameter& group, KXmlNode& node, const KStoreContext& context) override {
        if (!context.IsStoring() && failWith == 1) throw KException(KString("damaged"), KException::InvalidData);
        if (!context.IsStoring() && failWith == 2) throw std::runtime_error("foreign");
        return StatePlugin::StoreSection(group, node, context);
    }
    void AfterLoadEditor() override { ++editorLoads; }
    KParameterGroup& Group() { return *static_cast<KParameterGroup*>(GetParameter(0)); }

    int failWith = 0;
    int editorLoads = 0;
};

int reports = 0;
void CountReport(const KString&) { ++reports; }

KStoreContext Writing() {
    KStoreContext c;
    c.flags = kStoreFlagWriting | kStoreFlagShortNames;
    return c;
}

}  // namespace

TEST(KPresetManagerPluginGroup, TheEnginesFollowerAndSaturatorPanelsGetManagersOfTheirTypes) {
    VandrelTestEngine rig;
    EXPECT_EQ(AttachGroupPresetManagers(*rig.engine), 6);
    EXPECT_EQ(AttachGroupPresetManagers(*rig.engine), 0);
    struct Case {
        const char* group;
        const char* type;
    };
    for (const Case& c : {Case{"Follower1", "KFerrowindFollower"}, Case{"Follower4", "KFerrowindFollower"},
                          Case{"Saturator0", "KFerrowindSaturator"}, Case{"Saturator1", "KFerrowindSaturator"}}) {
        auto& group = static_cast<KParameterGroup&>(rig.Find(c.group));
        auto* manager = dynamic_cast<KPresetManagerPluginGroup*>(group.GetPresetManager());
        ASSERT_NE(manager, nullptr) << c.group;
        EXPECT_EQ(manager->GetTypeName().ToUtf8(), c.type);
        EXPECT_EQ(manager->GroupPart().GetValue(), 28);
        EXPECT_EQ(&manager->CurrentPreset(), &group.CurrentPreset());
    }
    EXPECT_EQ(static_cast<KParameterGroup&>(rig.Find("Processor1")).GetPresetManager(), nullptr);
}

TEST(KPresetManagerPluginGroup, AFollowerPresetRestoresOnlyItsPanelAndBecomesTheStoredCurrentPreset) {
    DataHome home;
    VandrelTestEngine rig;
    AttachGroupPresetManagers(*rig.engine);
    auto& group = static_cast<KParameterGroup&>(rig.Find("Follower2"));
    auto& manager = *static_cast<KPresetManager*>(static_cast<KPresetManagerPluginGroup*>(group.GetPresetManager()));
    KParameter& attack = rig.Find("Attack2");
    KParameter& otherAttack = rig.Find("Attack1");
    VandrelTestEngine::Set(attack, 0.5);
    ASSERT_TRUE(manager.CreatePreset(KString("Punchy")));
    const double saved = attack.GetNormalizedValue();
    VandrelTestEngine::Set(attack, 2.0);
    VandrelTestEngine::Set(otherAttack, 3.0);
    const double other = otherAttack.GetNormalizedValue();
    ASSERT_TRUE(manager.LoadNextPreset(1));
    EXPECT_DOUBLE_EQ(attack.GetNormalizedValue(), saved);
    EXPECT_DOUBLE_EQ(otherAttack.GetNormalizedValue(), other);
    EXPECT_EQ(group.CurrentPreset().identifier.ToUtf8(), "Punchy");

    KXmlNode state;
    rig.engine->Store(state, Writing());
    KXmlNode* child = state.FindSubItem(KString("#Follower2PresetManager"));
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(AttributeText(*child, "CurrentPresetID"), "Punchy");
    EXPECT_EQ(state.FindSubItem(KString("#Follower1PresetManager")), nullptr);

    VandrelTestEngine second;
    second.engine->Store(state, KStoreContext{kStoreFlagShortNames});
    EXPECT_EQ(static_cast<KParameterGroup&>(second.Find("Follower2")).CurrentPreset().name.ToUtf8(), "Punchy");
}

TEST(KPresetManagerPluginGroup, ALoadThatFailsStillFinishesThePluginsLoad) {
    const KSystemExceptionHook previous = SetSystemExceptionHook(&CountReport);
    for (int failWith : {0, 1, 2}) {
        CountingPlugin plugin;
        plugin.Group().SetGroupPresets(KString("Panel"), 28);
        KPresetManagerPluginGroupBase part(plugin.Group(), 28);
        KXmlNode preset;
        ASSERT_TRUE(part.SavePreset(preset, 0, true, KString()));
        plugin.failWith = failWith;
        reports = 0;
        EXPECT_EQ(part.LoadPreset(preset), failWith == 0) << failWith;
        EXPECT_EQ(plugin.afterLoads, 1) << failWith;
        EXPECT_EQ(plugin.editorLoads, 1) << failWith;
        EXPECT_EQ(reports, failWith == 2 ? 1 : 0) << failWith;
    }
    SetSystemExceptionHook(previous);
    KParameterGroup orphan;
    orphan.Define(nullptr, KString("G"), KString("G"), KString(), false, true);
    KPresetManagerPluginGroupBase part(orphan, 28);
    KXmlNode node;
    EXPECT_FALSE(part.SavePreset(node, 0, true, KString()));
    EXPECT_FALSE(part.LoadPreset(node));
}
