// The configuration files: where they are, what a reader gets from a missing,
// damaged or foreign file, and what a save drops.
#include "plugin/options/KConfigurationFiles.h"

#include "io/codecs/KVariant.h"
#include "io/files/KSystemFolders.h"
#include "io/xml/KXmlNode.h"
#include "plugin/options/KPluginConfigurationOptions.h"
#include "support/DataHome.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

TEST(ConfigurationFiles, AMissingOrDamagedFileGivesAnEmptyConfiguration) {
    DataHome home;
    for (const char* bytes : {static_cast<const char*>(nullptr), "<broken", "\x78\xDA garbage"}) {
        if (bytes != nullptr) home.Write(home.Vendor() + "/KPluginConfiguration.xml", bytes);
        KXmlNode tree;
        LoadPluginConfiguration(tree);
        EXPECT_EQ(tree.GetName().ToUtf8(), "Configuration");
        EXPECT_EQ(tree.Attributes().Count(), 0);
        const KPluginConfigurationOptions options = ReadConfigurationOptions(&tree);
        EXPECT_FALSE(options.acm);
        EXPECT_TRUE(options.allowStyleChangeToFit);
    }
}

TEST(ConfigurationFiles, TheRootNameOfThePluginConfigurationIsNotChecked) {
    DataHome home;
    home.Write(home.Vendor() + "/KPluginConfiguration.xml", "<Anything ACM=\"1\"/>");
    KXmlNode tree;
    LoadPluginConfiguration(tree);
    EXPECT_TRUE(ReadConfigurationOptions(&tree).acm);
}

TEST(ConfigurationFiles, GlobalConfigurationRoundTripsAndDropsBandDefaults) {
    DataHome home;
    const KString vendorFolder;  // no product name: the vendor folder itself
    KXmlNode tree;
    LoadGlobalConfiguration(vendorFolder, tree);
    EXPECT_EQ(tree.GetName().ToUtf8(), "Configuration");
    KVariant gui;
    gui.SetInteger(2);
    tree.SetAttribute(KXmlName(KString("GUI")), gui);
    tree.AddSubItem(KString("bandPluginDefaultSettings"));
    tree.AddSubItem(KString("Other"));
    SaveGlobalConfiguration(vendorFolder, tree);
    EXPECT_TRUE(std::filesystem::exists(home.Vendor() + "/GlobalConfiguration.xml"));

    KXmlNode back;
    LoadGlobalConfiguration(vendorFolder, back);
    ASSERT_TRUE(back.HasAttribute(KXmlName(KString("GUI"))));
    EXPECT_EQ(back.GetAttribute().GetInteger(), 2);
    EXPECT_EQ(back.CountSubItems(KString("BandPluginDefaultSettings")), 0);
    EXPECT_EQ(back.CountSubItems(KString("Other")), 1);
}

TEST(ConfigurationFiles, ADamagedGlobalConfigurationIsReplacedByTheNextSave) {
    DataHome home;
    const KString vendorFolder;  // no product name: the vendor folder itself
    home.Write(home.Vendor() + "/GlobalConfiguration.xml", "\x01\x02 not a document");
    KXmlNode tree;
    LoadGlobalConfiguration(vendorFolder, tree);
    EXPECT_FALSE(tree.HasAttribute(KXmlName(KString("GUI"))));
    KVariant gui;
    gui.SetInteger(1);
    tree.SetAttribute(KXmlName(KString("GUI")), gui);
    SaveGlobalConfiguration(vendorFolder, tree);
    KXmlNode back;
    LoadGlobalConfiguration(vendorFolder, back);
    ASSERT_TRUE(back.HasAttribute(KXmlName(KString("GUI"))));
    EXPECT_EQ(back.GetAttribute().GetInteger(), 1);
}
