// Real GL contexts on Mesa's software rasteriser, without a display: the
// offscreen kind shares its objects, draws, and presents the right pixels.
#include "platform/gl/GlContext.h"
#include "platform/gl/GlFunctions.h"

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using platform::GlContext;
using platform::GlTarget;

struct Presented {
    std::vector<uint32_t> pixels;
    int32_t width = 0;
    int32_t height = 0;
};

GlTarget Offscreen(int32_t width, int32_t height, Presented* into) {
    GlTarget target;
    target.kind = GlTarget::Kind::Offscreen;
    target.width = width;
    target.height = height;
    if (into) {
        target.sink = [into](const uint32_t* pixels, int32_t w, int32_t h) {
            into->pixels.assign(pixels, pixels + static_cast<size_t>(w) * h);
            into->width = w;
            into->height = h;
        };
    }
    return target;
}

std::unique_ptr<GlContext> MakeOrSkip(const GlTarget& target) {
    std::string error;
    auto context = platform::CreateGlContext(target, error);
    if (!context) ADD_FAILURE() << "no offscreen GL context: " << error;
    return context;
}

TEST(GlContext, OffscreenContextRendersWithExtensionsLoaded) {
    Presented presented;
    auto context = MakeOrSkip(Offscreen(8, 4, &presented));
    ASSERT_TRUE(context);
    EXPECT_TRUE(platform::HasSharedGlContext(GlTarget::Kind::Offscreen));
    ASSERT_TRUE(context->MakeCurrent());
    ASSERT_TRUE(platform::InitializeGlExtensions());
    // A compatibility profile: the fixed pipeline is there.
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    ASSERT_NE(version, nullptr);
    EXPECT_EQ(std::strstr(version, "Core"), nullptr) << version;
    EXPECT_TRUE(platform::GlFramebufferObjectsAvailable());

    // The bottom row (GL's first) red, the rest blue: rows arrive top first.
    glViewport(0, 0, 8, 4);
    glClearColor(0, 0, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glEnable(GL_SCISSOR_TEST);
    glScissor(0, 0, 8, 1);
    glClearColor(1, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
    ASSERT_TRUE(context->Present());
    ASSERT_EQ(presented.width, 8);
    ASSERT_EQ(presented.height, 4);
    EXPECT_EQ(presented.pixels[0], 0xFF0000FFu);          // top left: blue (B, G, R, A in memory)
    EXPECT_EQ(presented.pixels[3 * 8 + 7], 0xFFFF0000u);  // bottom right: red
    context->ReleaseCurrent();
}

TEST(GlContext, WindowContextsShareTexturesAndResize) {
    auto first = MakeOrSkip(Offscreen(4, 4, nullptr));
    auto second = MakeOrSkip(Offscreen(4, 4, nullptr));
    ASSERT_TRUE(first && second);
    ASSERT_TRUE(first->MakeCurrent());
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 2, 2, 0, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
    glFinish();
    ASSERT_TRUE(second->MakeCurrent());
    EXPECT_EQ(glIsTexture(texture), GL_TRUE);

    Presented presented;
    auto third = MakeOrSkip(Offscreen(2, 2, &presented));
    ASSERT_TRUE(third);
    ASSERT_TRUE(third->MakeCurrent());
    ASSERT_TRUE(third->SetSize(5, 3));
    EXPECT_EQ(third->Width(), 5);
    EXPECT_EQ(third->Height(), 3);
    glClearColor(0, 1, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    third->Present();
    ASSERT_EQ(presented.pixels.size(), 15u);
    EXPECT_EQ(presented.pixels[14], 0xFF00FF00u);
    glDeleteTextures(1, &texture);
    third->ReleaseCurrent();
}

// The quick answer is only ever given where a context's renderer would say
// the same: a wrong "software" would keep a GPU's user on the processor.
TEST(GlContext, TheQuickSoftwareAnswerAgreesWithTheRenderer) {
    const GlTarget target = Offscreen(4, 4, nullptr);
    const bool quick = platform::GlTargetIsSurelySoftware(target);
    auto context = MakeOrSkip(target);
    ASSERT_TRUE(context);
    ASSERT_TRUE(context->MakeCurrent());
    const std::string renderer = platform::CurrentGlRenderer();
    context->ReleaseCurrent();
    if (quick) { EXPECT_TRUE(platform::IsSoftwareRasteriser(renderer)) << renderer; }
    platform::SetQuickSoftwareCheck(false);
    EXPECT_FALSE(platform::GlTargetIsSurelySoftware(target));
    platform::SetQuickSoftwareCheck(true);
    EXPECT_EQ(platform::GlTargetIsSurelySoftware(target), quick);
    GlTarget noConnection;
    noConnection.kind = GlTarget::Kind::X11Window;
    EXPECT_FALSE(platform::GlTargetIsSurelySoftware(noConnection));
}

TEST(GlContext, X11TargetWithoutConnectionFails) {
    GlTarget target;
    target.kind = GlTarget::Kind::X11Window;
    std::string error;
    EXPECT_FALSE(platform::CreateGlContext(target, error));
    EXPECT_FALSE(error.empty());
}

}  // namespace
