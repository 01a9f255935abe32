// The GL drawer's calls, recorded on a real offscreen context (Mesa's
// software rasteriser) and passed on to it: blend pairs, tessellation counts,
// degenerate point lists, the pending clip, wrap modes, framebuffer sizes,
// screenshots, shared textures, and the objects a released context leaves.
#include "gui/drawing/bitmaps/KBitmap.h"
#include "gui/drawing/opengl/GlDrawerRig.h"
#include "gui/drawing/opengl/KOpenGLTexture.h"
#include "platform/gl/GlRecorder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

namespace {

using platform::GlCall;

class KDrawerOpenGLCallsTest : public ::testing::Test {
protected:
    void SetUp() override { VEXHOLT_GL_CONTEXT_OR_SKIP(drawer_, OffscreenTarget(picture_, 16, 12)); }
    void TearDown() override {
        KDrawerOpenGL::anyTextureSize = true;
        drawer_.ReleaseContext();
    }

    void Begin(int32_t w = 16, int32_t h = 12) {
        ASSERT_TRUE(drawer_.BeginPaint(w, h, 1.0, 1.0));
        gl_.Clear();
    }

    // What the window layer's set-up does for a framebuffer object.
    void MakeFramebuffer() {
        ASSERT_TRUE(drawer_.GetContext()->MakeCurrent());
        ASSERT_TRUE(platform::InitializeGlExtensions());
        ASSERT_TRUE(platform::GlFramebufferObjectsAvailable());
        GLuint framebuffer = 0, texture = 0;
        platform::Gl().GenFramebuffers(1, &framebuffer);
        platform::Gl().GenTextures(1, &texture);
        drawer_.SetFramebuffer(framebuffer, texture);
        drawer_.GetContext()->ReleaseCurrent();
    }

    std::vector<GlCall> Named(const char* name) const { return gl_.Named(name); }

    platform::GlRecorder gl_{true};
    KDrawerOpenGL drawer_;
    PresentedPicture picture_;
};

TEST_F(KDrawerOpenGLCallsTest, BlendPairsFollowTheModeTable) {
    Begin();
    for (int32_t mode = 0; mode <= 27; ++mode)
        drawer_.FillRectangle(KRect{0, 0, 1, 1}, KColor(0x80FFFFFF), static_cast<KDrawMode>(mode));
    const std::vector<GlCall> pairs = Named("BlendFunc");
    ASSERT_EQ(pairs.size(), 28u);
    for (int32_t mode = 0; mode <= 27; ++mode) {
        std::pair<double, double> want{GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA};
        if (mode == 3) want = {GL_ZERO, GL_SRC_COLOR};
        if (mode == 12) want = {GL_ONE, GL_ZERO};
        if (mode == 14) want = {GL_ONE_MINUS_DST_COLOR, GL_ZERO};
        if (mode == 15) want = {GL_SRC_ALPHA, GL_ONE};
        if (mode == 16) want = {GL_ZERO, GL_ONE_MINUS_SRC_COLOR};
        EXPECT_EQ(std::make_pair(pairs[mode].args[0], pairs[mode].args[1]), want) << "mode " << mode;
    }
    drawer_.EndPaint();
}

TEST_F(KDrawerOpenGLCallsTest, CircleOfRadiusThreeIsASixteenPointLoop) {
    Begin();
    drawer_.Circle(KPoint{8, 6}, 3, KColor(0xFFFFFFFF), KDrawMode::AlphaBlend);
    const std::vector<GlCall> draws = Named("DrawArrays");
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].args[0], GL_LINE_LOOP);
    EXPECT_EQ(draws[0].args[2], 16);
    gl_.Clear();
    drawer_.Circle(KPoint{8, 6}, 0, KColor(0xFFFFFFFF), KDrawMode::AlphaBlend);
    ASSERT_EQ(Named("Begin").size(), 1u);
    EXPECT_EQ(Named("Begin")[0].args[0], GL_POINTS);
    drawer_.EndPaint();
}

