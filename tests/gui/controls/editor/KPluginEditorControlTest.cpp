// The plug-in's editor hooks as a host adapter drives them: open, show,
// embed, close and open again; the host name that takes keyboard input away;
// the size reports to the host frame; the GUI tick reaching the plug-in.
#include "gui/controls/editor/KPluginEditorControl.h"
#include "gui/windows/KGpuSettings.h"
#include "gui/windows/KWindows.h"
#include "support/HeadlessWindowRig.h"
#include "support/ScriptedModals.h"
#include "support/TestHostAdapter.h"

#include "io/xml/KXmlNode.h"
#include "platform/system/PlatformThread.h"

#include <gtest/gtest.h>

#include <functional>
#include <thread>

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

// A host loads state on a thread of its own: from the moment the editor's
// making begins until it is destroyed (shown or closed), the editor update
// each load asks for is left to the GUI thread, where the GUI tick runs it
// once for all the loads that came before it.
class LoadingEditorPlugin : public EditorTestPlugin {
public:
    std::unique_ptr<KPluginEditorRoot> CreateEditorContents(KControl* parent, const KString& name) override {
        if (whileMaking) whileMaking();
        return EditorTestPlugin::CreateEditorContents(parent, name);
    }
    void OnSetupGUI() override {
        if (platform::CurrentThreadId() == guiThread) {
            ++onGuiThread;
        } else {
            ++elsewhere;
        }
    }
    // Loads of the plug-in's own state on another thread, one after another.
    void LoadOnAnotherThread(int32_t loads) {
        KXmlNode state(KString("EditorTestsettings"));
        StoreLock(state, KStoreContext{1});
        std::thread host([&] {
            for (int32_t i = 0; i < loads; ++i) StoreLock(state, KStoreContext{0});
        });
        host.join();
    }
    std::function<void()> whileMaking;
    uint64_t guiThread = platform::CurrentThreadId();
    int32_t onGuiThread = 0;
    int32_t elsewhere = 0;
};

TEST(EditorStateLoads, TheEditorUpdateOfLoadsOnAnotherThreadRunsOnceOnTheGuiThreadWhileTheEditorExists) {
    HeadlessWindowRig rig;
    testsupport::TestHostAdapter host(std::make_unique<LoadingEditorPlugin>());
    host.Configure(48000.0, 2, 2);
    auto& plugin = static_cast<LoadingEditorPlugin&>(*host.GetPlugin());
    GetMainEventQueue().ExecutePendingEvents();
    const int32_t pendingBefore = plugin.SetupGUIRequest().PendingCount();
    // Without an editor the load sets its editor state up at once, on its thread.
    plugin.LoadOnAnotherThread(1);
    EXPECT_EQ(plugin.elsewhere, 1);
    EXPECT_EQ(plugin.SetupGUIRequest().PendingCount(), pendingBefore);

    enum Moment { WhileMade, WhileShown, WhileClosed };
    for (const Moment moment : {WhileMade, WhileShown, WhileClosed}) {
        SCOPED_TRACE(moment == WhileMade ? "while made" : moment == WhileShown ? "while shown" : "while closed");
        plugin.elsewhere = plugin.onGuiThread = 0;
        if (moment == WhileMade) plugin.whileMaking = [&] { plugin.LoadOnAnotherThread(3); };
        ASSERT_TRUE(plugin.CreateEditor());
        plugin.whileMaking = nullptr;
        plugin.ShowEditorContents(false);
        plugin.SetEditorOpen(true);
        if (moment == WhileShown) plugin.LoadOnAnotherThread(3);
        if (moment == WhileClosed) {
            plugin.SetEditorOpen(false);
            plugin.LoadOnAnotherThread(3);
        }
        EXPECT_EQ(plugin.elsewhere, 0) << "the editor was set up on the loading thread";
        EXPECT_EQ(plugin.SetupGUIRequest().PendingCount(), 1) << "each load queued a set-up of its own";
        GetMainEventQueue().ExecutePendingEvents();
        EXPECT_EQ(plugin.onGuiThread, 1);
        EXPECT_EQ(plugin.SetupGUIRequest().PendingCount(), 0);
        plugin.SetEditorOpen(false);
        plugin.DestroyPluginWindow();
    }
    // Destroyed, the editor is gone: the loads set up at once again.
    plugin.elsewhere = 0;
    plugin.LoadOnAnotherThread(1);
    EXPECT_EQ(plugin.elsewhere, 1);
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
