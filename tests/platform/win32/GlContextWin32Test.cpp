// WGL contexts on real Win32 windows (on Windows, or Wine with a display,
// where Wine's opengl32 draws through the X server's GLX; skipped without
// one): the global context on its background window, the shared object
// lists, a frame shown and read back, and each failure's text.
#include "platform/gl/GlContext.h"
#include "platform/window/HeadlessWindowBackend.h"
#include "support/Win32WindowRig.h"

#include <gtest/gtest.h>

#include <windows.h>
// After the system header, whose calling-convention macros it needs.
#include <GL/glew.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

using platform::GlContext;
using platform::GlTarget;
using platform::NativeWindow;

HWND H(NativeWindow window) { return reinterpret_cast<HWND>(static_cast<uintptr_t>(window)); }

// The pixel format a window's device context has (0: none yet).
int PixelFormatOf(NativeWindow window) {
    HDC dc = ::GetDC(H(window));
    const int format = dc ? ::GetPixelFormat(dc) : 0;
    if (dc) ::ReleaseDC(H(window), dc);
    return format;
}

class Win32GlContext : public Win32WindowRig {
protected:
    void TearDown() override {
        if (backend_) {
            ::wglMakeCurrent(nullptr, nullptr);
            platform::ReleaseSharedGlContexts();
        }
        Win32WindowRig::TearDown();
    }

    std::unique_ptr<GlContext> ContextFor(NativeWindow window) {
        std::string error;
        const GlTarget target = platform::GlTargetForWindow(*backend_, window);
        EXPECT_EQ(target.kind, GlTarget::Kind::Win32Window);
        auto context = platform::CreateGlContext(target, error);
        if (!context) ADD_FAILURE() << "no WGL context: " << error;
        return context;
    }
};

TEST_F(Win32GlContext, AWindowContextShowsItsFrameInTheWindow) {
    constexpr int32_t kWidth = 64, kHeight = 48;
    const NativeWindow window = MakeWindow(kWidth, kHeight);
    ASSERT_NE(window, 0u);
    EXPECT_FALSE(platform::HasSharedGlContext(GlTarget::Kind::Win32Window));
    auto context = ContextFor(window);
    ASSERT_TRUE(context);
    EXPECT_TRUE(platform::HasSharedGlContext(GlTarget::Kind::Win32Window));
    EXPECT_EQ(context->Kind(), GlTarget::Kind::Win32Window);
    EXPECT_EQ(context->Width(), kWidth);
    EXPECT_EQ(context->Height(), kHeight);

    // The window's device context has the double-buffered RGBA format.
    const int format = PixelFormatOf(window);
    ASSERT_NE(format, 0);
    PIXELFORMATDESCRIPTOR described{};
    HDC dc = ::GetDC(H(window));
    ASSERT_NE(::DescribePixelFormat(dc, format, sizeof described, &described), 0);
    ::ReleaseDC(H(window), dc);
    const DWORD wanted = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
    EXPECT_EQ(described.dwFlags & wanted, wanted);
    EXPECT_EQ(described.iPixelType, PFD_TYPE_RGBA);
    EXPECT_GE(described.cColorBits, 24);
    EXPECT_GE(described.cDepthBits, 16);

    ASSERT_TRUE(context->MakeCurrent());
    EXPECT_NE(::wglGetCurrentContext(), nullptr);
    ASSERT_TRUE(platform::InitializeGlExtensions());
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    ASSERT_NE(version, nullptr);
    EXPECT_EQ(std::strstr(version, "Core"), nullptr) << version;  // the fixed pipeline is there

    // The bottom row (GL's first) red, the rest blue.
    glViewport(0, 0, kWidth, kHeight);
    glClearColor(0, 0, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glEnable(GL_SCISSOR_TEST);
    glScissor(0, 0, kWidth, 1);
    glClearColor(1, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
    glFlush();

    // The frame reads back as drawn (GL's rows bottom first)...
    std::vector<uint32_t> expected(static_cast<size_t>(kWidth) * kHeight, 0xFF0000FFu);  // blue: B, G, R, A in memory
    std::fill(expected.begin(), expected.begin() + kWidth, 0xFFFF0000u);                 // red
    std::vector<uint32_t> drawn(expected.size());
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, kWidth, kHeight, GL_BGRA, GL_UNSIGNED_BYTE, drawn.data());
    for (uint32_t& pixel : drawn) pixel |= 0xFF000000u;  // the format may have no alpha
    EXPECT_EQ(drawn, expected);
    ASSERT_TRUE(context->Present());
    context->ReleaseCurrent();
    EXPECT_EQ(::wglGetCurrentContext(), nullptr);

    // ...and the window shows it when presented, rows top first.
    Pump();
    std::reverse(expected.begin(), expected.end());  // one colour per row: the rows turned over
    EXPECT_EQ(Shown(window, kWidth, kHeight), expected);
}

TEST_F(Win32GlContext, LaterWindowsJoinTheGlobalContextsObjectLists) {
    const NativeWindow first = MakeWindow(32, 32);
    const NativeWindow second = MakeWindow(40, 24);
    ASSERT_TRUE(first && second);
    auto firstContext = ContextFor(first);
    ASSERT_TRUE(firstContext);
    ASSERT_TRUE(firstContext->MakeCurrent());
    const uint32_t texels[4] = {0xFF102030u, 0xFF405060u, 0xFF708090u, 0xFFA0B0C0u};
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 2, 2, 0, GL_BGRA, GL_UNSIGNED_BYTE, texels);
    glFinish();
    firstContext->ReleaseCurrent();

    auto secondContext = ContextFor(second);
    ASSERT_TRUE(secondContext);
    // One pixel format, chosen once, on every window.
    EXPECT_EQ(PixelFormatOf(second), PixelFormatOf(first));
    ASSERT_TRUE(secondContext->MakeCurrent());
    ASSERT_EQ(glIsTexture(texture), GL_TRUE);
    uint32_t read[4] = {};
    glBindTexture(GL_TEXTURE_2D, texture);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_BGRA, GL_UNSIGNED_BYTE, read);
    EXPECT_EQ(std::vector<uint32_t>(read, read + 4), std::vector<uint32_t>(texels, texels + 4));
    secondContext->ReleaseCurrent();

    // The lists belong to the global context, not to the window that made
    // the texture: a window opened after that one is gone still sees it.
    firstContext.reset();
    secondContext.reset();
    EXPECT_TRUE(platform::HasSharedGlContext(GlTarget::Kind::Win32Window));
    const NativeWindow third = MakeWindow(16, 16);
    ASSERT_NE(third, 0u);
    auto thirdContext = ContextFor(third);
    ASSERT_TRUE(thirdContext);
    ASSERT_TRUE(thirdContext->MakeCurrent());
    EXPECT_EQ(glIsTexture(texture), GL_TRUE);
    glDeleteTextures(1, &texture);
    thirdContext->ReleaseCurrent();
    thirdContext.reset();

    platform::ReleaseSharedGlContexts();
    EXPECT_FALSE(platform::HasSharedGlContext(GlTarget::Kind::Win32Window));
}

