#include "plugin/modular/KAudioPluginModular.h"

#include "platform/module/WarningBox.h"
#include "support/ModularTestContainer.h"
#include "support/PassThroughPlugin.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

using testsupport::PassThroughPlugin;

std::unique_ptr<KAudioPlugin> MakePassThrough() { return std::make_unique<PassThroughPlugin>(); }

class AudioPluginModularStoreTestModular : public KAudioPluginModular {
public:
    AudioPluginModularStoreTestModular() : KAudioPluginModular(testsupport::ModularConstruction()) {
        SetClassName(KString("KModularTest"), KString("Tools"));
        KModuleType volPan;
        volPan.key = KString("VolPan");
        volPan.displayName = KString("Volume & Panorama");
        volPan.factory = &MakePassThrough;
        Registry().Add(volPan);
        KModuleType ratio;
        ratio.key = KString("Ratio");
        ratio.factory = &MakePassThrough;
        ratio.inputMode = 2;
        Registry().Add(ratio);
        Registry().AddAlias(KString("OldRatio"), KString("Ratio"));
    }
};

std::unique_ptr<AudioPluginModularStoreTestModular> ModularStoreMakeContainer() {
    return testsupport::MakeModular<AudioPluginModularStoreTestModular>();
}

KStoreContext AudioPluginModularStoreWriting() { return KStoreContext{1u}; }
KStoreContext Reading() { return KStoreContext{0u}; }

KXmlNode* AddPlugin(KXmlNode& root, const char* name, int32_t x, int32_t y) {
    KXmlNode* item = root.GetOrAddSubItem(KString("Plugins"))->AddSubItem(KString("Plugin"));
    KVariant v;
    v.SetInteger(x);
    item->SetAttribute(KXmlName("X"), v);
    v.SetInteger(y);
    item->SetAttribute(KXmlName("Y"), v);
    v.SetText(KString::FromLatin1(name));
    item->SetAttribute(KXmlName("Name"), v);
    return item;
}

void AudioPluginModularStoreSetInt(KXmlNode& node, const char* key, int32_t value) {
    KVariant v;
    v.SetInteger(value);
    node.SetAttribute(KXmlName(KString::FromLatin1(key)), v);
}

TEST(KModuleTypeRegistry, TypeNamesFirstCaseFoldedAndAliasChainsEnd) {
    KModuleTypeRegistry registry;
    KModuleType a;
    a.key = KString("A");
    a.displayName = KString("Shared");
    registry.Add(a);
    KModuleType b;
    b.key = KString("B");
    b.typeName = KString("Shared");
    registry.Add(b);
    EXPECT_EQ(registry.FindByName(KString("shared"))->key, KString("B"));
    EXPECT_EQ(registry.FindByName(KString("a"))->key, KString("A"));
    registry.AddAlias(KString("X"), KString("Y"));
    registry.AddAlias(KString("Y"), KString("X"));
    EXPECT_EQ(registry.FindByNameOrAlias(KString("X")), nullptr);
    registry.AddAlias(KString("Old"), KString("b"));
    EXPECT_EQ(registry.FindByNameOrAlias(KString("old"))->key, KString("B"));
}

TEST(KModuleTypeRegistry, AliasesMappedAgainAnswerTheNewerNameInAnyCase) {
    KModuleTypeRegistry registry;
    KModuleType b;
    b.key = KString("B");
    registry.Add(b);
    KModuleType c;
    c.key = KString("C");
    registry.Add(c);
    registry.AddAlias(KString("Old"), KString("B"));
    registry.AddAlias(KString("OLD"), KString("C"));
    EXPECT_EQ(registry.FindByNameOrAlias(KString("old"))->key, KString("C"));
    registry.AddStoredChainAlias(KString("Former"), KString("B"));
    EXPECT_EQ(registry.ResolveStoredChainName(KString("FORMER")), KString("B"));
    EXPECT_EQ(registry.ResolveStoredChainName(KString("Other")), KString("Other"));
}

TEST(KPluginLoadWarnings, MessagesJoinedUnderTheFirstTitle) {
    KPluginLoadWarnings warnings;
    warnings.Add(KString("A"), KString("T1"));
    warnings.Add(KString("B"), KString("T2"));
    EXPECT_EQ(warnings.Text(), KString("A\n\nB"));
    EXPECT_EQ(warnings.Title(), KString("T1"));
}

