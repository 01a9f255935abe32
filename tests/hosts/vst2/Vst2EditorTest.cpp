// The VST 2 editor as a Linux host drives it through the dispatcher: the
// rectangle, open into an X11 window id, idle, keys, close; and the editor's
// size requests, to the host first and then to the host's windows.
#include "Vst2FakeHost.h"
#include "gui/style/KStyle.h"
#include "gui/windows/KWindowSystem.h"
#include "gui/windows/KWindowsModule.h"
#include "hosts/vst2/KVst2Editor.h"
#include "io/codecs/KVariant.h"
#include "io/module/KModule.h"
#include "io/xml/KXmlNode.h"
#include "platform/window/HostWindowChain.h"
#include "support/EditorTestPlugin.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

using testsupport::EditorTestPlugin;

namespace {

// Host windows as a test describes them; resizes are recorded.
class FakeWindowChain final : public platform::HostWindowChain {
public:
    struct Window {
        platform::NativeWindow parent = 0;
        std::string className;
        platform::NativeRect rect;
    };
    platform::NativeWindow GetParent(platform::NativeWindow w) override {
        auto it = windows.find(w);
        return it != windows.end() ? it->second.parent : 0;
    }
    std::string GetClassName(platform::NativeWindow w) override {
        auto it = windows.find(w);
        return it != windows.end() ? it->second.className : std::string();
    }
    bool GetScreenRect(platform::NativeWindow w, platform::NativeRect& rect) override {
        auto it = windows.find(w);
        if (it == windows.end()) return false;
        rect = it->second.rect;
        return true;
    }
    void Resize(platform::NativeWindow w, int32_t width, int32_t height) override {
        resized.push_back({w, width, height});
    }
    int32_t DialogFrameSize() override { return 3; }

    struct Resized {
        platform::NativeWindow window;
        int32_t width, height;
        bool operator==(const Resized&) const = default;
    };
    std::map<platform::NativeWindow, Window> windows;
    std::vector<Resized> resized;
};

struct Vst2Editor : ::testing::Test {
    Vst2Editor() {
        vst2test::gHost = &host;
        auto owned = std::make_unique<EditorTestPlugin>();
        plugin = owned.get();
        auto* adapter = new KAudioPluginVSTAdapter(&vst2test::Callback, std::move(owned), 0x56786874);
        effect = adapter->GetEffect();
        previousChain = platform::SetHostWindowChain(&chain);
    }
    ~Vst2Editor() override {
        Call(vst2::kEffClose);
        platform::SetHostWindowChain(previousChain);
        vst2test::gHost = nullptr;
    }
    intptr_t Call(int32_t opcode, int32_t index = 0, intptr_t value = 0, void* ptr = nullptr, float opt = 0.0f) {
        return effect->dispatcher(effect, opcode, index, value, ptr, opt);
    }
    KAudioPluginVSTAdapter& Adapter() {
        return *static_cast<KAudioPluginVSTAdapter*>(vst2::EffectBase::FromEffect(effect));
    }
    void Open() { ASSERT_EQ(Call(vst2::kEffEditOpen, 0, 0, reinterpret_cast<void*>(uintptr_t{0x2a00001})), 1); }
    platform::NativeWindow EditorWindow() {
        return KWindows::Get()->GetWindowSystem()->GetNativeHandle(plugin->editorRoot);
    }