TEST_F(KDrawerOpenGLCallsTest, TwoPointsDrawALineAndThreeATriangle) {
    Begin();
    KArray<KPoint> two;
    two.Add(KPoint{1, 1});
    two.Add(KPoint{10, 1});
    drawer_.PolyLine(two, KPen{KColor(0xFFFFFFFF), 1, KDrawMode::AlphaBlend}, KPoint{0, 0});
    ASSERT_EQ(Named("Begin").size(), 1u);
    EXPECT_EQ(Named("Begin")[0].args[0], GL_LINE_STRIP);
    EXPECT_EQ(Named("Vertex2f").size(), 2u);

    gl_.Clear();
    KArray<KPoint2D> twoF;
    twoF.Add(KPoint2D{1, 3});
    twoF.Add(KPoint2D{10, 3});
    drawer_.PolyLineF(twoF, KPen{KColor(0xFFFFFFFF), 1, KDrawMode::AlphaBlend}, KPoint{0, 0});
    ASSERT_EQ(Named("DrawArrays").size(), 1u);
    EXPECT_EQ(Named("DrawArrays")[0].args[2], 2);

    gl_.Clear();
    KArray<KPoint> triangle;
    triangle.Add(KPoint{2, 5});
    triangle.Add(KPoint{12, 5});
    triangle.Add(KPoint{2, 11});
    drawer_.FillPolygon(triangle, KColor(0xFFFF0000), KDrawMode::AlphaBlend, KPoint{0, 0});
    ASSERT_EQ(Named("Begin").size(), 1u);
    EXPECT_EQ(Named("Begin")[0].args[0], GL_POLYGON);
    EXPECT_EQ(Named("Vertex2f").size(), 3u);

    gl_.Clear();
    KArray<KPoint> one;
    one.Add(KPoint{1, 1});
    drawer_.PolyLine(one, KPen{}, KPoint{0, 0});
    KArray<KPoint> pair;
    pair.Add(KPoint{1, 1});
    pair.Add(KPoint{2, 2});
    drawer_.FillPolygon(pair, KColor(0xFFFFFFFF), KDrawMode::AlphaBlend, KPoint{0, 0});
    EXPECT_TRUE(gl_.calls.empty());
    drawer_.EndPaint();
    EXPECT_EQ(picture_.At(4, 7), 0xFFFF0000u);  // inside the triangle
    EXPECT_EQ(picture_.At(11, 10), 0xFF000000u);
}

TEST_F(KDrawerOpenGLCallsTest, IntervalGraphStopsAtTheShorterCurve) {
    Begin();
    KArray<KPoint2D> upper, lower;
    for (int32_t i = 0; i < 5; ++i) upper.Add(KPoint2D{double(i), 2});
    for (int32_t i = 0; i < 3; ++i) lower.Add(KPoint2D{double(i), 8});
    drawer_.PaintHorizontalIntervalGraph(upper, lower, KColor(0xFFFFFFFF), KDrawMode::AlphaBlend, KPoint{0, 0});
    ASSERT_EQ(Named("DrawArrays").size(), 1u);
    EXPECT_EQ(Named("DrawArrays")[0].args[0], GL_TRIANGLE_STRIP);
    EXPECT_EQ(Named("DrawArrays")[0].args[2], 6);
    drawer_.EndPaint();
}

TEST_F(KDrawerOpenGLCallsTest, RoundedShapesUseMasksUpToRadius64) {
    Begin(200, 200);
    KRect small{0, 0, 9, 5};
    drawer_.FillRoundRectangle(small, 20, KColor(0xFFFFFFFF), KDrawMode::AlphaBlend);
    // Radius 2 ((6 - 1) / 2): the corner mask is 4 x 4.
    ASSERT_EQ(gl_.uploads.size(), 1u);
    EXPECT_EQ(gl_.uploads[0].format, static_cast<GLenum>(GL_ALPHA));
    EXPECT_EQ(gl_.uploads[0].width, 4);
    gl_.Clear();
    KRect big{0, 0, 199, 199};
    drawer_.FillRoundRectangle(big, 65, KColor(0xFFFFFFFF), KDrawMode::AlphaBlend);
    ASSERT_EQ(Named("DrawArrays").size(), 1u);
    EXPECT_EQ(Named("DrawArrays")[0].args[2], 4 * 65 + 4);
    gl_.Clear();
    drawer_.FillCircle(KPoint{100, 100}, 64, KColor(0xFFFFFFFF), KDrawMode::AlphaBlend);
    EXPECT_TRUE(Named("DrawArrays").empty());
    EXPECT_EQ(gl_.uploads.size(), 1u);  // the circle mask of radius 64
    gl_.Clear();
    drawer_.FillCircle(KPoint{100, 100}, 65, KColor(0xFFFFFFFF), KDrawMode::AlphaBlend);
    ASSERT_EQ(Named("DrawArrays").size(), 2u);
    EXPECT_EQ(Named("DrawArrays")[0].args[0], GL_POLYGON);
    EXPECT_EQ(Named("DrawArrays")[0].args[2], 4 * 65 + 4);
    EXPECT_EQ(Named("DrawArrays")[1].args[2], 8 * 65 + 10);
    drawer_.EndPaint();
}

