#include "plugin/modular/KAudioPluginModular.h"

#include "plugin/modular/KStorageNodeArray.h"
#include "support/ModularTestContainer.h"
#include "support/PassThroughPlugin.h"

#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <vector>

namespace {

using testsupport::PassThroughPlugin;

// A container that records which of its multiparameters a bank switch re-sent.
class Container : public KAudioPluginModular {
public:
    Container() : KAudioPluginModular(testsupport::ModularConstruction()) {
        SetClassName(KString("ModularTest"), KString("Tools"));
    }
    int32_t GetMultiParameterCount() override { return 4; }
    void ReapplyMultiParameter(int32_t index) override { reapplied.push_back(index); }
    std::vector<int32_t> reapplied;
};

// A module with one setting of its own in its stored state.
class LevelModule : public PassThroughPlugin {
public:
    void Store(KXmlNode& node, const KStoreContext& context) override {
        PassThroughPlugin::Store(node, context);
        const KXmlName key("Level");
        if (context.IsStoring()) {
            KVariant v;
            v.SetInteger(level);
            node.SetAttribute(key, v);
        } else {
            level = node.HasAttribute(key) ? node.GetAttribute().GetInteger() : -1;
        }
    }
    int32_t level = 0;
};

std::unique_ptr<Container> SlotBankMakeContainer() { return testsupport::MakeModular<Container>(); }

KStoreContext ModularModuleSlotBankWriting() { return KStoreContext{1u}; }
KStoreContext ModularModuleSlotBankReading() { return KStoreContext{0u}; }

// The selector as the host moves it: value set, deferred change run.
void MoveSelector(KModularModuleSlot& slot, int32_t bank) {
    slot.BankParameter().Value().Set(bank);
    KParameterEvent event{nullptr, &slot.BankParameter(), 0};
    slot.BankParameter().OnChangeDeferred().ExecuteImmediately(&event);
}

void SetAttribute(KXmlNode& node, const char* key, int32_t value) {
    KVariant v;
    v.SetInteger(value);
    node.SetAttribute(KXmlName(KString::FromLatin1(key)), v);
}

TEST(ModuleBanks, OneBankStillRangesOverTwoAndIgnoresTheSelector) {
    auto container = SlotBankMakeContainer();
    auto module = std::make_unique<LevelModule>();
    LevelModule* plugin = module.get();
    plugin->level = 7;
    KModularModuleSlot* slot = container->PlaceModule(0, 0, std::move(module), 1, 1);
    slot->UpdateBanks(false);
    EXPECT_EQ(slot->BankParameter().Value().GetMax(), 1);
    MoveSelector(*slot, 1);
    EXPECT_EQ(slot->GetCurrentBank(), 0);
    EXPECT_EQ(plugin->level, 7);
}

TEST(ModuleBanks, SwitchingLoadsTheBankAndResendsTheListedMultiParameters) {
    auto container = SlotBankMakeContainer();
    auto module = std::make_unique<LevelModule>();
    LevelModule* plugin = module.get();
    KModularModuleSlot* slot = container->PlaceModule(0, 0, std::move(module), 1, 1);
    slot->SetBankCount(4);
    slot->UpdateBanks(false);
    EXPECT_EQ(slot->GetStoredBankCount(), 4);
    EXPECT_EQ(slot->BankParameter().Value().GetMax(), 3);
    SetAttribute(slot->GetBank(2), "Level", 42);
    // 9 is beyond the container's four, the empty field reads 0: both ignored.
    slot->SetBankUpdateList(KString("3,,1,9"));
    MoveSelector(*slot, 2);
    EXPECT_EQ(slot->GetCurrentBank(), 2);
    EXPECT_EQ(plugin->level, 42);
    EXPECT_EQ(container->reapplied, (std::vector<int32_t>{2, 0}));
    // An empty bank loads empty settings.
    MoveSelector(*slot, 3);
    EXPECT_EQ(plugin->level, -1);
}

TEST(ModuleBanks, TheUpdateLevelClimbsToTheOutermostContainer) {
    auto outer = SlotBankMakeContainer();
    auto innerOwned = std::make_unique<Container>();
    Container* inner = innerOwned.get();
    outer->PlaceModule(0, 0, std::move(innerOwned), 1, 1);
    inner->Setup();
    KModularModuleSlot* slot = inner->PlaceModule(0, 0, std::make_unique<LevelModule>(), 1, 1);
    slot->SetBankCount(2);
    slot->SetBankUpdateList(KString("2"));
    slot->SetBankUpdateLevel(5);
    MoveSelector(*slot, 1);
    EXPECT_TRUE(inner->reapplied.empty());
    EXPECT_EQ(outer->reapplied, (std::vector<int32_t>{1}));
}

TEST(ModuleBanks, LoweringTheCountMovesTheCurrentBankToTheLast) {
    auto container = SlotBankMakeContainer();
    KModularModuleSlot* slot = container->PlaceModule(0, 0, std::make_unique<LevelModule>(), 1, 1);
    slot->SetBankCount(4);
    MoveSelector(*slot, 3);
    slot->SetBankCount(2);
    slot->UpdateBanks(true);
    EXPECT_EQ(slot->GetCurrentBank(), 1);
    EXPECT_EQ(slot->GetStoredBankCount(), 2);
}

TEST(ModuleSlotStore, BankKeysLegacyFormsAndTheRestOfTheSlotRead) {
    auto container = SlotBankMakeContainer();
    KModularModuleSlot* slot = container->PlaceModule(0, 0, std::make_unique<LevelModule>(), 1, 1);
    KXmlNode node(KString("Plugin"));
    SetAttribute(node, "BankCount", 2);
    SetAttribute(node, "BankUpdateRoot", 1);
    SetAttribute(node, "Bank", 1);
    SetAttribute(node, "Renamed", 1);
    SetAttribute(node, "Bypass", 1);
    SetAttribute(node, "SynchronizePhaseIndex", 3);
    node.AddSubItem(KString("Bank0"));
    slot->Store(node, ModularModuleSlotBankReading(), 0);
    EXPECT_EQ(slot->GetBankUpdateLevel(), INT32_MAX);
    EXPECT_NE(node.FindSubItem(KString("Bank1")), nullptr);  // the missing bank was added
    EXPECT_EQ(slot->GetStoredBankCount(), 2);
    EXPECT_EQ(slot->BankParameter().Value().Get(), 1);
    EXPECT_TRUE(slot->IsRenamed());
    EXPECT_TRUE(slot->Module().GetBypass());
    EXPECT_EQ(slot->Module().GetPhaseSyncIndex(), 3);

    // Written back: the legacy keys are gone, the rest round-trips.
    KXmlNode first(KString("Plugin"));
    slot->Store(first, ModularModuleSlotBankWriting(), 0);
    const KXmlName legacy[] = {KXmlName("BankUpdateRoot"), KXmlName("Bypass")};
    for (const KXmlName& key : legacy) EXPECT_FALSE(first.HasAttribute(key));
    EXPECT_TRUE(first.HasAttribute(KXmlName("BankUpdateLevel")));
    KModularModuleSlot* other = container->PlaceModule(1, 0, std::make_unique<LevelModule>(), 1, 1);
    other->Store(first, ModularModuleSlotBankReading(), 1);
    KXmlNode second(KString("Plugin"));
    other->Store(second, ModularModuleSlotBankWriting(), 0);
    EXPECT_EQ(first.Compare(second), 0);
}

TEST(ModuleSlotStore, NoteLayerModulesKeepTheirZoneUnderTheTriggerKeys) {
    auto container = std::make_unique<Container>();
    container->Options().noteLayer = true;
    container->Initialize();
    container->SetHostSampleRate(48000.0);
    container->Setup();
    KModularModuleSlot* slot = container->PlaceModule(0, 0, std::make_unique<LevelModule>(), 1, 1);
    slot->GetZone().pedalDown = false;
    slot->GetZone().velocityMax = 100;
    KXmlNode node(KString("Plugin"));
    slot->Store(node, ModularModuleSlotBankWriting(), 0);
    ASSERT_TRUE(node.HasAttribute(KXmlName("TSustainOn")));
    EXPECT_EQ(node.GetAttribute().GetInteger(), 0);
    EXPECT_FALSE(node.HasAttribute(KXmlName("TSustainOff")));
    EXPECT_FALSE(node.HasAttribute(KXmlName("TNoteOn")));
    KModularModuleSlot* other = container->PlaceModule(1, 0, std::make_unique<LevelModule>(), 1, 1);
    other->Store(node, ModularModuleSlotBankReading(), 1);
    EXPECT_FALSE(other->GetZone().pedalDown);
    EXPECT_TRUE(other->GetZone().pedalUp);
    EXPECT_EQ(other->GetZone().velocityMax, 100);
}

TEST(KStorageNodeArray, TruncateDeletesFromTheEndAndFitsTheRoom) {
    struct Case {
        int32_t to;
        int32_t count;
        int32_t capacity;
    };
    const Case cases[] = {{7, 7, 8}, {3, 3, 4}, {2, 2, 2}, {-4, 0, 0}, {12, 9, 16}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.to);
        KStorageNodeArray nodes;
        for (int32_t i = 0; i < 9; ++i) nodes.Add(KString("Bank"));
        const int32_t before = nodes.Capacity();
        SetAttribute(nodes[1], "Kept", 1);
        nodes.Truncate(c.to);
        EXPECT_EQ(nodes.Count(), c.count);
        EXPECT_EQ(nodes.Capacity(), c.to > 9 ? before : c.capacity);
        if (c.count > 1) { EXPECT_TRUE(nodes[1].HasAttribute(KXmlName("Kept"))); }
    }
}

}  // namespace
