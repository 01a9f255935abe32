// Touch on the real Win32 window system (Windows, or Wine with a display;
// skipped without one): pointer messages posted to a framework window with
// their packed parameters (pointer id and flags, the point on the screen)
// come through the system's queue and the host's loop to the window
// procedure, whose mouse emulation turns them into the control's events.
#include "support/Win32GuiRig.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

using namespace platform::native;

namespace {

// Records the events it gets, mouse moves aside (warping the cursor to a
// touch makes the system send some of its own), and takes presses, releases
// and double clicks.
class TouchTarget : public KControl {
public:
    TouchTarget(KControl* parent, const char* name) : KControl(parent, KString::FromLatin1(name)) {}
    int32_t OnEvent(KInputEvent& event) override {
        if (event.code > kInputMouseMove) return 0;
        if (event.code < kInputMouseMove) events.push_back(event);
        return takes ? 1 : 0;
    }
    std::vector<int32_t> Codes() const {
        std::vector<int32_t> codes;
        for (const KInputEvent& e : events) codes.push_back(e.code);
        return codes;
    }
    std::vector<KInputEvent> events;
    bool takes = true;
};

// A pointer message's wParam: pointer id, first button, in contact or not.
uint64_t Touch(uint32_t id, bool contact = true) {
    return id | (contact ? POINTER_MESSAGE_FLAG_INCONTACT : 0) | POINTER_MESSAGE_FLAG_FIRSTBUTTON;
}

class Win32TouchInput : public ::testing::Test {
protected:
    void SetUp() override {
        if (!rig_.Open()) GTEST_SKIP() << "the system makes no windows here (no display)";
        window_ = std::make_unique<TouchTarget>(rig_.module->GetRoot(), "Window");
        window_->takes = false;
        window_->SetSize(200, 150);
        window_->SetPosition({100, 100});
        window_->SetCaption(KString("Touch"), 0);
        ASSERT_TRUE(window_->EnsureNativeWindow(true, false));
        window_->OnNativeResize(200, 150);
        window_->SetStateBit(1, 3, true);  // active: a tap goes straight in
        // The control, placed as the layout places it.
        control_ = new TouchTarget(window_.get(), "Control");
        control_->SetPosition({10, 10});
        control_->SetSize(50, 50);
        control_->SetWindowPosition({10, 10});
        control_->SetVisibleRect({0, 0, 49, 49});
        native_ = rig_.system->GetNativeHandle(window_.get());
        rig_.system->ShowNativeWindow(window_.get());
        rig_.Drain();
    }
    void TearDown() override { window_.reset(); }

    // Posts a pointer message at a client point of the window, as the
    // system queues it: the point in screen coordinates.
    void Post(uint32_t message, uint64_t wParam, platform::NativePoint client) {
        const platform::NativePoint screen = rig_.backend->ClientToScreen(native_, client);
        ASSERT_TRUE(rig_.backend->PostMessage(native_, message, wParam, MakeLParam(screen.x, screen.y)));
    }
    // The host's loop until the control has that many events.
    void PumpFor(std::size_t count) {
        rig_.PumpUntil([&] { return control_->events.size() >= count; });
        rig_.Drain();
    }

    Win32GuiRig rig_;
    std::unique_ptr<TouchTarget> window_;
    TouchTarget* control_ = nullptr;
    platform::NativeWindow native_ = 0;
};

TEST_F(Win32TouchInput, ATapOnAControlPressesAndReleasesItAtItsClientPoint) {
    Post(WM_POINTERDOWN, Touch(7), {20, 30});
    Post(WM_POINTERUP, Touch(7, false), {20, 30});
    PumpFor(2);
    EXPECT_EQ(control_->Codes(), (std::vector<int32_t>{kInputLeftDown, kInputLeftUp}));
    ASSERT_FALSE(control_->events.empty());
    // The window's client point of the touch (the message had it on the
    // screen), and the slot the pointer took.
    EXPECT_EQ(control_->events[0].x, 20);
    EXPECT_EQ(control_->events[0].y, 30);
    EXPECT_EQ(control_->events[0].touchPointer, 1);
    EXPECT_TRUE(window_->events.empty()) << "the control took the tap";
}

TEST_F(Win32TouchInput, TwoQuickTapsAtOnePlaceMakeADoubleClick) {
    Post(WM_POINTERDOWN, Touch(1), {20, 30});
    Post(WM_POINTERUP, Touch(1, false), {20, 30});
    Post(WM_POINTERDOWN, Touch(2), {21, 31});
    Post(WM_POINTERUP, Touch(2, false), {21, 31});
    PumpFor(4);
    // The control takes the double click: no second press.
    EXPECT_EQ(control_->Codes(),
              (std::vector<int32_t>{kInputLeftDown, kInputLeftUp, kInputLeftDoubleClick, kInputLeftUp}));
}

TEST_F(Win32TouchInput, ASecondFingerBesideTheFirstMakesARightClick) {
    Post(WM_POINTERDOWN, Touch(1), {20, 30});
    Post(WM_POINTERDOWN, Touch(2), {24, 33});
    Post(WM_POINTERUPDATE, Touch(2), {25, 33});
    Post(WM_POINTERUP, Touch(1, false), {20, 30});
    Post(WM_POINTERUP, Touch(2, false), {25, 33});
    PumpFor(4);
    EXPECT_EQ(control_->Codes(), (std::vector<int32_t>{kInputLeftDown, kInputLeftUp, kInputRightDown, kInputRightUp}));
}

TEST_F(Win32TouchInput, AHoveringPointerAndMovesWithoutAPressAreDropped) {
    Post(WM_POINTERDOWN, Touch(3, false), {20, 30});
    Post(WM_POINTERUPDATE, Touch(3, false), {22, 30});
    // A real tap after them, so the loop is known to have passed them.
    Post(WM_POINTERDOWN, Touch(4), {40, 40});
    Post(WM_POINTERUP, Touch(4, false), {40, 40});
    PumpFor(2);
    EXPECT_EQ(control_->Codes(), (std::vector<int32_t>{kInputLeftDown, kInputLeftUp}));
    ASSERT_FALSE(control_->events.empty());
    EXPECT_EQ(control_->events[0].x, 40);
    // Nor did the system make mouse presses of its own from them.
    EXPECT_TRUE(window_->events.empty());
}

}  // namespace
