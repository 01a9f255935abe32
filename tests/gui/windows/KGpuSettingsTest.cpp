#include "dsp/saturation/SaturationAntialiasing.h"
#include "io/files/KFile.h"
#include "io/xml/KXmlNode.h"
#include "io/xml/KXmlSettings.h"
#include "plugin/base/KAudioPlugin.h"
#include "support/HeadlessWindowRig.h"

#include <gtest/gtest.h>

#include <string>

namespace {

void WriteGpuFile(DataHome& home, const std::string& xml) { home.Write(GpuSettingsPath().ToUtf8(), xml); }

TEST(KGpuSettings, WithoutAFileTheBuiltInValuesHold) {
    HeadlessWindowRig rig;
    EXPECT_EQ(GpuSettings().enable, 2);
    EXPECT_FALSE(GpuSettings().enablePluginKeyboardInput);
    EXPECT_EQ(GpuSettings().sampleMaxMemory, 10000);
    EXPECT_EQ(GpuSettings().fps, 40);
    EXPECT_FALSE(GpuSettings().enableChosen);
}

TEST(KGpuSettings, OnlyAnEnableOtherThanTheBuiltInTwoChoosesOpenGL) {
    struct Case {
        const char* xml;
        bool chosen;
    };
    for (const Case c : {Case{"<GPU FPS=\"60\"/>", false}, Case{"<GPU Enable=\"2\"/>", false},
                         Case{"<GPU Enable=\"1\"/>", true}, Case{"<GPU Enable=\"0\"/>", true}}) {
        HeadlessWindowRig rig([&](DataHome& home) { WriteGpuFile(home, c.xml); });
        EXPECT_EQ(GpuSettings().enableChosen, c.chosen) << c.xml;
    }
    // The built-in value differs from the default: a save writes it.
    HeadlessWindowRig rig;
    GpuSettings().fps = 50;
    KWindows::Get()->SaveGpuSettings();
    KXmlNode tree;
    tree.LoadFile(GpuSettingsPath());
    ASSERT_TRUE(tree.HasAttribute(KXmlName("Enable")));
    EXPECT_EQ(tree.GetAttribute().GetInteger(), 2);
    EXPECT_TRUE(tree.HasAttribute(KXmlName("FPS")));
}

TEST(KGpuSettings, AFileWithOnlyFpsGivesTheDefaultsOfEveryOtherKey) {
    HeadlessWindowRig rig([](DataHome& home) { WriteGpuFile(home, "<GPU FPS=\"60\"/>"); });
    EXPECT_EQ(GpuSettings().fps, 60);
    EXPECT_EQ(KWindows::Get()->GetTimerPeriod(), 16u);
    EXPECT_EQ(GpuSettings().enable, 1);
    EXPECT_EQ(GpuSettings().sampleMaxMemory, 4000);
    EXPECT_TRUE(GpuSettings().enablePluginKeyboardInput);
}

TEST(KGpuSettings, ReadValuesReachTheLayersThatUseThem) {
    HeadlessWindowRig rig([](DataHome& home) {
        WriteGpuFile(home, "<GPU PluginSleepOnSilence=\"0\" SaturationAntialiasing=\"0\" DisableKBX=\"1\"/>");
    });
    EXPECT_FALSE(KBlockFrame::GetPluginSleepOnSilence());
    EXPECT_EQ(SaturationAntialiasing.load(), 0);
    EXPECT_EQ(GetDisableKBX(), 1);
    GpuSettings().Reset();
    EXPECT_TRUE(KBlockFrame::GetPluginSleepOnSilence());
    EXPECT_EQ(GetDisableKBX(), 0);
}

TEST(KGpuSettings, ABrokenFileLeavesTheBuiltInValues) {
    HeadlessWindowRig rig([](DataHome& home) { WriteGpuFile(home, "<GPU FPS=\"60\" Enable="); });
    EXPECT_EQ(GpuSettings().enable, 2);
    EXPECT_EQ(GpuSettings().fps, 40);
}

TEST(KGpuSettings, SavingDefaultsWritesNoKeysAndKeepsForeignAttributes) {
    HeadlessWindowRig rig([](DataHome& home) { WriteGpuFile(home, "<GPU Theirs=\"7\" FPS=\"60\"/>"); });
    GpuSettings().fps = 40;
    GpuSettings().enable = 1;
    GpuSettings().enablePluginKeyboardInput = true;
    GpuSettings().sampleMaxMemory = 4000;
    KWindows::Get()->SaveGpuSettings();
    KXmlNode tree;
    tree.LoadFile(GpuSettingsPath());
    EXPECT_TRUE(tree.GetName() == "GPU");
    ASSERT_EQ(tree.Attributes().Count(), 1);
    EXPECT_TRUE(tree.HasAttribute(KXmlName("Theirs")));
    EXPECT_EQ(KWindows::Get()->GetTimerPeriod(), 25u);
}

TEST(KGpuSettings, GpuSwitchedOnIsStoredAsTwoAndFpsRestartsTheTimer) {
    HeadlessWindowRig rig;
    GpuSettings().enable = 2;
    GpuSettings().fps = 50;
    KWindows::Get()->SaveGpuSettings();
    EXPECT_EQ(KWindows::Get()->GetTimerPeriod(), 20u);
    KXmlNode tree;
    tree.LoadFile(GpuSettingsPath());
    ASSERT_TRUE(tree.HasAttribute(KXmlName("Enable")));
    EXPECT_EQ(tree.GetAttribute().GetInteger(), 2);
}

#ifndef _WIN32
TEST(KGpuSettings, DefaultSampleRootLiesBesideTheProgramFilesFolder) {
    EXPECT_EQ(DefaultSampleRoot(), KString("/usr/Samples"));  // beside "/usr/lib"
}
#endif

TEST(KGpuSettings, MissingSampleRootFallsBackToTheDefaultFolder) {
    HeadlessWindowRig rig([](DataHome& home) { WriteGpuFile(home, "<GPU SampleRoot=\"/no/such/folder/at/all\"/>"); });
    EXPECT_TRUE(GpuSettings().sampleRoot == KFile::GetAbsolutePath(DefaultSampleRoot()));
}

}  // namespace
