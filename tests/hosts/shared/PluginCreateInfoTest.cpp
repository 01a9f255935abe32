#include "core/errors/KException.h"
#include "hosts/shared/KPluginCreateInfo.h"
#include "platform/module/WarningBox.h"
#include "support/GainTestPlugin.h"

#include <gtest/gtest.h>

namespace {
enum class Factory { Builds, Throws, ReturnsNothing };
Factory factory = Factory::Builds;
}  // namespace

std::unique_ptr<KAudioPlugin> CreateProductPlugin(const KPluginCreateInfo&) {
    switch (factory) {
    case Factory::Builds: return std::make_unique<testsupport::GainTestPlugin>();
    case Factory::Throws: throw KException(KString("No definition."), KException::InvalidData);
    case Factory::ReturnsNothing: break;
    }
    return nullptr;
}

namespace {

class PluginCreateInfoTest : public ::testing::Test {
protected:
    void SetUp() override { platform::ClearRecordedWarningBoxes(); }
    void TearDown() override {
        factory = Factory::Builds;
        platform::ClearRecordedWarningBoxes();
    }
};

TEST_F(PluginCreateInfoTest, TheRecordCopiesItsTextsAndFindsNoModuleWhenNoneIsRegistered) {
    KString name = KString::FromLatin1("Nobody");
    const KPluginCreateInfo info(name, KString("Dynamics"));
    name.AppendChar(u'!');
    EXPECT_EQ(info.name.ToUtf8(), "Nobody");
    EXPECT_EQ(info.category.ToUtf8(), "Dynamics");
    EXPECT_EQ(info.module, nullptr);
}

TEST_F(PluginCreateInfoTest, BuildsThroughTheLinkedFactory) {
    const KPluginCreateInfo info(KString("Gain"), KString("Tools"));
    EXPECT_NE(CreatePluginInstance(info), nullptr);
    EXPECT_TRUE(platform::RecordedWarningBoxes().empty());
}

TEST_F(PluginCreateInfoTest, AFailureIsShownAndGoesOnToTheCaller) {
    const KPluginCreateInfo info(KString("Vexholt"), KString("Dynamics"));
    for (Factory f : {Factory::Throws, Factory::ReturnsNothing}) {
        platform::ClearRecordedWarningBoxes();
        factory = f;
        EXPECT_THROW(CreatePluginInstance(info), KException);
        const auto messages = platform::RecordedWarningBoxes();
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].rfind("Could not create plugin Vexholt.\n\nError: ", 0), 0u) << messages[0];
    }
    EXPECT_NE(platform::RecordedWarningBoxes()[0].find("made no plugin"), std::string::npos);
}

}  // namespace
