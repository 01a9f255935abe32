// The editor view as a Linux VST 3 host drives it: created by name, attached
// to an X11 window id with the host's run loop asked of the plug frame,
// sized both ways, fed the host's key calls, asked which parameter lies
// under a point; on the headless window back-end.
#include "HostRunLoop.h"
#include "hosts/vst3/adapter/KAudioPluginVST3Adapter.h"
#include "hosts/vst3/adapter/KVst3Editor.h"
#include "support/EditorTestPlugin.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <vector>

using namespace vst3;
using testsupport::EditorTestPlugin;

namespace {

// A host frame that grants every size at once (onSize from inside
// resizeView, as hosts do) and hands out the host's run loop.
class RecordingFrame final : public render::HostObject<IPlugFrame> {
public:
    tresult queryInterface(const TUID iid, void** obj) override {
        *obj = nullptr;
        if (Offer<IPlugFrame>(iid, this, obj)) return kResultOk;
        if (offerRunLoop && IRunLoop::iid.Equals(iid)) return loop->queryInterface(iid, obj);
        return kNoInterface;
    }
    tresult resizeView(IPlugView* view, ViewRect* rect) override {
        requests.push_back(*rect);
        if (view != nullptr) view->onSize(rect);
        return kResultOk;
    }
    std::vector<ViewRect> requests;
    Vst3Ptr<render::HostRunLoop> loop = Vst3Ptr<render::HostRunLoop>::Adopt(new render::HostRunLoop);
    bool offerRunLoop = true;
};

// A host frame after a widget toolkit's way: its window is never smaller
// than the size it needs, which is the size the view had when attached and,
// for a view that cannot be resized, the size it last asked for; a
// resizable view's request only asks to resize the window. The window takes
// its size in the toolkit's layout pass, after the request returned, and
// tells the view (onSize) when the view's size is not the window's.
class ToolkitFrame final : public render::HostObject<IPlugFrame> {
public:
    tresult queryInterface(const TUID iid, void** obj) override {
        *obj = nullptr;
        if (Offer<IPlugFrame>(iid, this, obj)) return kResultOk;
        if (IRunLoop::iid.Equals(iid)) return loop->queryInterface(iid, obj);
        return kNoInterface;
    }
    tresult resizeView(IPlugView* view, ViewRect* rect) override {
        if (view->canResize() == kResultTrue) {
            wantW = rect->right - rect->left, wantH = rect->bottom - rect->top;
        } else {
            needW = rect->right - rect->left, needH = rect->bottom - rect->top;
        }
        return view->onSize(rect);
    }
    void Attached(IPlugView* view) {
        ViewRect r{};
        view->getSize(&r);
        needW = windowW = r.right, needH = windowH = r.bottom;
    }
    // The layout pass, from the host's loop.
    void Layout(IPlugView* view) {
        if (wantW > 0) windowW = wantW, windowH = wantH;
        wantW = wantH = 0;
        windowW = std::max(windowW, needW);
        windowH = std::max(windowH, needH);
        ViewRect r{};
        view->getSize(&r);
        if (r.right == windowW && r.bottom == windowH) return;
        ViewRect window{0, 0, windowW, windowH};
        view->onSize(&window);
    }
    int32_t needW = 0, needH = 0, wantW = 0, wantH = 0, windowW = 0, windowH = 0;
    Vst3Ptr<render::HostRunLoop> loop = Vst3Ptr<render::HostRunLoop>::Adopt(new render::HostRunLoop);
};

struct Vst3EditorView : ::testing::Test {
    Vst3EditorView() {
        auto owned = std::make_unique<EditorTestPlugin>();
        plugin = owned.get();
        adapter = new KAudioPluginVST3Adapter(std::move(owned), nullptr);
    }
    ~Vst3EditorView() override {
        view.Reset();
        adapter->terminate();
        adapter->release();
    }
    void Open() {
        view = Vst3Ptr<IPlugView>::Adopt(adapter->createView("editor"));
        ASSERT_TRUE(view);
        view->setFrame(frame.Get());
        ASSERT_EQ(view->attached(reinterpret_cast<void*>(uintptr_t{0x2a00001}), kPlatformTypeX11EmbedWindowID),
                  kResultOk);
    }