TEST(KAudioPluginModularStore, InstanceNamesTakeTheFirstFreeNumber) {
    auto modular = ModularStoreMakeContainer();
    const KModuleType& volPan = *modular->Registry().FindByName(KString("VolPan"));
    EXPECT_EQ(modular->PlaceModule(0, 0, volPan)->GetName(), KString("Volume & Panorama 1"));
    EXPECT_EQ(modular->PlaceModule(0, 1, volPan)->GetName(), KString("Volume & Panorama 2"));
}

struct StructureListener : KEventReceiver {
    void On(const KPluginEventPayload&) { ++count; }
    int32_t count = 0;
};

TEST(KAudioPluginModularStore, OnlyAnInteractivePlacementFiresTheStructureEvents) {
    auto modular = ModularStoreMakeContainer();
    StructureListener changing, changed;
    modular->ParametersInvalidated().AddHandler(&changing, &StructureListener::On);
    modular->ParameterListChanged().AddHandler(&changed, &StructureListener::On);
    const KModuleType& volPan = *modular->Registry().FindByName(KString("VolPan"));
    modular->PlaceModule(0, 0, volPan, false);
    EXPECT_EQ(changing.count, 0);
    EXPECT_EQ(changed.count, 0);
    modular->PlaceModule(1, 0, volPan, true);
    EXPECT_EQ(changing.count, 1);
    EXPECT_EQ(changed.count, 1);
    EXPECT_EQ(modular->GetSlotCount(), 2);
}

TEST(KAudioPluginModularStore, StoreLoadStoreIsIdentical) {
    auto modular = ModularStoreMakeContainer();
    const KModuleType& volPan = *modular->Registry().FindByName(KString("VolPan"));
    const KModuleType& ratio = *modular->Registry().FindByName(KString("Ratio"));
    modular->PlaceModule(0, 0, volPan);
    KModularModuleSlot* r = modular->PlaceModule(0, 4, ratio);
    r->Routing().SetInput(0, 0);
    r->Routing().SetInput(1, 1);
    r->SetMuted(true);
    r->SetFeedbackGain(0.5);
    modular->PlaceModule(3, 2, volPan)->SetEnabled(false);
    modular->SetColumnOutputEnabled(1, false);
    KXmlNode first(KString("KModularTestsettings"));
    modular->Store(first, AudioPluginModularStoreWriting());
    EXPECT_NE(first.FindSubItem(KString("Output1")), nullptr);
    EXPECT_EQ(first.FindSubItem(KString("Output0")), nullptr);

    auto loaded = ModularStoreMakeContainer();
    loaded->Store(first, Reading());
    EXPECT_EQ(loaded->GetSlotCount(), 3);
    EXPECT_TRUE(loaded->GetSlot(0, 4)->IsMuted());
    EXPECT_FALSE(loaded->GetColumnOutputEnabled(1));
    KXmlNode second(KString("KModularTestsettings"));
    loaded->Store(second, AudioPluginModularStoreWriting());
    EXPECT_EQ(first.Compare(second), 0);
}

TEST(KAudioPluginModularStore, BankCountAndCurrentBankAreClamped) {
    struct Case {
        int32_t count, current, expectedCount, expectedCurrent;
    };
    for (const Case c :
         {Case{0, 0, 1, 0}, Case{1, 0, 1, 0}, Case{-5, 0, 1, 0}, Case{200, 0, 64, 0}, Case{3, 7, 3, 2}}) {
        auto modular = ModularStoreMakeContainer();
        KXmlNode root(KString("KModularTestsettings"));
        KXmlNode* item = AddPlugin(root, "VolPan", 0, 0);
        AudioPluginModularStoreSetInt(*item, "BankCount", c.count);
        AudioPluginModularStoreSetInt(*item, "CurrentBank", c.current);
        modular->Store(root, Reading());
        KModularModuleSlot* slot = modular->GetSlot(0, 0);
        ASSERT_NE(slot, nullptr);
        EXPECT_EQ(slot->GetBankCount(), c.expectedCount) << c.count;
        EXPECT_EQ(slot->GetCurrentBank(), c.expectedCurrent) << c.count;
        EXPECT_EQ(slot->GetStoredBankCount(), c.expectedCount);
    }
}

