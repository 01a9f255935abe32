// The window layer's OpenGL lifecycle on the headless back-end with offscreen
// contexts: a back-end without contexts switches the process to the software
// drawer with a warning, a software rasteriser leaves windows to the software
// drawer unless the settings chose OpenGL, and windows opened and closed leave
// no GL object.
#include "gui/style/KStyle.h"
#include "gui/windows/KGpuSettings.h"
#include "gui/windows/KWindowPaintData.h"
#include "platform/gl/GlFunctions.h"
#include "platform/gl/GlRecorder.h"
#include "platform/module/WarningBox.h"
#include "platform/window/HeadlessWindowBackend.h"
#include "support/DataHome.h"
#include "support/PaintWindowRig.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using testsupport::PaintWindowRig;

class OpenGLWindowLifecycleTest : public ::testing::Test {
protected:
    void TearDown() override { platform::SetUnavailableGlBackend(""); }

    DataHome home_;
    platform::HeadlessWindowBackend backend_;
};

TEST_F(OpenGLWindowLifecycleTest, NoContextSwitchesTheProcessToTheSoftwareDrawer) {
    platform::ClearRecordedWarningBoxes();
    platform::SetUnavailableGlBackend("No OpenGL driver is installed.");
    PaintWindowRig rig(backend_, 1, 24, 16);
    ASSERT_TRUE(rig.created);
    KWindowPaintData& data = KWindowPaintData::Of(*KWin32WindowData::Of(rig.window));
    EXPECT_FALSE(data.gl.HasContext());
    EXPECT_EQ(KWindowPaintData::WindowDrawerOf(rig.window), &data.software);
    EXPECT_EQ(GpuSettings().enable, 0);
    const std::vector<std::string> warnings = platform::RecordedWarningBoxes();
    ASSERT_EQ(warnings.size(), 1u);
    const std::string ending = "Error opening OpenGL library. No OpenGL driver is installed.";
    ASSERT_GE(warnings[0].size(), ending.size());
    EXPECT_EQ(warnings[0].substr(warnings[0].size() - ending.size()), ending);
    // The window still paints, through its back buffer.
    rig.window->Invalidate();
    rig.TickAndPaint();
    EXPECT_TRUE(rig.Read());
}

TEST_F(OpenGLWindowLifecycleTest, ASoftwareRasteriserPaintsInSoftwareUnlessTheSettingsChoseOpenGL) {
    bool software = false;
    {
        PaintWindowRig chosen(backend_, 2, 24, 16);
        KWindowPaintData& data = KWindowPaintData::Of(*KWin32WindowData::Of(chosen.window));
        if (!data.gl.HasContext()) GTEST_SKIP() << "no offscreen OpenGL context";
        ASSERT_TRUE(data.gl.GetContext()->MakeCurrent());
        software = platform::IsSoftwareRasteriser(platform::CurrentGlRenderer());
        data.gl.GetContext()->ReleaseCurrent();
    }
    for (int32_t round = 0; round < 2; ++round) {  // the second from what the first found
        platform::ClearRecordedWarningBoxes();
        PaintWindowRig rig(backend_, 2, 24, 16, KColor(0xFF202020), false);  // "Enable" as built in
        ASSERT_TRUE(rig.created);
        KWindowPaintData& data = KWindowPaintData::Of(*KWin32WindowData::Of(rig.window));
        EXPECT_EQ(data.gl.HasContext(), !software) << round;
        EXPECT_EQ(GpuSettings().enable, 2);  // no failure: the setting stays
        EXPECT_TRUE(platform::RecordedWarningBoxes().empty());
    }
    EXPECT_TRUE(platform::IsSoftwareRasteriser("llvmpipe (LLVM 15.0.6, 256 bits)"));
    EXPECT_TRUE(platform::IsSoftwareRasteriser("Software Rasterizer (swrast)"));
    EXPECT_FALSE(platform::IsSoftwareRasteriser("AMD Radeon RX 6600 (radeonsi, navi23)"));
}