TEST_F(KDrawerOpenGLCallsTest, ClipReachesTheScissorAtTheNextDrawingOperation) {
    Begin();
    drawer_.SetClipRect(KRect{0, 0, 15, 11});  // the frame's own clip
    EXPECT_FALSE(drawer_.IsClipChanged());
    drawer_.SetClipRect(KRect{2, 3, 5, 7});
    EXPECT_TRUE(drawer_.IsClipChanged());
    EXPECT_TRUE(Named("Scissor").empty());
    drawer_.FillRectangle(KRect{0, 0, 15, 11}, KColor(0xFFFFFFFF), KDrawMode::AlphaBlend);
    drawer_.FillRectangle(KRect{0, 0, 15, 11}, KColor(0xFFFFFFFF), KDrawMode::AlphaBlend);
    const std::vector<GlCall> scissors = Named("Scissor");
    ASSERT_EQ(scissors.size(), 1u);
    EXPECT_EQ(scissors[0].args[0], 2);
    EXPECT_EQ(scissors[0].args[1], 12 - 7 - 1);
    EXPECT_EQ(scissors[0].args[2], 4);
    EXPECT_EQ(scissors[0].args[3], 5);
    drawer_.EndPaint();
    EXPECT_EQ(picture_.At(2, 3), 0xFFFFFFFFu);
    EXPECT_EQ(picture_.At(6, 3), 0xFF000000u);
}

TEST_F(KDrawerOpenGLCallsTest, WrapModeIsSetAtEveryBind) {
    Begin();
    KBitmap bitmap;
    bitmap.Resize(KSize{4, 4});
    KRect dest{0, 0, 3, 3};
    drawer_.BitBlt(dest, &bitmap, KPoint{0, 0}, 255, KDrawMode::AlphaBlend);
    drawer_.PatBlt(KRect{4, 0, 15, 11}, &bitmap, bitmap.Bounds(), 255, KDrawMode::AlphaBlend);
    dest = KRect{0, 4, 3, 7};
    drawer_.BitBlt(dest, &bitmap, KPoint{0, 0}, 255, KDrawMode::AlphaBlend);
    std::vector<double> wraps;
    for (const GlCall& call : Named("TexParameteri"))
        if (call.args[1] == GL_TEXTURE_WRAP_S) wraps.push_back(call.args[2]);
    // The upload's own setting, then each draw's where it differs: the tiled
    // draw repeats, the plain one after it clamps again.
    EXPECT_EQ(wraps, (std::vector<double>{GL_CLAMP_TO_EDGE, GL_REPEAT, GL_CLAMP_TO_EDGE}));
    EXPECT_EQ(gl_.uploads.size(), 1u);
    drawer_.EndPaint();
}

TEST_F(KDrawerOpenGLCallsTest, FramebufferTexturesWithoutExactSizesArePowersOfTwoOfAtLeast64) {
    MakeFramebuffer();
    KDrawerOpenGL::anyTextureSize = false;
    ASSERT_TRUE(drawer_.BeginPaint(100, 40, 1.0, 1.0));
    drawer_.EndPaint();
    EXPECT_EQ(drawer_.GetFramebufferTextureSize(), (KSize{128, 64}));
    ASSERT_TRUE(drawer_.BeginPaint(30, 30, 1.0, 1.0));
    drawer_.EndPaint();
    EXPECT_EQ(drawer_.GetFramebufferTextureSize(), (KSize{64, 64}));
    KDrawerOpenGL::anyTextureSize = true;
    ASSERT_TRUE(drawer_.BeginPaint(30, 30, 1.0, 1.0));
    drawer_.EndPaint();
    EXPECT_EQ(drawer_.GetFramebufferTextureSize(), (KSize{30, 30}));
}

// A 3 x 2 window with a distinct colour per pixel.
void PaintThreeByTwo(KDrawerOpenGL& drawer) {
    for (int32_t y = 0; y < 2; ++y)
        for (int32_t x = 0; x < 3; ++x)
            drawer.FillRectangle(KRect{x, y, x, y},
                                 KColor(0x10000000u | uint32_t(40 * x + 1) << 16 | uint32_t(100 * y + 7)),
                                 KDrawMode::Copy);
}

void ExpectThreeByTwo(const KBitmap& shot) {
    ASSERT_EQ(shot.Width(), 3);
    ASSERT_EQ(shot.Height(), 2);
    for (int32_t y = 0; y < 2; ++y)
        for (int32_t x = 0; x < 3; ++x)
            EXPECT_EQ(shot.PixelAt(x, y), KColor(0xFF000000u | uint32_t(40 * x + 1) << 16 | uint32_t(100 * y + 7)))
                << x << "," << y;
}

