// The factory builds the product plug-in from its definition.
#include "plugin/base/KAudioPlugin.h"
#include "plugin/product/entry/CreateVexholt.h"

#include <gtest/gtest.h>

TEST(CreateVexholt, BuildsTheProductPlugin) {
    const std::unique_ptr<KAudioPlugin> plugin = CreateVexholt();
    ASSERT_NE(plugin, nullptr);
    EXPECT_EQ(plugin->GetDisplayName().ToUtf8(), "Vexholt");
}