// A stored chain is outside input: positions, columns, channels and notes
// past their ranges must not reach an index.
TEST(KAudioPluginModularStore, OutOfRangeStoredValuesAreContained) {
    auto modular = ModularStoreMakeContainer();
    KXmlNode root(KString("KModularTestsettings"));
    AddPlugin(root, "VolPan", 6, 0);
    AddPlugin(root, "VolPan", 0, 16);
    AddPlugin(root, "VolPan", -1, 0);
    KXmlNode* item = AddPlugin(root, "OldRatio", 1, 1);
    AudioPluginModularStoreSetInt(*item, "InputIndex0", 40);
    AudioPluginModularStoreSetInt(*item, "InputIndex1", 1000000);
    AudioPluginModularStoreSetInt(*item, "MIDIChannel", 99);
    AudioPluginModularStoreSetInt(*item, "NoteMax", 500);
    AudioPluginModularStoreSetInt(*item, "FeedbackChannel", 16);
    modular->Store(root, Reading());
    EXPECT_EQ(modular->GetSlotCount(), 1);
    KModularModuleSlot* slot = modular->GetSlot(1, 1);
    ASSERT_NE(slot, nullptr);
    EXPECT_EQ(slot->Routing().GetInput(0), -1);
    EXPECT_EQ(slot->Routing().GetInput(1), -1);
    EXPECT_EQ(slot->GetMIDIChannel(), 16);
    EXPECT_EQ(slot->GetFeedbackChannel(), -1);
    EXPECT_FALSE(modular->LoadWarnings().Text().IsEmpty());
    EXPECT_EQ(modular->Graph().StepCount(), 1);
}

TEST(KAudioPluginModularStore, AnUnknownTypeCostsOnlyItsModule) {
    platform::ClearRecordedWarningBoxes();
    auto modular = ModularStoreMakeContainer();
    KXmlNode root(KString("KModularTestsettings"));
    AddPlugin(root, "VolPan", 0, 0);
    AddPlugin(root, "Bogus", 1, 0);
    AddPlugin(root, "Ratio", 2, 0);
    modular->Store(root, Reading());
    EXPECT_EQ(modular->GetSlotCount(), 2);
    EXPECT_EQ(modular->GetSlot(1, 0), nullptr);
    EXPECT_NE(modular->GetSlot(2, 0), nullptr);
    EXPECT_EQ(platform::RecordedWarningBoxes(), std::vector<std::string>{"Module not found: Bogus"});
    EXPECT_TRUE(modular->LoadWarnings().Text().IsEmpty());
}

TEST(KAudioPluginModularStore, MissingPositionAbortsTheLoadWithNoModules) {
    auto modular = ModularStoreMakeContainer();
    KXmlNode root(KString("KModularTestsettings"));
    AddPlugin(root, "VolPan", 0, 0);
    KXmlNode* broken = root.GetOrAddSubItem(KString("Plugins"))->AddSubItem(KString("Plugin"));
    AudioPluginModularStoreSetInt(*broken, "X", 0);
    modular->Store(root, Reading());
    EXPECT_EQ(modular->GetSlotCount(), 0);
    EXPECT_FALSE(modular->LoadWarnings().Text().IsEmpty());
}

TEST(KAudioPluginModularStore, SinglePluginSettingsBecomeOneModule) {
    for (const char* rootName : {"KRatioMultiBandsettings", "KRatioMBsettings"}) {
        auto modular = ModularStoreMakeContainer();
        KXmlNode root(KString::FromLatin1(rootName));
        modular->Store(root, Reading());
        KModularModuleSlot* slot = modular->GetSlot(0, 1);
        ASSERT_NE(slot, nullptr) << rootName;
        EXPECT_EQ(slot->GetTypeName(), KString("Ratio"));
        EXPECT_EQ(slot->Routing().GetInput(1), 5);
    }
}

TEST(KAudioPluginModularStore, DuplicateFullNamesAreRepaired) {
    auto modular = ModularStoreMakeContainer();
    KXmlNode root(KString("KModularTestsettings"));
    for (int32_t y : {0, 1}) {
        KVariant v;
        v.SetText(KString("Ratio 1"));
        AddPlugin(root, "Ratio", 0, y)->SetAttribute(KXmlName("FullName"), v);
    }
    modular->Store(root, Reading());
    EXPECT_EQ(modular->GetEntry(0)->GetName(), KString("Ratio 1"));
    EXPECT_NE(modular->GetEntry(1)->GetName(), KString("Ratio 1"));
}

TEST(KModularModuleSlot, MIDIChannelTwoAcceptsIndexOneOnly) {
    auto modular = ModularStoreMakeContainer();
    KXmlNode root(KString("KModularTestsettings"));
    AudioPluginModularStoreSetInt(*AddPlugin(root, "VolPan", 0, 0), "MIDIChannel", 2);
    modular->Store(root, Reading());
    KModularModuleSlot* slot = modular->GetSlot(0, 0);
    EXPECT_TRUE(slot->AcceptsChannel(1));
    EXPECT_FALSE(slot->AcceptsChannel(0));
    EXPECT_FALSE(slot->AcceptsChannel(2));
}