TEST_F(KDrawerOpenGLCallsTest, ScreenShotIsTopRowFirstWithOpaqueAlpha) {
    for (bool framebuffer : {false, true}) {
        SCOPED_TRACE(framebuffer ? "framebuffer" : "window");
        if (framebuffer) MakeFramebuffer();
        ASSERT_TRUE(drawer_.BeginPaint(3, 2, 1.0, 1.0));
        PaintThreeByTwo(drawer_);
        drawer_.EndPaint();
        KBitmap after;
        ASSERT_TRUE(drawer_.GetScreenShot(after));
        ExpectThreeByTwo(after);
        // Asked inside the frame: read before the frame is presented.
        ASSERT_TRUE(drawer_.BeginPaint(3, 2, 1.0, 1.0));
        PaintThreeByTwo(drawer_);
        KBitmap inside;
        ASSERT_TRUE(drawer_.GetScreenShot(inside));
        gl_.Clear();
        drawer_.EndPaint();
        ExpectThreeByTwo(inside);
        // Read by the frame's end, after its last drawing and the flush.
        ASSERT_EQ(Named("ReadPixels").size(), 1u);
        EXPECT_EQ(std::string(gl_.calls.back().name), "ReadPixels");
    }
}

TEST_F(KDrawerOpenGLCallsTest, TwoDrawersShareOneTexture) {
    KDrawerOpenGL second;
    PresentedPicture secondPicture;
    VEXHOLT_GL_CONTEXT_OR_SKIP(second, OffscreenTarget(secondPicture, 16, 12));
    KBitmap bitmap;
    bitmap.Resize(KSize{2, 2});
    bitmap.PixelAt(0, 0) = KColor(0xFF123456);
    Begin();
    KRect dest{0, 0, 1, 1};
    drawer_.BitBlt(dest, &bitmap, KPoint{0, 0}, 255, KDrawMode::Copy);
    drawer_.EndPaint();
    EXPECT_EQ(gl_.uploads.size(), 1u);
    ASSERT_TRUE(second.BeginPaint(16, 12, 1.0, 1.0));
    KRect there{5, 5, 6, 6};
    second.BitBlt(there, &bitmap, KPoint{0, 0}, 255, KDrawMode::Copy);
    second.EndPaint();
    EXPECT_EQ(gl_.uploads.size(), 1u);  // no second upload
    EXPECT_EQ(picture_.At(0, 0), 0xFF123456u);
    EXPECT_EQ(secondPicture.At(5, 5), 0xFF123456u);
    second.ReleaseContext();
}

TEST_F(KDrawerOpenGLCallsTest, ReleasedContextLeavesNoFramebufferOrTextureBehind) {
    MakeFramebuffer();
    Begin();
    KBitmap bitmap;
    bitmap.Resize(KSize{3, 3});
    KRect dest{0, 0, 2, 2};
    drawer_.BitBlt(dest, &bitmap, KPoint{0, 0}, 255, KDrawMode::AlphaBlend);
    drawer_.EndPaint();
    EXPECT_EQ(gl_.liveFramebuffers.size(), 1u);
    EXPECT_EQ(gl_.liveTextures.size(), 2u);
    bitmap.DestroyTexture();  // queued until a context is current
    drawer_.ReleaseContext();
    EXPECT_TRUE(gl_.liveFramebuffers.empty());
    EXPECT_EQ(gl_.liveTextures.size(), 1u);
    VEXHOLT_GL_CONTEXT_OR_SKIP(drawer_, OffscreenTarget(picture_, 16, 12));
    ASSERT_TRUE(drawer_.BeginPaint(16, 12, 1.0, 1.0));
    drawer_.EndPaint();
    EXPECT_TRUE(gl_.liveTextures.empty());
}

TEST_F(KDrawerOpenGLCallsTest, TheWindowShadeIsLaidOverTheWholeFrameWithoutAndWithAFramebuffer) {
    uint32_t shade = 0;
    drawer_.SetWindowShadeHandler([&shade] { return KColor(shade); });
    for (const bool framebuffer : {false, true}) {
        if (framebuffer) MakeFramebuffer();
        // {shade, the picture's top left and bottom right corner}
        const uint32_t cases[][2] = {{0x00000000u, 0xFFFFFFFFu}, {0x80000000u, 0xFF7F7F7Fu}};
        for (const auto& c : cases) {
            shade = c[0];
            Begin();
            drawer_.FillRectangle(KRect{0, 0, 15, 11}, KColor(0xFFFFFFFF), KDrawMode::Copy);
            drawer_.EndPaint();
            // Colour only: the blend leaves its trace in the frame's alpha, which a window does not show.
            EXPECT_EQ(picture_.At(0, 0) & 0xFFFFFFu, c[1] & 0xFFFFFFu) << framebuffer << " " << std::hex << shade;
            EXPECT_EQ(picture_.At(15, 11) & 0xFFFFFFu, c[1] & 0xFFFFFFu) << framebuffer << " " << std::hex << shade;
        }
    }
    drawer_.SetWindowShadeHandler(nullptr);
}

}  // namespace
