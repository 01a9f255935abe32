// Painting into real X11 windows: frames drawn by the software path and by
// OpenGL (GLX on Mesa's software rasteriser) read back from the server with
// XGetImage. Skipped without a display (scripts/with_xvfb.sh gives one).
#include "gui/windows/KWindowPaintData.h"
#include "platform/gl/GlFunctions.h"
#include "platform/window/WindowPixels.h"
#include "platform/window/X11WindowBackend.h"
#include "support/DataHome.h"
#include "support/PaintWindowRig.h"
#include "support/SanitizerBuild.h"

#include <X11/Xlib.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

namespace {

using testsupport::FillControl;
using testsupport::PaintWindowRig;

constexpr KColor kPaintingX11Background(0xFF303030);
constexpr KColor kPaintingX11Red(0xFFFF0000);
constexpr KColor kGreen(0xFF00FF00);

class X11PaintingTest : public ::testing::TestWithParam<int32_t> {
protected:
    void SetUp() override {
        if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X display";
        backend_ = platform::X11WindowBackend::Open();
        if (!backend_) GTEST_SKIP() << "cannot open the X display";
    }

    // Pumps until the window's picture can be read and shows colour at (x, y).
    bool WaitFor(PaintWindowRig& rig, int32_t x, int32_t y, KColor colour) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (std::chrono::steady_clock::now() < deadline) {
            rig.TickAndPaint();
            if (rig.Read() && rig.width > x && rig.height > y && rig.At(x, y) == colour.argb) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }

    DataHome home_;
    std::unique_ptr<platform::X11WindowBackend> backend_;
};

TEST_P(X11PaintingTest, WindowShowsTheFramesDrawn) {
    const int32_t enable = GetParam();
#ifdef VEXHOLT_ADDRESS_SANITIZER
    // Mesa's GLX software driver keeps two small blocks to the end of the
    // process and is unloaded before the leak check (so they cannot be named
    // in a suppression); the GL painting is checked on the offscreen path.
    if (enable != 0) GTEST_SKIP() << "GLX under the leak checker";
#endif
    PaintWindowRig rig(*backend_, enable, 96, 64, kPaintingX11Background);
    ASSERT_TRUE(rig.created);
    if (enable != 0) {
        KWindowPaintData& data = KWindowPaintData::Of(*KWin32WindowData::Of(rig.window));
        ASSERT_TRUE(data.gl.HasContext()) << data.gl.GetErrorText().ToUtf8();
        EXPECT_EQ(data.gl.HasFramebuffer(), enable == 1);
    }
    FillControl* a = rig.AddFill(kPaintingX11Red, KRect{8, 8, 39, 31});
    FillControl* b = rig.AddFill(kGreen, KRect{60, 30, 89, 59});
    rig.window->Invalidate();
    ASSERT_TRUE(WaitFor(rig, 60, 30, kGreen));
    EXPECT_EQ(rig.At(8, 8), kPaintingX11Red.argb);
    EXPECT_EQ(rig.At(39, 31), kPaintingX11Red.argb);
    EXPECT_EQ(rig.At(40, 31), kPaintingX11Background.argb);
    EXPECT_EQ(rig.At(0, 0), kPaintingX11Background.argb);
    EXPECT_EQ(rig.At(95, 63), kPaintingX11Background.argb);

    // A second frame: one control changes.
    b->colour = kPaintingX11Red;
    b->Invalidate();
    ASSERT_TRUE(WaitFor(rig, 89, 59, kPaintingX11Red));
    EXPECT_EQ(rig.At(8, 8), kPaintingX11Red.argb);
    EXPECT_EQ(rig.At(59, 30), kPaintingX11Background.argb);

    // The server loses a part that no control changed (cleared to the
    // window's black, with an expose): the window shows it again.
    XClearArea(backend_->XDisplay(), static_cast<Window>(KWin32WindowData::Of(rig.window)->window), 0, 0, 48, 40, True);
    XFlush(backend_->XDisplay());
    ASSERT_TRUE(WaitFor(rig, 8, 8, kPaintingX11Red));
    EXPECT_EQ(rig.At(0, 0), kPaintingX11Background.argb);
    EXPECT_EQ(rig.At(47, 39), kPaintingX11Background.argb);
    (void)a;
}

// The server asks for a part of the window again (a dialog over it closed)
// while a control elsewhere has changed since the last tick: the pass that
// answers the expose paints that control too, and its new picture reaches
// the window, not only the back buffer (no later pass paints it again).
TEST_P(X11PaintingTest, AControlPaintedInAnExposePassElsewhereIsShown) {
#ifdef VEXHOLT_ADDRESS_SANITIZER
    if (GetParam() != 0) GTEST_SKIP() << "GLX under the leak checker";
#endif
    PaintWindowRig rig(*backend_, GetParam(), 96, 64, kPaintingX11Background);
    ASSERT_TRUE(rig.created);
    FillControl* value = rig.AddFill(kGreen, KRect{60, 30, 89, 59});
    rig.window->Invalidate();
    ASSERT_TRUE(WaitFor(rig, 60, 30, kGreen));

    value->colour = kPaintingX11Red;
    value->Invalidate();  // recorded; the next tick would hand it to the system
    XClearArea(backend_->XDisplay(), static_cast<Window>(KWin32WindowData::Of(rig.window)->window), 0, 0, 48, 40, True);
    XSync(backend_->XDisplay(), False);
    // The expose is painted before any timer: no tick comes between.
    rig.Pump();
    ASSERT_TRUE(rig.Read());
    EXPECT_EQ(rig.At(0, 0), kPaintingX11Background.argb);  // the exposed part
    EXPECT_EQ(rig.At(75, 45), kPaintingX11Red.argb);
    // Nor does a later tick leave the old picture on the screen.
    EXPECT_TRUE(WaitFor(rig, 89, 59, kPaintingX11Red));
}

// A window sized after it was made (a menu is made small and sized to its
// rows before it is shown) shows its whole picture with its first frame:
// nothing paints it again until something in it changes.
TEST_P(X11PaintingTest, TheFirstFrameOfAWindowSizedAfterItWasMadeFillsIt) {
#ifdef VEXHOLT_ADDRESS_SANITIZER
    if (GetParam() != 0) GTEST_SKIP() << "GLX under the leak checker";
#endif
    PaintWindowRig rig(*backend_, GetParam(), 16, 16, kPaintingX11Background);
    ASSERT_TRUE(rig.created);
    rig.System().SetWindowRect(rig.window, KRect{0, 0, 95, 63});
    ASSERT_EQ(rig.window->GetWidth(), 96);
    XSync(backend_->XDisplay(), False);
    rig.System().PaintWindow(rig.window, KRect{0, 0, 95, 63});
    XSync(backend_->XDisplay(), False);
    ASSERT_TRUE(rig.Read());
    ASSERT_EQ(rig.width, 96);
    ASSERT_EQ(rig.height, 64);
    for (const KPoint at : {KPoint{0, 0}, KPoint{15, 15}, KPoint{48, 32}, KPoint{95, 0}, KPoint{0, 63}, KPoint{95, 63}})
        EXPECT_EQ(rig.At(at.x, at.y), kPaintingX11Background.argb) << at.x << "," << at.y;
}

// The settings menu's GPU switch moves a shown window to the other drawer:
// the window shows its whole picture through each in turn.
TEST_P(X11PaintingTest, AShownWindowMovedToTheOtherDrawerShowsItsWholePicture) {
#ifdef VEXHOLT_ADDRESS_SANITIZER
    GTEST_SKIP() << "GLX under the leak checker";
#endif
    PaintWindowRig rig(*backend_, GetParam(), 96, 64, kPaintingX11Background);
    ASSERT_TRUE(rig.created);
    rig.AddFill(kGreen, KRect{60, 30, 89, 59});
    rig.window->Invalidate();
    ASSERT_TRUE(WaitFor(rig, 60, 30, kGreen));
    for (const int32_t enable : {GetParam() == 0 ? 2 : 0, GetParam()}) {
        GpuSettings().enable = enable;
        rig.System().ChooseWindowDrawerAgain(rig.window);
        ASSERT_EQ(rig.System().PaintsThroughOpenGL(rig.window), enable != 0);
        ASSERT_TRUE(WaitFor(rig, 89, 59, kGreen)) << enable;
        EXPECT_EQ(rig.At(0, 0), kPaintingX11Background.argb) << enable;
        EXPECT_EQ(rig.At(95, 63), kPaintingX11Background.argb) << enable;
    }
}

// 0: the software back buffer; 1: OpenGL with a framebuffer object; 2: without.
INSTANTIATE_TEST_SUITE_P(X11Paths, X11PaintingTest, ::testing::Values(0, 1, 2));

// A server that the quick check calls software (no direct rendering) gives
// GLX contexts whose renderer is a software rasteriser.
TEST(X11QuickSoftwareCheck, AgreesWithTheRenderer) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X display";
#ifdef VEXHOLT_ADDRESS_SANITIZER
    GTEST_SKIP() << "GLX under the leak checker";
#endif
    auto backend = platform::X11WindowBackend::Open();
    if (!backend) GTEST_SKIP() << "cannot open the X display";
    DataHome home;
    PaintWindowRig rig(*backend, 2, 16, 16, kPaintingX11Background);
    ASSERT_TRUE(rig.created);
    KWindowPaintData& data = KWindowPaintData::Of(*KWin32WindowData::Of(rig.window));
    ASSERT_TRUE(data.gl.HasContext()) << data.gl.GetErrorText().ToUtf8();
    ASSERT_TRUE(data.gl.GetContext()->MakeCurrent());
    const std::string renderer = platform::CurrentGlRenderer();
    data.gl.GetContext()->ReleaseCurrent();
    const platform::GlTarget target = platform::GlTargetForWindow(*backend, KWin32WindowData::Of(rig.window)->window);
    if (platform::GlTargetIsSurelySoftware(target)) {
        EXPECT_TRUE(platform::IsSoftwareRasteriser(renderer)) << renderer;
    }
}

}  // namespace