TEST(KModularModuleSlot, FeedbackGainWithinToleranceIsNotWritten) {
    auto modular = ModularStoreMakeContainer();
    KModularModuleSlot* slot = modular->PlaceModule(0, 0, *modular->Registry().FindByName(KString("VolPan")));
    slot->SetFeedbackGain(1.00000000001);
    KXmlNode node(KString("Plugin"));
    slot->Store(node, AudioPluginModularStoreWriting(), 2);
    EXPECT_FALSE(node.HasAttribute(KXmlName("FeedbackGain")));
    EXPECT_NE(node.FindSubItem(KString("Bank0")), nullptr);
}

}  // namespace

namespace {

TEST(KModularModuleSlot, VelocitySourceIsReadByTextIgnoringCase) {
    struct Case {
        const char* text;
        int32_t expected;
    };
    for (const Case c : {Case{"Length", 2}, Case{"length", 2}, Case{"Velocity", 0}, Case{"CONSTANT", 1},
                         Case{"Note-on velocity", 0}}) {
        auto modular = ModularStoreMakeContainer();
        KXmlNode root(KString("KModularTestsettings"));
        KVariant v;
        v.SetText(KString::FromLatin1(c.text));
        AddPlugin(root, "VolPan", 0, 0)->SetAttribute(KXmlName("TVOBy"), v);
        modular->Store(root, Reading());
        EXPECT_EQ(modular->GetSlot(0, 0)->GetTriggers().velocitySource, c.expected) << c.text;
    }
}

TEST(KModularModuleSlot, TheOutputMaskIsWrittenBeforeTheOutputList) {
    auto modular = ModularStoreMakeContainer();
    KModularModuleSlot* slot = modular->PlaceModule(2, 0, *modular->Registry().FindByName(KString("VolPan")));
    KXmlNode node(KString("Plugin"));
    slot->Store(node, AudioPluginModularStoreWriting(), 2);
    std::vector<std::string> names;
    for (const KXmlAttribute* a = node.Attributes().First(); a != nullptr; a = a->next)
        names.push_back(KString(a->name.Text()).ToUtf8());
    const auto at = [&](const char* key) { return std::find(names.begin(), names.end(), key) - names.begin(); };
    ASSERT_LT(at("MaskOut"), static_cast<std::ptrdiff_t>(names.size()));
    ASSERT_LT(at("OutputIndex0"), static_cast<std::ptrdiff_t>(names.size()));
    EXPECT_LT(at("MaskOut"), at("OutputIndex0"));
}

TEST(KModularModuleSlot, DefaultSlotWritesOnlyNamesAndTheFirstBank) {
    auto modular = ModularStoreMakeContainer();
    KModularModuleSlot* slot = modular->PlaceModule(0, 0, *modular->Registry().FindByName(KString("VolPan")));
    KXmlNode node(KString("Plugin"));
    slot->Store(node, AudioPluginModularStoreWriting(), 0);
    EXPECT_EQ(node.Attributes().Count(), 2);
    EXPECT_TRUE(node.HasAttribute(KXmlName("Name")));
    EXPECT_TRUE(node.HasAttribute(KXmlName("FullName")));
    // In column 2 the masks and the output list name that column.
    KModularModuleSlot* moved = modular->PlaceModule(2, 0, *modular->Registry().FindByName(KString("VolPan")));
    KXmlNode other(KString("Plugin"));
    moved->Store(other, AudioPluginModularStoreWriting(), 2);
    ASSERT_TRUE(other.HasAttribute(KXmlName("OutputIndex0")));
    EXPECT_EQ(other.GetAttribute().GetInteger(), 2);
    ASSERT_TRUE(other.HasAttribute(KXmlName("MaskOut")));
    EXPECT_EQ(other.GetAttribute().GetInt64(), 4);
    EXPECT_NE(node.FindSubItem(KString("Bank0")), nullptr);
    slot->GetTriggers().noteOn = false;
    KXmlNode changed(KString("Plugin"));
    slot->Store(changed, AudioPluginModularStoreWriting(), 0);
    ASSERT_TRUE(changed.HasAttribute(KXmlName("TNoteOn")));
    EXPECT_EQ(changed.GetAttribute().GetInteger(), 0);
}

}  // namespace
