// The GL drawer on a real Win32 window through WGL (on Windows, or Wine with
// a display; skipped without one): a frame's screenshot, and the window
// showing the frame once it is presented.
#include "gui/drawing/bitmaps/KBitmap.h"
#include "gui/drawing/opengl/KDrawerOpenGL.h"
#include "platform/window/Win32WindowBackend.h"
#include "platform/window/WindowPixels.h"

#include <gtest/gtest.h>

#include <chrono>
#include <vector>

namespace {

constexpr int32_t kWidth = 40;
constexpr int32_t kHeight = 30;
constexpr int32_t kShowNormal = 1;  // the system's SW_SHOWNORMAL
constexpr uint32_t kRemove = 1;     // the system's PM_REMOVE

class Win32GlDrawer : public ::testing::Test {
protected:
    void SetUp() override {
        backend_ = platform::Win32WindowBackend::Open();
        if (!backend_) GTEST_SKIP() << "the system makes no windows here (no display)";
        previous_ = platform::SetWindowBackend(backend_.get());
        platform::NativeWindowCreate create;
        create.x = 30;
        create.y = 30;
        create.width = kWidth;
        create.height = kHeight;
        window_ = backend_->CreateWindow(create);
        ASSERT_NE(window_, 0u);
        backend_->ShowWindow(window_, kShowNormal);
        Pump();
    }
    void TearDown() override {
        if (!backend_) return;
        drawer_.ReleaseContext();
        KDrawerOpenGL::ShutdownGlobal();
        if (window_) backend_->DestroyWindow(window_);
        platform::SetWindowBackend(previous_);
    }

    void Pump() {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(200);
        while (std::chrono::steady_clock::now() < end) {
            platform::NativeMessage message;
            while (backend_->PeekMessage(message, 0, 0, 0, kRemove)) backend_->DispatchMessage(message);
            backend_->WaitForMessages(10);
        }
    }

    std::unique_ptr<platform::Win32WindowBackend> backend_;
    platform::WindowBackend* previous_ = nullptr;
    platform::NativeWindow window_ = 0;
    KDrawerOpenGL drawer_;
};

TEST_F(Win32GlDrawer, AFrameIsReadBackAndShownInTheWindow) {
    ASSERT_TRUE(drawer_.CreateContext(platform::GlTargetForWindow(*backend_, window_)))
        << drawer_.GetErrorText().ToUtf8();
    ASSERT_TRUE(drawer_.BeginPaint(kWidth, kHeight, 1.0, 1.0));
    drawer_.FillRectangle(KRect{0, 0, kWidth - 1, kHeight - 1}, KColor(0xFFFF0000), KDrawMode::Copy);
    drawer_.FillRectangle(KRect{10, 5, 19, 14}, KColor(0xFF00FF00), KDrawMode::Copy);
    KBitmap shot;
    ASSERT_TRUE(drawer_.GetScreenShot(shot));  // filled when the frame ends
    drawer_.EndPaint();

    ASSERT_EQ(shot.Width(), kWidth);
    ASSERT_EQ(shot.Height(), kHeight);
    std::vector<uint32_t> expected(static_cast<size_t>(kWidth) * kHeight, 0xFFFF0000u);
    for (int32_t y = 5; y <= 14; ++y)
        for (int32_t x = 10; x <= 19; ++x) expected[static_cast<size_t>(y) * kWidth + x] = 0xFF00FF00u;
    std::vector<uint32_t> read;
    for (int32_t y = 0; y < kHeight; ++y)
        for (int32_t x = 0; x < kWidth; ++x) read.push_back(shot.PixelAt(x, y).argb);
    EXPECT_EQ(read, expected);  // row 0 at the top, every alpha 255

    Pump();
    std::vector<uint32_t> shown;
    int32_t width = 0, height = 0;
    ASSERT_TRUE(platform::ReadWindowPixels(*backend_, window_, shown, width, height));
    ASSERT_EQ(width, kWidth);
    ASSERT_EQ(height, kHeight);
    EXPECT_EQ(shown, expected);
}

}  // namespace
