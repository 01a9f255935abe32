// The factory a bundle hands out: its records, its one class and the
// instances it makes.
#include "AdapterFixture.h"
#include "hosts/vst3/factory/KVst3PluginFactory.h"
#include "platform/module/WarningBox.h"
#include "platform/vst3/Vst3Component.h"
#include "plugin/product/exports/VexholtVst3Class.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

using namespace vst3;

namespace {

const KVst3ClassDescription kProduct = {kTarnwickVendor, kTarnwickUrl, kTarnwickEmail,
                                        kVexholtClassId, kVexholtName, kVexholtSubCategories,
                                        kVexholtVersion, kVexholtName, kVexholtCategory};

}  // namespace

TEST(Vst3Factory, ProductClassIdentifier) {
    const uint8_t expected[16] = {0x6B, 0x77, 0x72, 0x54, 0x70, 0x61, 0x6F, 0x72,
                                  0x56, 0x78, 0x68, 0x74, 0x56, 0x78, 0x68, 0x74};
    EXPECT_EQ(std::memcmp(kVexholtClassId.data(), expected, 16), 0);
}

TEST(Vst3Factory, RecordsOfTheOneClass) {
    IPluginFactory* factory = GetVst3PluginFactory(kProduct);
    PFactoryInfo info{};
    ASSERT_EQ(factory->getFactoryInfo(&info), kResultOk);
    EXPECT_STREQ(info.vendor, "Tarnwick");
    EXPECT_EQ(info.flags, kFactoryUnicode);
    EXPECT_EQ(factory->countClasses(), 1);
    auto factory2 = QueryInterface<IPluginFactory2>(factory);
    ASSERT_TRUE(factory2);
    PClassInfo2 c{};
    ASSERT_EQ(factory2->getClassInfo2(0, &c), kResultOk);
    EXPECT_TRUE(kVexholtClassId.Equals(c.cid));
    EXPECT_EQ(c.cardinality, kManyInstances);
    EXPECT_STREQ(c.category, "Audio Module Class");
    EXPECT_STREQ(c.name, "Vexholt");
    EXPECT_STREQ(c.subCategories, "Fx|Dynamics");
    EXPECT_STREQ(c.version, "2.9");
    EXPECT_STREQ(c.sdkVersion, "VST 3.6.5");
    EXPECT_STREQ(c.vendor, "");
    EXPECT_EQ(c.classFlags, 0u);
    EXPECT_EQ(factory2->getClassInfo2(1, &c), kInvalidArgument);
    factory2.Reset();
    factory->release();
}

TEST(Vst3Factory, OneFactoryWhileTheHostHoldsIt) {
    IPluginFactory* first = GetVst3PluginFactory(kProduct);
    IPluginFactory* second = GetVst3PluginFactory(kProduct);
    EXPECT_EQ(first, second);
    EXPECT_EQ(second->addRef(), 3u);
    second->release();
    second->release();
    first->release();
    // The last release ended it: the next call makes a new one.
    IPluginFactory* third = GetVst3PluginFactory(kProduct);
    EXPECT_EQ(third->addRef(), 2u);
    third->release();
    third->release();
}

TEST(Vst3Factory, InstancesAnswerWhatTheHostAsksFor) {
    IPluginFactory* factory = GetVst3PluginFactory(kProduct);
    void* obj = nullptr;
    ASSERT_EQ(factory->createInstance(kVexholtClassId.data(), IComponent::iid.data(), &obj), kResultOk);
    auto component = Vst3Ptr<IComponent>::Adopt(static_cast<IComponent*>(obj));
    auto controller = QueryInterface<IEditController>(component.Get());
    EXPECT_TRUE(controller);
    const Uid other = MakeUid(1, 2, 3, 4);
    EXPECT_NE(factory->createInstance(other.data(), IComponent::iid.data(), &obj), kResultOk);
    EXPECT_EQ(obj, nullptr);
    controller.Reset();
    component.Reset();
    factory->release();
}

TEST(Vst3Factory, AFailingProductGivesNoInstanceAndOneWarning) {
    platform::ClearRecordedWarningBoxes();
    vst3test::gProductFails = true;
    IPluginFactory* factory = GetVst3PluginFactory(kProduct);
    void* obj = &obj;
    EXPECT_EQ(factory->createInstance(kVexholtClassId.data(), IComponent::iid.data(), &obj), kResultFalse);
    EXPECT_EQ(obj, nullptr);
    vst3test::gProductFails = false;
    factory->release();
    const std::vector<std::string> boxes = platform::RecordedWarningBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find("Could not create plugin Vexholt."), std::string::npos) << boxes[0];
}