TEST_F(Win32GlContext, EachFailureNamesItsStepFollowedByTheSystemsText) {
    // A window whose device context already has another pixel format, which
    // it keeps for its life.
    const NativeWindow formatted = MakeWindow(16, 16);
    ASSERT_NE(formatted, 0u);
    HDC dc = ::GetDC(H(formatted));
    PIXELFORMATDESCRIPTOR descriptor{};
    descriptor.nSize = sizeof descriptor;
    descriptor.nVersion = 1;
    descriptor.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
    descriptor.cColorBits = 24;
    descriptor.cDepthBits = 16;
    const int ours = ::ChoosePixelFormat(dc, &descriptor);
    const int count = ::DescribePixelFormat(dc, 1, sizeof descriptor, nullptr);
    int other = 0;
    for (int i = 1; i <= count && !other; ++i) {
        PIXELFORMATDESCRIPTOR described{};
        ::DescribePixelFormat(dc, i, sizeof described, &described);
        if (i != ours && (described.dwFlags & PFD_SUPPORT_OPENGL) && (described.dwFlags & PFD_DRAW_TO_WINDOW))
            other = i;
    }
    ASSERT_NE(other, 0);
    ASSERT_TRUE(::SetPixelFormat(dc, other, &descriptor));
    ::ReleaseDC(H(formatted), dc);
    const NativeWindow gone = MakeWindow(16, 16);
    ASSERT_NE(gone, 0u);
    backend_->DestroyWindow(gone);

    GlTarget offscreen;
    offscreen.kind = GlTarget::Kind::Offscreen;
    const struct {
        const char* what;
        GlTarget target;
        const char* words;
    } cases[] = {
        {"a device context with another pixel format", platform::GlTargetForWindow(*backend_, formatted),
         "Error initializing OpenGL pixel format. "},
        {"a window that is gone", platform::GlTargetForWindow(*backend_, gone),
         "Error initializing OpenGL pixel format. "},
        {"an offscreen target", offscreen, "Error creating OpenGL context. "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string error;
        EXPECT_EQ(platform::CreateGlContext(c.target, error), nullptr);
        EXPECT_EQ(error.rfind(c.words, 0), 0u) << error;
        EXPECT_GT(error.size(), std::strlen(c.words)) << "no reason after the words";
    }
    // The global context made for the first of them stays for the next window.
    EXPECT_TRUE(platform::HasSharedGlContext(GlTarget::Kind::Win32Window));
    EXPECT_TRUE(ContextFor(MakeWindow(16, 16)));
}

TEST_F(Win32GlContext, WithoutABackgroundWindowOfTheSystemNoGlobalContextIsMade) {
    const NativeWindow window = MakeWindow(16, 16);
    ASSERT_NE(window, 0u);
    const GlTarget target = platform::GlTargetForWindow(*backend_, window);
    // A back-end whose windows are records: the background window has no
    // device context; then one that makes no window at all.
    platform::HeadlessWindowBackend headless{platform::HeadlessWindowBackend::SystemClock{}};
    platform::SetWindowBackend(&headless);
    std::string error;
    EXPECT_EQ(platform::CreateGlContext(target, error), nullptr);
    EXPECT_EQ(error.rfind("Error creating global device context. ", 0), 0u) << error;
    EXPECT_GT(error.size(), std::strlen("Error creating global device context. "));
    platform::ReleaseSharedGlContexts();

    headless.FailNextWindows(1);
    EXPECT_EQ(platform::CreateGlContext(target, error), nullptr);
    EXPECT_EQ(error, "Could not create temporary background window.");
    EXPECT_FALSE(platform::HasSharedGlContext(GlTarget::Kind::Win32Window));
    platform::SetWindowBackend(backend_.get());
}

}  // namespace