    HeadlessWindowRig rig;
    EditorTestPlugin* plugin = nullptr;
    KAudioPluginVST3Adapter* adapter = nullptr;
    Vst3Ptr<RecordingFrame> frame = Vst3Ptr<RecordingFrame>::Adopt(new RecordingFrame);
    Vst3Ptr<IPlugView> view;
};

TEST_F(Vst3EditorView, OnlyTheExactNameMakesAViewAndOnlyX11WindowsHoldIt) {
    EXPECT_EQ(adapter->createView("Editor"), nullptr);
    EXPECT_EQ(adapter->createView(nullptr), nullptr);
    view = Vst3Ptr<IPlugView>::Adopt(adapter->createView("editor"));
    ASSERT_TRUE(view);
    EXPECT_EQ(view->isPlatformTypeSupported(kPlatformTypeX11EmbedWindowID), kResultTrue);
    EXPECT_EQ(view->isPlatformTypeSupported("HWND"), kResultFalse);
    EXPECT_EQ(view->isPlatformTypeSupported(nullptr), kResultFalse);
    EXPECT_TRUE(QueryInterface<IParameterFinder>(view.Get()));
    EXPECT_TRUE(QueryInterface<IPlugViewContentScaleSupport>(view.Get()));
}

TEST_F(Vst3EditorView, AttachEmbedsOpensAndPumpsFromTheHostsRunLoopUntilRemoved) {
    Open();
    EXPECT_TRUE(plugin->IsEditorOpen());
    ASSERT_NE(plugin->editorRoot, nullptr);
    EXPECT_TRUE(plugin->editorRoot->HasNativeWindow());
    // The headless back-end has no descriptor: only the timer is registered.
    EXPECT_EQ(frame->loop->TimerCount(), 1);
    EXPECT_EQ(frame->loop->EventHandlerCount(), 0);
    const int32_t before = plugin->updates;
    // The window layer runs on the back-end's fake clock: time passes there
    // while the host's loop turns.
    for (int i = 0; i < 10; ++i) {
        rig.backend.Advance(30);
        frame->loop->RunFor(std::chrono::milliseconds(15));
    }
    EXPECT_GT(plugin->updates, before) << "the GUI tick runs from the host's timer";
    ViewRect rect{};
    EXPECT_EQ(view->getSize(&rect), kResultOk);
    EXPECT_EQ(rect.right, 640);
    EXPECT_EQ(rect.bottom, 400);
    // The size the editor took while it was embedded is not sent back.
    EXPECT_TRUE(frame->requests.empty());

    EXPECT_EQ(view->removed(), kResultFalse);
    EXPECT_FALSE(plugin->IsEditorOpen());
    EXPECT_FALSE(plugin->editorRoot->HasNativeWindow());
    EXPECT_EQ(frame->loop->TimerCount(), 0);
    // Opened again, the same root is embedded again.
    auto* root = plugin->editorRoot;
    ASSERT_EQ(view->attached(reinterpret_cast<void*>(uintptr_t{0x2a00001}), kPlatformTypeX11EmbedWindowID), kResultOk);
    EXPECT_EQ(plugin->editorRoot, root);
    EXPECT_TRUE(root->HasNativeWindow());
    view->removed();
}

TEST_F(Vst3EditorView, AViewWithoutARunLoopStillOpens) {
    frame->offerRunLoop = false;
    Open();
    EXPECT_TRUE(plugin->IsEditorOpen());
    view->removed();
}

TEST_F(Vst3EditorView, SizesReportedToTheHost) {
    view = Vst3Ptr<IPlugView>::Adopt(adapter->createView("editor"));
    ViewRect rect{1, 2, 3, 4};
    plugin->hasEditor = false;
    EXPECT_EQ(view->getSize(&rect), kResultOk);
    EXPECT_EQ(rect.right, 3) << "unchanged without an editor";
    plugin->hasEditor = true;
    ASSERT_EQ(view->getSize(&rect), kResultOk);
    EXPECT_EQ(rect.left, 0);
    EXPECT_EQ(rect.right, 640);
    EXPECT_EQ(rect.bottom, 400);
    KControl& root = *plugin->editorRoot;
    // Collapsing lays the window out again in its style: the sizes the rule
    // reads are set after it.
    root.SetCollapsed(true);
    root.SetSize(640, 400);
    root.SetCollapsedSize(KSize{300, 40});
    view->getSize(&rect);
    EXPECT_EQ(rect.right, 640);
    EXPECT_EQ(rect.bottom, 40);
    root.SetCollapsed(false);
    root.SetMinimalSize(0, 0);
    root.SetSize(3, 200);
    view->getSize(&rect);
    EXPECT_EQ(rect.right, 0);
    EXPECT_EQ(rect.bottom, 200);
}

TEST_F(Vst3EditorView, SizeConstraintWidensToTheMinimumFromTheSameCorner) {
    view = Vst3Ptr<IPlugView>::Adopt(adapter->createView("editor"));
    ViewRect rect{10, 20, 110, 120};
    EXPECT_EQ(view->checkSizeConstraint(&rect), kResultFalse) << "no editor yet";
    ViewRect size{};
    view->getSize(&size);
    plugin->editorRoot->SetMinimalSize(400, 300);
    EXPECT_EQ(view->checkSizeConstraint(&rect), kResultOk);
    EXPECT_EQ(rect.left, 10);
    EXPECT_EQ(rect.top, 20);
    EXPECT_EQ(rect.right, 410);
    EXPECT_EQ(rect.bottom, 320);
    EXPECT_EQ(view->canResize(), kResultTrue);
}

TEST_F(Vst3EditorView, EditorSizeRequestsGoToTheFrameExceptFromInsideAResize) {
    EXPECT_EQ(adapter->ChangeEditorSize(700u | (500u << 16)), 0) << "no editor";
    Open();
    // The editor grows by itself: the frame is asked, and its onSize
    // answer from inside resizeView sends nothing back.
    plugin->editorRoot->SetSize(700, 500);
    plugin->editorRoot->UpdateNativeWindowRect();
    ASSERT_EQ(frame->requests.size(), 1u);
    EXPECT_EQ(frame->requests[0].right, 700);
    EXPECT_EQ(frame->requests[0].bottom, 500);
    // The host resizes: onSize applies it and sends nothing.
    ViewRect hostSize{0, 0, 800, 600};
    EXPECT_EQ(view->onSize(&hostSize), kResultFalse);
    plugin->editorRoot->UpdateNativeWindowRect();
    EXPECT_EQ(plugin->editorRoot->GetWidth(), 800);
    EXPECT_EQ(frame->requests.size(), 1u);
    // While another resize holds the flag, a request is refused.
    adapter->EditorResizeGuard().store(1);
    EXPECT_EQ(adapter->ChangeEditorSize(900u | (700u << 16)), 0);
    adapter->EditorResizeGuard().store(0);
    EXPECT_EQ(view->setFrame(nullptr), kResultFalse);
    EXPECT_EQ(adapter->ChangeEditorSize(900u | (700u << 16)), 0) << "no frame";
    EXPECT_EQ(frame->requests.size(), 1u);
    view->removed();
}

// The editor zoomed smaller and larger again in a host that keeps a
// resizable view's window at least as large as the view needed: the window
// takes each size the editor asks for.
TEST_F(Vst3EditorView, EditorSizeRequestsTakeInAHostThatKeepsTheSizeItNeeded) {
    auto host = Vst3Ptr<ToolkitFrame>::Adopt(new ToolkitFrame);
    view = Vst3Ptr<IPlugView>::Adopt(adapter->createView("editor"));
    ASSERT_TRUE(view);
    view->setFrame(host.Get());
    ASSERT_EQ(view->attached(reinterpret_cast<void*>(uintptr_t{0x2a00001}), kPlatformTypeX11EmbedWindowID), kResultOk);
    host->Attached(view.Get());
    ASSERT_EQ(host->windowW, 640);
    struct Case {
        int32_t width, height;
    };
    for (const Case c : {Case{320, 200}, Case{480, 300}, Case{960, 600}}) {
        plugin->editorRoot->SetSize(c.width, c.height);
        plugin->editorRoot->UpdateNativeWindowRect();
        host->loop->RunFor(std::chrono::seconds(5), [&] {
            host->Layout(view.Get());
            return host->windowW == c.width && host->windowH == c.height && plugin->editorRoot->GetWidth() == c.width;
        });
        EXPECT_EQ(host->windowW, c.width);
        EXPECT_EQ(host->windowH, c.height);
        EXPECT_EQ(plugin->editorRoot->GetWidth(), c.width);
        EXPECT_EQ(plugin->editorRoot->GetHeight(), c.height);
    }
    // A moment later the user drags the window: the host's size is the view's.
    host->loop->RunFor(std::chrono::milliseconds(400), [&] {
        host->Layout(view.Get());
        return false;
    });
    EXPECT_EQ(host->windowW, 960);
    ViewRect dragged{0, 0, 1000, 700};
    view->onSize(&dragged);
    host->loop->RunFor(std::chrono::milliseconds(300));
    EXPECT_EQ(plugin->editorRoot->GetWidth(), 1000);
    EXPECT_EQ(view->canResize(), kResultTrue);
    view->removed();
    view->setFrame(nullptr);
}

TEST_F(Vst3EditorView, ContentScaleAsksTheFrameForTheViewsSize) {
    view = Vst3Ptr<IPlugView>::Adopt(adapter->createView("editor"));
    EXPECT_EQ(QueryInterface<IPlugViewContentScaleSupport>(view.Get())->setContentScaleFactor(2.0f), kResultFalse)
        << "no editor";
    Open();
    auto scale = QueryInterface<IPlugViewContentScaleSupport>(view.Get());
    EXPECT_EQ(scale->setContentScaleFactor(2.0f), kResultOk);
    ASSERT_FALSE(frame->requests.empty());
    EXPECT_EQ(frame->requests.back().right, 640);
    view->removed();
}

TEST_F(Vst3EditorView, KeysReachTheEditorThroughTheKeyTranslation) {
    view = Vst3Ptr<IPlugView>::Adopt(adapter->createView("editor"));
    EXPECT_EQ(view->onKeyDown(u'a', 0, 0), kResultFalse) << "no editor yet";
    Open();
    auto& root = *plugin->editorRoot;
    // Clear has no key code: nothing is sent.
    EXPECT_EQ(view->onKeyDown(0, 3, 0), kResultFalse);
    EXPECT_TRUE(root.keys.empty());
    // The tree takes the key, not the character: still used.
    root.results[kInputKeyDown] = 1;
    EXPECT_EQ(view->onKeyDown(u'a', 0, 0), kResultTrue);
    ASSERT_EQ(root.keys.size(), 2u);
    EXPECT_EQ(root.keys[0].code, kInputCharacter);
    EXPECT_EQ(root.keys[0].character, u'a');
    EXPECT_EQ(root.keys[1].code, kInputKeyDown);
    EXPECT_EQ(root.keys[1].keyCode, 65);
    EXPECT_EQ(view->onKeyUp(u'a', 0, 0), kResultFalse);
    ASSERT_EQ(root.keys.size(), 3u);
    EXPECT_EQ(root.keys[2].code, kInputKeyUp);
    // Page down by its virtual key.
    EXPECT_EQ(view->onKeyDown(0, 16, 0), kResultTrue);
    EXPECT_EQ(root.keys.back().keyCode, 34);
    view->removed();
}

TEST_F(Vst3EditorView, TheParameterUnderThePoint) {
    Open();
    auto finder = QueryInterface<IParameterFinder>(view.Get());
    ParamID id = 99;
    EXPECT_EQ(finder->findParameter(120, 120, id), kResultOk);
    EXPECT_EQ(id, static_cast<ParamID>(EditorTestPlugin::kKnobIndex));
    EXPECT_EQ(finder->findParameter(500, 50, id), kResultFalse);
    view->removed();
}

TEST_F(Vst3EditorView, AViewTheHostKeepsOutlivesItsAdapter) {
    Open();
    view->removed();
    adapter->terminate();
    adapter->release();
    adapter = new KAudioPluginVST3Adapter(std::make_unique<EditorTestPlugin>(), nullptr);
    ViewRect rect{1, 2, 3, 4};
    EXPECT_EQ(view->getSize(&rect), kResultOk);
    EXPECT_EQ(rect.right, 3);
    EXPECT_EQ(view->attached(nullptr, kPlatformTypeX11EmbedWindowID), kResultFalse);
}

}  // namespace
