#include "plugin/lists/KOrder.h"

#include "platform/module/WarningBox.h"
#include "support/ModularTestContainer.h"
#include "support/OrderTestModules.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

KStoreContext AudioPluginListBaseStoreWriting() { return KStoreContext{1u}; }
KStoreContext AudioPluginListBaseStoreReading() { return KStoreContext{0u}; }

std::unique_ptr<KOrder> MakeList() {
    auto list = std::make_unique<KOrder>();
    testsupport::RegisterOrderTestTypes(list->Registry());
    list->Initialize();
    list->SetHostSampleRate(48000.0);
    list->Setup();
    return list;
}

KXmlNode* AddItem(KXmlNode& root, const char* name, const char* fullName = nullptr) {
    KXmlNode* item = root.GetOrAddSubItem(KString("Plugins"))->AddSubItem(KString("Plugin"));
    KVariant v;
    if (name != nullptr) {
        v.SetText(KString::FromLatin1(name));
        item->SetAttribute(KXmlName("Name"), v);
    }
    if (fullName != nullptr) {
        v.SetText(KString::FromLatin1(fullName));
        item->SetAttribute(KXmlName("FullName"), v);
    }
    return item;
}

void AudioPluginListBaseStoreSetInt(KXmlNode& node, const char* key, int32_t value) {
    KVariant v;
    v.SetInteger(value);
    node.SetAttribute(KXmlName(KString::FromLatin1(key)), v);
}

bool HasInt(KXmlNode& node, const char* key, int32_t value) {
    const KXmlName name(KString::FromLatin1(key));
    return node.HasAttribute(name) && node.GetAttribute().GetInteger() == value;
}

std::vector<int32_t> OrderOf(const KOrder& list) {
    std::vector<int32_t> out;
    for (int32_t p = 0; p < list.Order().GetCount(); ++p) out.push_back(list.GetOrderAt(p));
    return out;
}

std::unique_ptr<KAudioPlugin> MakeTestOrder() {
    auto list = std::make_unique<KOrder>();
    testsupport::RegisterOrderTestTypes(list->Registry());
    return list;
}

// A grid whose one building block is an ordered list of the test modules.
class OrderHolder : public testsupport::TestModular {
public:
    OrderHolder() {
        KModuleType order;
        order.key = KString("Order");
        order.factory = &MakeTestOrder;
        Registry().Add(order);
    }
};

TEST(KAudioPluginListBaseStore, WarningsOfANestedListReachTheTopPlugin) {
    platform::ClearRecordedWarningBoxes();
    auto top = testsupport::MakeModular<OrderHolder>();
    KXmlNode root(KString("ModularTestsettings"));
    KXmlNode* item = root.GetOrAddSubItem(KString("Plugins"))->AddSubItem(KString("Plugin"));
    AudioPluginListBaseStoreSetInt(*item, "X", 0);
    AudioPluginListBaseStoreSetInt(*item, "Y", 0);
    KVariant v;
    v.SetText(KString("Order"));
    item->SetAttribute(KXmlName("Name"), v);
    KXmlNode* settings = item->AddSubItem(KString("PluginSettings"));
    AddItem(*settings, "Tag1");
    AddItem(*settings, nullptr);
    top->Store(root, AudioPluginListBaseStoreReading());
    ASSERT_EQ(top->GetSlotCount(), 1);
    EXPECT_EQ(top->LoadWarnings().Text().ToUtf8(), "Could not find required attribute (Name).");
}

TEST(KAudioPluginListBaseStore, StoreLoadStoreIsIdentical) {
    auto list = MakeList();
    for (const char* name : {"Tag1", "Tag2", "Tag3", "Tag4"})
        list->AddModule(*list->Registry().FindByName(KString::FromLatin1(name)), false);
    list->Order().SetCount(4);
    list->SetOrderCode(5);
    list->GetSlot(2)->SetEnabled(false);
    KXmlNode first(KString("KOrdersettings"));
    list->Store(first, AudioPluginListBaseStoreWriting());
    EXPECT_TRUE(HasInt(first, "Order", 5));
    EXPECT_TRUE(HasInt(first, "#Order", 5));
    KXmlNode* plugins = first.FindSubItem(KString("Plugins"));
    ASSERT_NE(plugins, nullptr);
    EXPECT_EQ(plugins->GetChildCount(), 4);
    EXPECT_TRUE(HasInt(*plugins->GetFirstChild()->GetNextSibling()->GetNextSibling(), "Enabled", 0));

    auto loaded = MakeList();
    loaded->Store(first, AudioPluginListBaseStoreReading());
    ASSERT_EQ(loaded->GetSlotCount(), 4);
    EXPECT_EQ(OrderOf(*loaded), (std::vector<int32_t>{1, 2, 0, 3}));
    EXPECT_FALSE(loaded->GetSlot(2)->IsEnabled());
    EXPECT_EQ(loaded->GetSlot(3)->GetName().ToUtf8(), "Tag4 1");
    KXmlNode second(KString("KOrdersettings"));
    loaded->Store(second, AudioPluginListBaseStoreWriting());
    EXPECT_EQ(first.Compare(second), 0);
    // Writing again replaces the earlier module list.
    loaded->Store(second, AudioPluginListBaseStoreWriting());
    EXPECT_EQ(second.FindSubItem(KString("Plugins"))->GetChildCount(), 4);
}