    HeadlessWindowRig rig;
    vst2test::FakeHost host;
    EditorTestPlugin* plugin = nullptr;
    vst2::AEffect* effect = nullptr;
    FakeWindowChain chain;
    platform::HostWindowChain* previousChain = nullptr;
};

TEST_F(Vst2Editor, RectOpenIdleAndCloseAsAHostCallsThem) {
    EXPECT_NE(effect->flags & vst2::kEffFlagsHasEditor, 0);
    vst2::ERect* rect = nullptr;
    ASSERT_EQ(Call(vst2::kEffEditGetRect, 0, 0, &rect), 1);
    ASSERT_NE(rect, nullptr);
    EXPECT_EQ(rect->top, 0);
    EXPECT_EQ(rect->left, 0);
    EXPECT_EQ(rect->right, 640);
    EXPECT_EQ(rect->bottom, 400);
    Open();
    EXPECT_TRUE(plugin->IsEditorOpen());
    EXPECT_TRUE(plugin->editorRoot->HasNativeWindow());
    const int32_t before = plugin->updates;
    Call(vst2::kEffEditIdle);
    EXPECT_EQ(plugin->updates, before + 1);
    // The editor's own size while it opened was not sent to the host.
    EXPECT_TRUE(host.sizeRequests.empty());
    Call(vst2::kEffEditClose);
    EXPECT_FALSE(plugin->IsEditorOpen());
    EXPECT_FALSE(plugin->editorRoot->HasNativeWindow());
    // And again: the same root.
    auto* root = plugin->editorRoot;
    Open();
    EXPECT_EQ(plugin->editorRoot, root);
    Call(vst2::kEffEditClose);
}

TEST_F(Vst2Editor, ACollapsedOrTinyEditorsRect) {
    vst2::ERect* rect = nullptr;
    plugin->hasEditor = false;
    EXPECT_EQ(Call(vst2::kEffEditGetRect, 0, 0, &rect), 0);
    EXPECT_EQ(rect, nullptr);
    plugin->hasEditor = true;
    ASSERT_EQ(Call(vst2::kEffEditGetRect, 0, 0, &rect), 1);
    KControl& root = *plugin->editorRoot;
    root.SetMinimalSize(0, 0);
    // Collapsing lays the window out again in its style: the sizes the rule
    // reads are set after it.
    root.SetCollapsed(true);
    root.SetSize(600, 400);
    root.SetCollapsedSize(KSize{400, 30});
    Call(vst2::kEffEditGetRect, 0, 0, &rect);
    EXPECT_EQ(rect->right, 600);
    EXPECT_EQ(rect->bottom, 30);
    root.SetCollapsed(false);
    root.SetSize(3, 3);
    Call(vst2::kEffEditGetRect, 0, 0, &rect);
    EXPECT_EQ(rect->right, 0);
    EXPECT_EQ(rect->bottom, 0);
}

TEST_F(Vst2Editor, KeysGoToTheEditorOnceItExists) {
    EXPECT_EQ(Call(vst2::kEffEditKeyDown, 'a', 0), 0);
    Open();
    auto& root = *plugin->editorRoot;
    root.keys.clear();
    root.results[kInputCharacter] = 1;
    // index: the character, value: the virtual key.
    EXPECT_EQ(Call(vst2::kEffEditKeyDown, '1', 0), 1);
    ASSERT_EQ(root.keys.size(), 2u);
    EXPECT_EQ(root.keys[0].character, u'1');
    EXPECT_EQ(root.keys[1].keyCode, 49);
    EXPECT_EQ(Call(vst2::kEffEditKeyUp, '1', 0), 0);
    EXPECT_EQ(root.keys.back().code, kInputKeyUp);
    EXPECT_EQ(Call(vst2::kEffEditKeyDown, 0, 5), 0) << "pause has no key code";
    EXPECT_EQ(root.keys.size(), 3u);
    Call(vst2::kEffEditClose);
}

TEST_F(Vst2Editor, ASizeRequestAsksTheHostFirst) {
    EXPECT_EQ(Adapter().ChangeEditorSize(700u | (500u << 16)), 0) << "no editor open";
    Open();
    host.sizeAnswer = 1;
    EXPECT_EQ(Adapter().ChangeEditorSize(700u | (500u << 16)), 1);
    ASSERT_EQ(host.sizeRequests.size(), 1u);
    EXPECT_EQ(host.sizeRequests[0], (std::pair<int32_t, int32_t>{700, 500}));
    EXPECT_TRUE(chain.resized.empty());
    // While the editor opens (or another request runs) nothing is asked.
    Adapter().EditorResizeGuard().store(1);
    EXPECT_EQ(Adapter().ChangeEditorSize(710u | (510u << 16)), 0);
    Adapter().EditorResizeGuard().store(0);
    EXPECT_EQ(host.sizeRequests.size(), 1u);
    Call(vst2::kEffEditClose);
}

TEST_F(Vst2Editor, AHostThatRefusesGetsItsWindowsResized) {
    Open();
    const platform::NativeWindow editor = EditorWindow();
    ASSERT_NE(editor, 0u);
    using R = FakeWindowChain::Resized;
    struct Case {
        const char* what;
        // The host's windows above the editor, innermost first: class name and
        // how much larger than the one below it each is.
        std::vector<std::pair<const char*, int32_t>> above;
        std::vector<R> resized;
    };
    const Case cases[] = {
        // The frame's own border stops the walk with the frame resized.
        {"border", {{"Host", 0}, {"Frame", 6}, {"Desk", 6}}, {R{1, 701, 501}, R{2, 707, 507}}},
        // Only the windows below the MDI client grow.
        {"mdi", {{"Host", 0}, {"Child", 2}, {"mdiCLIENT", 2}}, {R{1, 701, 501}, R{2, 703, 503}}},
        // A border grown above 80 pixels stops with the last window resized.
        {"wide", {{"Host", 0}, {"Screen", 300}}, {R{1, 701, 501}}},
        // The top window is resized and the walk ends.
        {"top", {{"Host", 0}}, {R{1, 701, 501}}},
    };
    for (const Case& c : cases) {
        chain.windows.clear();
        chain.resized.clear();
        platform::NativeWindow below = editor;
        int32_t width = 640, height = 400;
        for (std::size_t i = 0; i < c.above.size(); ++i) {
            const platform::NativeWindow id = i + 1;
            width += c.above[i].second;
            height += c.above[i].second;
            chain.windows[below].parent = id;
            chain.windows[id] = {0, c.above[i].first, platform::NativeRect{0, 0, width, height}};
            below = id;
        }
        EXPECT_EQ(Adapter().ChangeEditorSize(700u | (500u << 16)), 1) << c.what;
        EXPECT_EQ(chain.resized, c.resized) << c.what;
    }
    Call(vst2::kEffEditClose);
}

// The room an embedded editor may take is the work area less the host's
// windows around it, as measured, where they take more than the usual
// title bar (a host's toolbar and the window manager's frame).
TEST_F(Vst2Editor, TheRoomOnScreenLeavesTheHostsWholeFrameInsideTheWorkArea) {
    std::vector<platform::NativeMonitor> monitors(1);
    monitors[0].bounds = platform::NativeRect{0, 0, 1000, 700};
    monitors[0].workArea = platform::NativeRect{0, 0, 1000, 640};  // a panel below
    monitors[0].primary = true;
    rig.backend.SetMonitors(monitors);
    Open();
    const platform::NativeWindow editor = EditorWindow();
    ASSERT_NE(editor, 0u);
    struct Case {
        const char* what;
        int32_t frameWidth, frameHeight;  // the host's frame more than the editor
        KSize room;
    };
    const Case cases[] = {
        {"a host's bar and a title bar", 10, 90, KSize{990, 550}},
        {"a plain title bar", 0, 20, KSize{1000, 590}},
    };
    for (const Case& c : cases) {
        chain.windows.clear();
        chain.windows[editor] = {1, "Editor", platform::NativeRect{0, 0, 640, 400}};
        chain.windows[1] = {2, "Host", platform::NativeRect{0, 0, 640, 400}};
        chain.windows[2] = {0, "Frame", platform::NativeRect{0, 0, 640 + c.frameWidth, 400 + c.frameHeight}};
        EXPECT_EQ(plugin->editorRoot->GetRoomOnScreen().width, c.room.width) << c.what;
        EXPECT_EQ(plugin->editorRoot->GetRoomOnScreen().height, c.room.height) << c.what;
        const KSize fitted = plugin->editorRoot->FitSizeToScreen(KSize{2000, 2000});
        EXPECT_LE(fitted.height, c.room.height) << c.what;
    }
    Call(vst2::kEffEditClose);
}

}  // namespace

