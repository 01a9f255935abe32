#include "modules/registry/ProductModuleTypes.h"

#include "plugin/lists/KOrder.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

KStoreContext ProductModuleTypesWriting() { return KStoreContext{1u}; }
KStoreContext ProductModuleTypesReading() { return KStoreContext{0u}; }

TEST(ProductModuleTypes, RowsInOrderWithTheirCounts) {
    KModuleTypeRegistry registry;
    RegisterProductModuleTypes(registry);
    struct Row {
        const char* key;
        const char* displayName;
        const char* category;
        int32_t inputs;
    };
    // The rows whose modules exist so far, in registration order.
    const Row rows[] = {{"Vandrel", "Vandrel", "Dynamics", 2},
                        {"Ratio", "Ratio", "Building blocks", 2},
                        {"RatioMB", "RatioMB", "Building blocks", 2},
                        {"Order", "Order", "Modular", 2},
                        {"VolPan", "Volume & Panorama", "Utility", 1}};
    ASSERT_EQ(registry.GetCount(), 5);
    for (const Row& row : rows) {
        const KModuleType* type = registry.FindByName(KString::FromLatin1(row.key));
        ASSERT_NE(type, nullptr) << row.key;
        EXPECT_EQ(type->category.ToUtf8(), row.category);
        EXPECT_EQ(type->inputMode, row.inputs);
        EXPECT_EQ(type->outputMode, 1);
        EXPECT_EQ(type->midiInput, 0);
        EXPECT_EQ(type->displayName.ToUtf8(), row.displayName);
        std::unique_ptr<KAudioPlugin> module = type->factory();
        ASSERT_NE(module, nullptr);
    }
    EXPECT_NE(registry.FindByName(KString("vandrel")), nullptr);
}

TEST(ProductModuleTypes, AnOrderCanBuildTheSameTypesAgain) {
    std::unique_ptr<KAudioPlugin> plugin = CreateOrder();
    auto& order = static_cast<KOrder&>(*plugin);
    EXPECT_EQ(order.GetName().ToUtf8(), "KOrder");
    EXPECT_EQ(order.Registry().GetCount(), 5);
    EXPECT_NE(order.Registry().FindByName(KString("Order")), nullptr);
}

// Four engines named after the models, run in order 1, 2, 0, 3.
TEST(ProductModuleTypes, TheFourModelsLoadIntoAnOrder) {
    KXmlNode root(KString("KOrdersettings"));
    KVariant v;
    v.SetInteger(5);
    root.SetAttribute(KXmlName("#Order"), v);
    root.SetAttribute(KXmlName("Order"), v);
    KXmlNode* plugins = root.GetOrAddSubItem(KString("Plugins"));
    for (const char* model : {"Stress", "VariMu", "76", "DB160"}) {
        KXmlNode* item = plugins->AddSubItem(KString("Plugin"));
        v.SetText(KString("Vandrel"));
        item->SetAttribute(KXmlName("Name"), v);
        v.SetText(KString::FromLatin1(model));
        item->SetAttribute(KXmlName("FullName"), v);
    }
    std::unique_ptr<KAudioPlugin> plugin = CreateOrder();
    auto& order = static_cast<KOrder&>(*plugin);
    order.Initialize();
    order.SetHostSampleRate(48000.0);
    order.Store(root, ProductModuleTypesReading());
    ASSERT_EQ(order.GetSlotCount(), 4);
    std::vector<std::string> names;
    for (int32_t p = 0; p < 4; ++p) names.push_back(order.GetSlot(order.GetOrderAt(p))->GetName().ToUtf8());
    EXPECT_EQ(names, (std::vector<std::string>{"VariMu", "76", "Stress", "DB160"}));
    EXPECT_EQ(order.GetSlot(0)->Module().GetCategory().ToUtf8(), "Dynamics");

    KXmlNode again(KString("KOrdersettings"));
    order.Store(again, ProductModuleTypesWriting());
    KXmlNode* stored = again.FindSubItem(KString("Plugins"));
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->GetChildCount(), 4);
    EXPECT_TRUE(again.HasAttribute(KXmlName("Order")));
    EXPECT_EQ(again.GetAttribute().GetInteger(), 5);
}

}  // namespace