TEST(KAudioPluginListBaseStore, TheStoredOrderWinsOverTheParameter) {
    auto list = MakeList();
    list->AddModule(*list->Registry().FindByName(KString("Tag1")), false);
    list->AddModule(*list->Registry().FindByName(KString("Tag2")), false);
    KXmlNode identity(KString("KOrdersettings"));
    list->Store(identity, AudioPluginListBaseStoreWriting());
    EXPECT_FALSE(identity.HasAttribute(KXmlName("Order")));

    AudioPluginListBaseStoreSetInt(identity, "#Order", 1);
    list->Store(identity, AudioPluginListBaseStoreReading());
    EXPECT_EQ(OrderOf(*list), (std::vector<int32_t>{0, 1}));
    EXPECT_EQ(list->Order().GetCode(), 0);
}

// Stored codes are outside input: they are clamped into 0 .. 12! - 1.
TEST(KAudioPluginListBaseStore, StoredCodesOutsideTheRangeAreClamped) {
    struct Case {
        int32_t stored;
        std::vector<int32_t> order;
    };
    const Case cases[] = {{-3, {0, 1, 2, 3}}, {2000000000, {3, 2, 1, 0}}, {29, {1, 2, 0, 3}}};
    for (const Case& c : cases) {
        KXmlNode root(KString("KOrdersettings"));
        for (const char* name : {"Tag1", "Tag2", "Tag3", "Tag4"}) AddItem(root, name);
        AudioPluginListBaseStoreSetInt(root, "Order", c.stored);
        auto list = MakeList();
        list->Store(root, AudioPluginListBaseStoreReading());
        EXPECT_EQ(OrderOf(*list), c.order) << c.stored;
    }
}

TEST(KAudioPluginListBaseStore, AnUnknownTypeCostsOnlyItsModule) {
    platform::ClearRecordedWarningBoxes();
    KXmlNode root(KString("KOrdersettings"));
    AddItem(root, "Tag1");
    AddItem(root, "Bogus");
    AddItem(root, "Tag2");
    AddItem(root, "Tag3");
    AudioPluginListBaseStoreSetInt(root, "Order", 5);
    auto list = MakeList();
    list->Store(root, AudioPluginListBaseStoreReading());
    ASSERT_EQ(list->GetSlotCount(), 3);
    EXPECT_EQ(list->GetListSlot(1)->GetTypeName().ToUtf8(), "Tag2");
    // Code 5 over three modules: 2 1 0.
    EXPECT_EQ(OrderOf(*list), (std::vector<int32_t>{2, 1, 0}));
    EXPECT_EQ(platform::RecordedWarningBoxes(), std::vector<std::string>{"Module not found: Bogus"});
    EXPECT_TRUE(list->LoadWarnings().Text().IsEmpty());
}

TEST(KAudioPluginListBaseStore, AnItemWithoutANameEmptiesTheList) {
    platform::ClearRecordedWarningBoxes();
    KXmlNode root(KString("KOrdersettings"));
    AddItem(root, "Tag1");
    AddItem(root, "Tag2");
    AddItem(root, nullptr);
    auto list = MakeList();
    list->Store(root, AudioPluginListBaseStoreReading());
    EXPECT_EQ(list->GetSlotCount(), 0);
    const std::string message = "Could not find required attribute (Name).";
    EXPECT_EQ(platform::RecordedWarningBoxes(), std::vector<std::string>{message});
    EXPECT_EQ(list->LoadWarnings().Text().ToUtf8(), message);
    EXPECT_EQ(list->Order().GetCount(), 0);
}

TEST(KAudioPluginListBaseStore, EqualInstanceNamesAreMadeUnique) {
    KXmlNode root(KString("KOrdersettings"));
    AddItem(root, "Tag1", "Same");
    AddItem(root, "Tag2", "SAME");
    AddItem(root, "Tag2", "Tag2 1");
    auto list = MakeList();
    list->Store(root, AudioPluginListBaseStoreReading());
    ASSERT_EQ(list->GetSlotCount(), 3);
    EXPECT_EQ(list->GetSlot(0)->GetName().ToUtf8(), "Same");
    EXPECT_EQ(list->GetSlot(1)->GetName().ToUtf8(), "Tag2 2");
    EXPECT_EQ(list->GetSlot(2)->GetName().ToUtf8(), "Tag2 1");
}

TEST(KAudioPluginListBaseStore, ReadingWithoutModulesLeavesAnEmptyList) {
    KXmlNode root(KString("KOrdersettings"));
    auto list = MakeList();
    list->AddModule(*list->Registry().FindByName(KString("Tag1")), false);
    list->Store(root, AudioPluginListBaseStoreReading());
    EXPECT_EQ(list->GetSlotCount(), 0);
    ASSERT_NE(root.FindSubItem(KString("Plugins")), nullptr);
    EXPECT_EQ(root.FindSubItem(KString("Plugins"))->GetChildCount(), 0);
}

// Twelve modules are all the order can hold: a thirteenth stored one is left
// out with a warning instead of running outside the order.
TEST(KAudioPluginListBaseStore, AThirteenthModuleIsLeftOut) {
    platform::ClearRecordedWarningBoxes();
    KXmlNode root(KString("KOrdersettings"));
    for (int32_t i = 0; i < 13; ++i) AddItem(root, "Tag1");
    AudioPluginListBaseStoreSetInt(root, "Order", KItemOrder::kMaxCode);
    auto list = MakeList();
    list->Store(root, AudioPluginListBaseStoreReading());
    EXPECT_EQ(list->GetSlotCount(), 12);
    EXPECT_EQ(list->Order().GetCount(), 12);
    EXPECT_EQ(list->GetOrderAt(0), 11);
    EXPECT_EQ(platform::RecordedWarningBoxes(), std::vector<std::string>{"Too many modules in the list: Tag1"});
    EXPECT_FALSE(list->LoadWarnings().Text().IsEmpty());
}

}  // namespace