// A plug-in from a framework module keeps its own style settings: the
// editor's GUI module is named after it before the style is loaded.
namespace {

// A plug-in that describes one main colour of its editor's style.
struct ColouredPlugin : EditorTestPlugin {
    void DescribeStyle(KXmlNode& description) override {
        KVariant red;
        red.SetText(KString("C03020FF"));
        description.SetAttribute(KXmlName("MainColor3"), red);
    }
};

}  // namespace

// The editor's GUI takes the module's data name for its own style settings,
// and starts with the plug-in's style configuration (its main colours).
TEST(Vst2EditorModule, TheGuiTakesTheModulesDataNameAndThePluginsStyleConfiguration) {
    HeadlessWindowRig rig;
    vst2test::FakeHost host;
    vst2test::gHost = &host;
    KModule framework;
    framework.AddRef();  // the test's own reference outlives the adapter's
    framework.SetDataName(KString("Vexholt Editor Test"));
    auto owned = std::make_unique<ColouredPlugin>();
    ColouredPlugin* plugin = owned.get();
    auto* adapter = new KAudioPluginVSTAdapter(&vst2test::Callback, std::move(owned), 0x56786874, &framework);
    vst2::AEffect* effect = adapter->GetEffect();
    ASSERT_EQ(effect->dispatcher(effect, vst2::kEffEditOpen, 0, 0, reinterpret_cast<void*>(uintptr_t{0x2a00001}), 0),
              1);
    ASSERT_NE(plugin->editorRoot, nullptr);
    KWindowsModule* gui = adapter->EditorGui().GetModule();
    ASSERT_NE(gui, nullptr);
    EXPECT_NE(gui, rig.module.get());
    EXPECT_EQ(gui->GetDataName().ToUtf8(), "Vexholt Editor Test");
    const std::string own = gui->GetStyleSettingsPath(true).ToUtf8();
    EXPECT_NE(own, gui->GetStyleSettingsPath(false).ToUtf8());
    EXPECT_NE(own.find("/Vexholt Editor Test/StyleSettingsV13.cfg"), std::string::npos);
    ASSERT_NE(gui->GetStyle(), nullptr);
    EXPECT_EQ(gui->GetStyle()->GetChosenMainColor(3).argb, 0xFFC03020u);
    effect->dispatcher(effect, vst2::kEffEditClose, 0, 0, nullptr, 0);
    effect->dispatcher(effect, vst2::kEffClose, 0, 0, nullptr, 0);
    vst2test::gHost = nullptr;
}
