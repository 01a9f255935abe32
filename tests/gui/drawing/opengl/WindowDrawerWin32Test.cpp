// The GL drawer on a real Win32 window through WGL (on Windows, or Wine with
// a display; skipped without one): a frame's screenshot, and the window
// showing the frame once it is presented.
#include "gui/drawing/bitmaps/KBitmap.h"
#include "gui/drawing/opengl/KDrawerOpenGL.h"
#include "support/Win32WindowRig.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr int32_t kWidth = 40;
constexpr int32_t kHeight = 30;

class Win32GlDrawer : public Win32WindowRig {
protected:
    void SetUp() override {
        Win32WindowRig::SetUp();
        if (IsSkipped()) return;
        window_ = MakeWindow(kWidth, kHeight);
        ASSERT_NE(window_, 0u);
    }
    void TearDown() override {
        if (backend_) {
            drawer_.ReleaseContext();
            KDrawerOpenGL::ShutdownGlobal();
        }
        Win32WindowRig::TearDown();
    }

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
    EXPECT_EQ(Shown(window_, kWidth, kHeight), expected);
}

}  // namespace
