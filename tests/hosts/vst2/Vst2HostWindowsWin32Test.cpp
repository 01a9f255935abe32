// The VST 2 editor's resize of the host's windows on the real Win32 window
// system (Windows, or Wine with a display; skipped without one): the editor
// is opened into a host window nested as hosts nest theirs, the host
// refuses the size request, and the host's windows grow by the walk's rule,
// measured with the system's own calls.
#include "Vst2FakeHost.h"
#include "gui/controls/editor/KPluginEditorControl.h"
#include "support/HostParameterPlugin.h"
#include "support/Win32GuiRig.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <utility>
#include <vector>

namespace {

class SizedEditorPlugin : public testsupport::HostParameterPlugin {
public:
    SizedEditorPlugin() {
        AddValue("Value");
        SetStoredEditorSize(640, 400);
    }
    int32_t LoadResources() override { return 1; }
    std::unique_ptr<KPluginEditorRoot> CreateEditorContents(KControl* parent, const KString& name) override {
        auto root = std::make_unique<KPluginEditorControl>(parent, name, *this);
        root->SetMinimalSize(400, 300);
        return root;
    }
};

// Width and height on the screen, frame included.
using Size = std::pair<int32_t, int32_t>;

Size OuterSize(HWND window) {
    RECT r{};
    ::GetWindowRect(window, &r);
    return Size{r.right - r.left, r.bottom - r.top};
}

class Win32Vst2HostWindows : public ::testing::Test {
protected:
    void SetUp() override {
        if (!rig_.Open()) GTEST_SKIP() << "the system makes no windows here (no display)";
        vst2test::gHost = &host_;
        auto* adapter =
            new KAudioPluginVSTAdapter(&vst2test::Callback, std::make_unique<SizedEditorPlugin>(), 0x56786875);
        effect_ = adapter->GetEffect();
        instance_ = ::GetModuleHandleW(nullptr);
    }
    void TearDown() override {
        if (effect_) {
            Call(vst2::kEffEditClose);
            Call(vst2::kEffClose);
        }
        for (auto it = made_.rbegin(); it != made_.rend(); ++it) ::DestroyWindow(*it);
        vst2test::gHost = nullptr;
    }
    intptr_t Call(int32_t opcode, int32_t index = 0, intptr_t value = 0, void* ptr = nullptr) {
        return effect_->dispatcher(effect_, opcode, index, value, ptr, 0.0f);
    }
    HWND Make(const wchar_t* className, DWORD style, HWND parent, int32_t width, int32_t height,
              void* create = nullptr) {
        HWND window =
            ::CreateWindowExW(0, className, L"host", style, 0, 0, width, height, parent, nullptr, instance_, create);
        if (window) made_.push_back(window);
        return window;
    }
    // Opens the editor into the host's window and asks for 700 x 500,
    // which the host refuses (its answer is 0).
    void OpenAndAskForAnotherSize(HWND container) {
        ASSERT_EQ(Call(vst2::kEffEditOpen, 0, 0, container), 1);
        rig_.Drain();
        auto& adapter = *static_cast<KAudioPluginVSTAdapter*>(vst2::EffectBase::FromEffect(effect_));
        ASSERT_EQ(adapter.ChangeEditorSize(700u | (500u << 16)), 1);
        ASSERT_EQ(host_.sizeRequests.size(), 1u);
        rig_.Drain();
    }

    Win32GuiRig rig_;
    vst2test::FakeHost host_;
    vst2::AEffect* effect_ = nullptr;
    HINSTANCE instance_ = nullptr;
    std::vector<HWND> made_;
};

TEST_F(Win32Vst2HostWindows, AFrameWhoseClientTheContainerFillsGrowsWithIt) {
    HWND frame = Make(L"STATIC", WS_OVERLAPPEDWINDOW | WS_VISIBLE, nullptr, 600, 400);
    ASSERT_NE(frame, nullptr);
    RECT client{};
    ::GetClientRect(frame, &client);
    HWND container = Make(L"STATIC", WS_CHILD | WS_VISIBLE, frame, client.right, client.bottom);
    ASSERT_NE(container, nullptr);
    const Size frameBefore = OuterSize(frame);
    const Size containerBefore = OuterSize(container);
    OpenAndAskForAnotherSize(container);
    EXPECT_EQ(OuterSize(container), (Size{701, 501}));
    // The frame keeps its edges and caption around the container.
    EXPECT_EQ(OuterSize(frame), (Size{701 + frameBefore.first - containerBefore.first,
                                      501 + frameBefore.second - containerBefore.second}));
    RECT after{};
    ::GetWindowRect(frame, &after);
    EXPECT_EQ(after.left, 0) << "resized in place";
    EXPECT_EQ(after.top, 0);
}

TEST_F(Win32Vst2HostWindows, InsideAnMdiClientOnlyTheWindowsBelowItGrow) {
    HWND frame = Make(L"STATIC", WS_OVERLAPPEDWINDOW | WS_VISIBLE | WS_CLIPCHILDREN, nullptr, 1000, 800);
    ASSERT_NE(frame, nullptr);
    CLIENTCREATESTRUCT mdi{};
    mdi.idFirstChild = 100;
    HWND client = Make(L"MDIClient", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, frame, 900, 700, &mdi);
    ASSERT_NE(client, nullptr);
    HWND container = Make(L"STATIC", WS_CHILD | WS_VISIBLE, client, 640, 400);
    ASSERT_NE(container, nullptr);
    const Size frameBefore = OuterSize(frame);
    const Size clientBefore = OuterSize(client);
    OpenAndAskForAnotherSize(container);
    EXPECT_EQ(OuterSize(container), (Size{701, 501}));
    EXPECT_EQ(OuterSize(client), clientBefore);
    EXPECT_EQ(OuterSize(frame), frameBefore);
}

TEST_F(Win32Vst2HostWindows, AWindowFarLargerThanTheContainerStaysAsItIs) {
    HWND frame = Make(L"STATIC", WS_POPUP | WS_VISIBLE, nullptr, 1000, 700);
    ASSERT_NE(frame, nullptr);
    HWND container = Make(L"STATIC", WS_CHILD | WS_VISIBLE, frame, 640, 400);
    ASSERT_NE(container, nullptr);
    OpenAndAskForAnotherSize(container);
    EXPECT_EQ(OuterSize(container), (Size{701, 501}));
    EXPECT_EQ(OuterSize(frame), (Size{1000, 700}));
}

}  // namespace
