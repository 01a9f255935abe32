// The GL drawer's frame lifecycle on a real offscreen context (Mesa's
// software rasteriser): repaint modes, the persistent framebuffer picture,
// textures queued from other threads, screenshots.
#include "gui/drawing/opengl/KDrawerOpenGL.h"

#include "gui/drawing/bitmaps/KBitmap.h"

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

struct Presented {
    std::vector<uint32_t> pixels;
    int32_t width = 0;
    int32_t height = 0;
    uint32_t At(int32_t x, int32_t y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

platform::GlTarget Offscreen(Presented& into) {
    platform::GlTarget target;
    target.width = 16;
    target.height = 12;
    target.sink = [&into](const uint32_t* pixels, int32_t w, int32_t h) {
        into.pixels.assign(pixels, pixels + static_cast<size_t>(w) * h);
        into.width = w;
        into.height = h;
    };
    return target;
}

class KDrawerOpenGLTest : public ::testing::Test {
protected:
    void SetUp() override {
        drawer_.SetRepaintModeHandler([this](bool whole) { modes_.push_back(whole); });
        if (!drawer_.CreateContext(Offscreen(presented_)))
            GTEST_SKIP() << "no offscreen OpenGL context: " << drawer_.GetErrorText().ToUtf8();
    }

    // What the window layer's set-up does: extensions, then a framebuffer
    // object with its texture.
    void MakeFramebuffer() {
        ASSERT_TRUE(drawer_.GetContext()->MakeCurrent());
        ASSERT_TRUE(platform::InitializeGlExtensions());
        ASSERT_TRUE(platform::GlFramebufferObjectsAvailable());
        GLuint framebuffer = 0, texture = 0;
        glGenFramebuffers(1, &framebuffer);
        glGenTextures(1, &texture);
        drawer_.SetFramebuffer(framebuffer, texture);
        drawer_.GetContext()->ReleaseCurrent();
    }

    KDrawerOpenGL drawer_;
    Presented presented_;
    std::vector<bool> modes_;
};

TEST_F(KDrawerOpenGLTest, WithoutFramebufferEveryFrameRepaintsTheWholeWindow) {
    ASSERT_TRUE(drawer_.BeginPaint(16, 12, 1.0, 1.0));
    EXPECT_EQ(drawer_.GetWidth(), 16);
    drawer_.FillRectangle(KRect{2, 1, 5, 3}, KColor(0xFFFF0000));
    drawer_.SetClipRect(KRect{10, 0, 15, 11});
    drawer_.FillRectangle(KRect{8, 8, 15, 11}, KColor(0xFF00FF00));  // clipped at x 10
    drawer_.EndPaint();
    ASSERT_EQ(modes_, std::vector<bool>{true});
    ASSERT_EQ(presented_.width, 16);
    EXPECT_EQ(presented_.At(0, 0), 0xFF000000u);  // cleared to black
    EXPECT_EQ(presented_.At(2, 1), 0xFFFF0000u);
    EXPECT_EQ(presented_.At(5, 3), 0xFFFF0000u);
    EXPECT_EQ(presented_.At(6, 3), 0xFF000000u);
    EXPECT_EQ(presented_.At(9, 8), 0xFF000000u);
    EXPECT_EQ(presented_.At(10, 8), 0xFF00FF00u);

    // The next frame starts black again: nothing persists.
    ASSERT_TRUE(drawer_.BeginPaint(16, 12, 1.0, 1.0));
    drawer_.EndPaint();
    EXPECT_EQ(presented_.At(2, 1), 0xFF000000u);
    EXPECT_EQ(modes_, (std::vector<bool>{true, true}));
}

TEST_F(KDrawerOpenGLTest, FillsBlendByTheModesFactorPairs) {
    ASSERT_TRUE(drawer_.BeginPaint(16, 12, 1.0, 1.0));
    drawer_.FillRectangle(KRect{0, 0, 15, 11}, KColor(0xFF4080C0));
    // Darken has no factor pair of its own: it blends like AlphaBlend.
    drawer_.FillRectangle(KRect{0, 0, 3, 3}, KColor(0x80FFFFFF), KDrawMode::AlphaBlend);
    drawer_.FillRectangle(KRect{4, 0, 7, 3}, KColor(0x80FFFFFF), KDrawMode::Darken);
    drawer_.FillRectangle(KRect{8, 0, 11, 3}, KColor(0x80FFFFFF), KDrawMode::Copy);
    drawer_.FillRectangle(KRect{10, 10, 10, 10}, KColor(0xFFFF0000), KDrawMode::Copy);
    drawer_.EndPaint();
    EXPECT_EQ(presented_.At(5, 1), presented_.At(1, 1));
    EXPECT_NE(presented_.At(1, 1), presented_.At(1, 5));
    EXPECT_EQ(presented_.At(9, 1) & 0x00FFFFFFu, 0x00FFFFFFu);  // Copy replaces
    // An integer rectangle of one pixel covers exactly that pixel.
    for (int32_t y = 9; y <= 11; ++y)
        for (int32_t x = 9; x <= 11; ++x)
            EXPECT_EQ(presented_.At(x, y) == 0xFFFF0000u, x == 10 && y == 10) << x << "," << y;
}

TEST_F(KDrawerOpenGLTest, FramebufferKeepsThePictureBetweenPartialFrames) {
    MakeFramebuffer();
    ASSERT_TRUE(drawer_.BeginPaint(16, 12, 1.0, 1.0));
    drawer_.FillRectangle(KRect{0, 0, 15, 11}, KColor(0xFF0000FF));
    drawer_.EndPaint();
    ASSERT_TRUE(drawer_.BeginPaint(16, 12, 1.0, 1.0));
    drawer_.FillRectangle(KRect{4, 4, 4, 4}, KColor(0xFFFFFFFF));
    drawer_.EndPaint();
    // The first frame's texture was new (whole), then partial.
    EXPECT_EQ(modes_, (std::vector<bool>{true, false}));
    EXPECT_EQ(presented_.At(0, 0), 0xFF0000FFu);
    EXPECT_EQ(presented_.At(15, 11), 0xFF0000FFu);
    EXPECT_EQ(presented_.At(4, 4), 0xFFFFFFFFu);
    EXPECT_EQ(presented_.At(5, 4), 0xFF0000FFu);

    KBitmap shot;
    ASSERT_TRUE(drawer_.GetScreenShot(shot));
    ASSERT_EQ(shot.Width(), 16);
    ASSERT_EQ(shot.Height(), 12);
    EXPECT_EQ(shot.PixelAt(4, 4), KColor(0xFFFFFFFF));
    EXPECT_EQ(shot.PixelAt(0, 11), KColor(0xFF0000FF));

    // A new size makes the texture anew: that frame is whole again.
    ASSERT_TRUE(drawer_.BeginPaint(20, 10, 1.0, 1.0));
    drawer_.EndPaint();
    EXPECT_EQ(modes_.back(), true);
    EXPECT_EQ(presented_.width, 20);
    drawer_.ReleaseContext();
    EXPECT_FALSE(drawer_.HasContext());
    EXPECT_FALSE(drawer_.HasFramebuffer());
}

TEST_F(KDrawerOpenGLTest, TexturesQueuedFromAnotherThreadGoAtTheNextFrame) {
    ASSERT_TRUE(drawer_.GetContext()->MakeCurrent());
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
    glBindTexture(GL_TEXTURE_2D, 0);
    drawer_.GetContext()->ReleaseCurrent();
    // The queue is shared by every drawer: textures another test let go of
    // without a current context may still wait in it.
    const int32_t before = KDrawerOpenGL::PendingTextureCount();
    std::thread([texture] { KDrawerOpenGL::QueueTextureDeletion(texture); }).join();
    EXPECT_EQ(KDrawerOpenGL::PendingTextureCount(), before + 1);
    ASSERT_TRUE(drawer_.BeginPaint(16, 12, 1.0, 1.0));
    EXPECT_EQ(KDrawerOpenGL::PendingTextureCount(), 0);
    EXPECT_EQ(glIsTexture(texture), GL_FALSE);
    drawer_.EndPaint();
}

TEST(KDrawerOpenGL, EmptyDrawerHasNoFrame) {
    KDrawerOpenGL drawer;
    EXPECT_FALSE(drawer.HasContext());
    EXPECT_FALSE(drawer.BeginPaint(10, 10, 1.0, 1.0));
    drawer.EndPaint();
    KBitmap shot;
    EXPECT_FALSE(drawer.GetScreenShot(shot));
    platform::GlTarget bad;
    bad.kind = platform::GlTarget::Kind::X11Window;
    EXPECT_FALSE(drawer.CreateContext(bad));
    EXPECT_FALSE(drawer.GetErrorText().IsEmpty());
}

}  // namespace