TEST_F(OpenGLWindowLifecycleTest, TwoHundredWindowsOpenedAndClosedLeaveNoGlObject) {
    platform::GlRecorder gl(true);
    for (int32_t i = 0; i < 200; ++i) {
        PaintWindowRig rig(backend_, 1, 20 + i % 7, 12);
        ASSERT_TRUE(rig.created);
        KWindowPaintData& data = KWindowPaintData::Of(*KWin32WindowData::Of(rig.window));
        if (!data.gl.HasContext()) GTEST_SKIP() << "no offscreen OpenGL context: " << data.gl.GetErrorText().ToUtf8();
        ASSERT_TRUE(data.gl.HasFramebuffer());
        rig.window->Invalidate();
        rig.TickAndPaint();
        gl.Clear();  // keep the record small: the live names are what counts
    }
    EXPECT_TRUE(gl.liveFramebuffers.empty());
    EXPECT_TRUE(gl.liveTextures.empty()) << gl.liveTextures.size() << " textures left";
}

// The GL drawer lays the style's inactive-window overlay (main colour 4 at
// half its alpha) over a window a click would activate, and nothing over
// the active one; a style without that colour lays nothing.
TEST_F(OpenGLWindowLifecycleTest, AnInactiveWindowIsShadedWithTheStylesOverlay) {
    PaintWindowRig rig(backend_, 1, 24, 16, KColor(0xFFFFFFFF));
    ASSERT_TRUE(rig.created);
    KWindowPaintData& data = KWindowPaintData::Of(*KWin32WindowData::Of(rig.window));
    if (!data.gl.HasContext()) GTEST_SKIP() << "no offscreen OpenGL context: " << data.gl.GetErrorText().ToUtf8();
    // The window's style is the neutral one: it gets an overlay colour for the test.
    KStyle& style = KStyle::Neutral();
    ASSERT_EQ(rig.window->GetWindowStyle(), &style);
    const KColor before = style.GetMainColor(4);
    // {overlay colour, window active, the picture's corners}
    struct Case {
        uint32_t overlay;
        bool active;
        uint32_t corner;
    };
    for (const Case c : {Case{0xFF000000u, false, 0xFF7F7F7Fu}, Case{0xFF000000u, true, 0xFFFFFFFFu},
                         Case{0x00000000u, false, 0xFFFFFFFFu}}) {
        style.SetMainColor(4, KColor(c.overlay));
        rig.window->SetStateBit(1, 3, c.active);
        EXPECT_EQ(WindowShadeOf(rig.window).argb, c.overlay && !c.active ? 0x80000000u : 0u);
        rig.window->Invalidate();
        rig.TickAndPaint();
        ASSERT_TRUE(rig.Read());
        ASSERT_EQ(rig.width * rig.height, 24 * 16);
        // Colour only: the shade's blend leaves its trace in the window's alpha, which nothing shows.
        EXPECT_EQ(rig.At(0, 0) & 0xFFFFFFu, c.corner & 0xFFFFFFu) << c.overlay << c.active;
        EXPECT_EQ(rig.At(23, 15) & 0xFFFFFFu, c.corner & 0xFFFFFFu) << c.overlay << c.active;
    }
    // An active window with a dialog of its own open over it is shaded too.
    style.SetMainColor(4, KColor(0xFF000000));
    rig.window->SetStateBit(1, 3, true);
    {
        KControl dialog(nullptr, KString("Dialog"));
        dialog.SetOwner(rig.window);
        dialog.SetSize(10, 10);
        EXPECT_EQ(WindowShadeOf(rig.window).argb, 0u);  // not shown with a result
        dialog.SetStateBit(1, 2, true);
        EXPECT_EQ(WindowShadeOf(rig.window).argb, 0x80000000u);
        dialog.SetStateBit(1, 2, false);
    }
    EXPECT_EQ(WindowShadeOf(rig.window).argb, 0u);
    style.SetMainColor(4, before);
}

}  // namespace
