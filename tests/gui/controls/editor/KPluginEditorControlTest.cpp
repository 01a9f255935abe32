// The plug-in's editor hooks as a host adapter drives them: open, show,
// embed, close and open again; the host name that takes keyboard input away;
// the size reports to the host frame; the GUI tick reaching the plug-in.
#include "gui/controls/editor/KPluginEditorControl.h"
#include "gui/windows/KGpuSettings.h"
#include "gui/windows/KWindows.h"
#include "support/HeadlessWindowRig.h"
#include "support/ScriptedModals.h"
#include "support/TestHostAdapter.h"

#include <gtest/gtest.h>

namespace {

class EditorTestPlugin : public KAudioPlugin {
public:
    EditorTestPlugin() : KAudioPlugin(KPluginConstruction{}) { SetClassName(KString("EditorTest"), KString("Tools")); }
    int32_t LoadResources() override {
        ++resourceLoads;
        return hasEditor ? 1 : 0;
    }
    void ProcessUpdate() override { ++updates; }
    void DestroyEditorContents() override {
        ++destroyed;
        KAudioPlugin::DestroyEditorContents();
    }
    bool hasEditor = true;
    int32_t resourceLoads = 0;
    int32_t updates = 0;
    int32_t destroyed = 0;
};

struct EditorHooksTest : ::testing::Test {
    HeadlessWindowRig rig;
    EditorTestPlugin plugin;
    ~EditorHooksTest() override { plugin.DestroyPluginWindow(); }
};

TEST_F(EditorHooksTest, ReopeningKeepsTheRootAndLoadsResourcesOnce) {
    ASSERT_TRUE(plugin.CreateEditor());
    KPluginEditorRoot* root = plugin.GetEditorRoot();
    ASSERT_NE(root, nullptr);
    plugin.ShowEditorContents(false);
    EXPECT_TRUE(root->HasEditorWindow());
    EXPECT_TRUE(root->RootControl().IsCreatedEmbedded());
    plugin.SetEditorOpen(true);
    EXPECT_TRUE(plugin.IsEditorOpen());

    plugin.SetEditorOpen(false);
    EXPECT_FALSE(plugin.IsEditorOpen());
    EXPECT_FALSE(root->HasEditorWindow());

    ASSERT_TRUE(plugin.CreateEditor());
    EXPECT_EQ(plugin.GetEditorRoot(), root);
    EXPECT_EQ(plugin.resourceLoads, 1);
    plugin.ShowEditorContents(false);
    EXPECT_TRUE(root->HasEditorWindow());

    plugin.DestroyPluginWindow();
    EXPECT_EQ(plugin.GetEditorRoot(), nullptr);
    EXPECT_EQ(plugin.destroyed, 1);
}

TEST_F(EditorHooksTest, APluginWithoutResourcesHasNoEditor) {
    plugin.hasEditor = false;
    EXPECT_FALSE(plugin.CreateEditor());
    EXPECT_EQ(plugin.GetEditorRoot(), nullptr);
}

TEST_F(EditorHooksTest, TheGuiTickUpdatesOnlyAShownEditor) {
    ASSERT_TRUE(plugin.CreateEditor());
    KWindows::Get()->OnTimer();
    EXPECT_EQ(plugin.updates, 0);
    plugin.ShowEditorContents(false);
    plugin.SetEditorOpen(true);
    KWindows::Get()->OnTimer();
    EXPECT_EQ(plugin.updates, 1);
    plugin.SetEditorOpen(false);
    KWindows::Get()->OnTimer();
    EXPECT_EQ(plugin.updates, 1);
}

TEST_F(EditorHooksTest, TheStoredSizeIsAppliedWhenTheEditorOpens) {
    plugin.SetStoredEditorSize(320, 240);
    ASSERT_TRUE(plugin.CreateEditor());
    const KSize size = plugin.GetEditorRoot()->RootControl().GetEffectiveSize();
    EXPECT_EQ(size.width, 320);
    EXPECT_EQ(size.height, 240);
}

TEST_F(EditorHooksTest, TheEmbeddedRootOffersHelpOnly) {
    ASSERT_TRUE(plugin.CreateEditor());
    EXPECT_EQ(plugin.GetEditorRoot()->RootControl().GetCaptionFlags(), 0x08);
}

TEST_F(EditorHooksTest, MissingResourcesAreReportedOnceInAWindowOverTheEditor) {
    ASSERT_TRUE(plugin.CreateEditor());
    plugin.ShowEditorContents(false);
    plugin.SetEditorOpen(true);
    ScriptedModals user(rig);
    plugin.NoteMissingResource(KString("kick.wav"));
    plugin.ReportMissingResources();
    ASSERT_EQ(user.boxes.size(), 1u);
    EXPECT_EQ(user.boxes[0].title, "Errors");
    EXPECT_EQ(plugin.resourceLoads, 2) << "the files are searched for again";
    plugin.ReportMissingResources();
    EXPECT_EQ(user.boxes.size(), 1u) << "the list was emptied";
}

TEST(EditorHostKeyboard, KeyboardInputIsOffInTheHostThatKeepsEveryKey) {
    struct Case {
        const char* host;
        bool allowed;
    };
    for (const Case& c : {Case{"Reason", false}, Case{"REASON 12", false}, Case{"", false}, Case{"Rea", false},
                          Case{"Reaper", true}, Case{"Ardour", true}}) {
        EXPECT_EQ(HostAllowsPluginKeyboardInput(KString::FromLatin1(c.host)), c.allowed) << c.host;
    }
}

TEST(EditorHostFrame, OnlyANewSizeGoesToTheHostFrame) {
    HeadlessWindowRig rig;
    testsupport::TestHostAdapter host(std::make_unique<EditorTestPlugin>());
    host.SetHostName(KString("REASON"));
    GpuSettings().enablePluginKeyboardInput = true;
    KAudioPlugin& plugin = *host.GetPlugin();
    ASSERT_TRUE(plugin.CreateEditor());
    EXPECT_FALSE(GpuSettings().enablePluginKeyboardInput);
    auto& root = static_cast<KPluginEditorControl&>(plugin.GetEditorRoot()->RootControl());
    plugin.ShowEditorContents(false);
    host.editorSizeRequests.clear();
    root.SetSize(300, 200);
    root.UpdateNativeWindowRect();
    const size_t after = host.editorSizeRequests.size();
    ASSERT_GE(after, 1u);
    EXPECT_EQ(host.editorSizeRequests.back(), 300u | (200u << 16));
    root.UpdateNativeWindowRect();
    EXPECT_EQ(host.editorSizeRequests.size(), after);
    plugin.DestroyPluginWindow();
}

}  // namespace

TEST_F(EditorHooksTest, TheRootReadsTheModifierKeysOfItsWindow) {
    ASSERT_TRUE(plugin.CreateEditor());
    KPluginEditorRoot* root = plugin.GetEditorRoot();
    rig.backend.SetKeyDown(platform::native::VK_MENU, true);
    // No native window yet: no keys.
    EXPECT_EQ(root->GetEditorModifierKeys(), 0);
    plugin.ShowEditorContents(false);
    EXPECT_EQ(root->GetEditorModifierKeys(), 0x20);
    rig.backend.SetKeyDown(platform::native::VK_MENU, false);
    EXPECT_EQ(root->GetEditorModifierKeys(), 0);
}
