#include "gui/drawing/opengl/KDrawerOpenGL.h"

#include "core/errors/KGuard.h"
#include "gui/drawing/bitmaps/KBitmap.h"
#include "gui/drawing/opengl/KOpenGLTexture.h"

#include <algorithm>
#include <cmath>
#include <vector>

using platform::Gl;

int32_t KDrawerOpenGL::maxTextureSize = 0x7FFFFFFF;
bool KDrawerOpenGL::anyTextureSize = true;

namespace {

int32_t ToDevice(double units, double scale) { return static_cast<int32_t>(std::nearbyint(units * scale)); }

}  // namespace

int32_t KDrawerOpenGL::FramebufferTextureSide(int32_t size) {
    if (anyTextureSize) return size;
    int32_t side = 1;
    while (side < size && side < (1 << 30)) side *= 2;
    return std::max(side, 64);
}

KDrawerOpenGL::KDrawerOpenGL() = default;

KDrawerOpenGL::~KDrawerOpenGL() { ReleaseContext(); }

bool KDrawerOpenGL::CreateContext(const platform::GlTarget& target) {
    ReleaseContext();
    std::string error;
    errorText_ = KString();
    context_ = platform::CreateGlContext(target, error);
    if (!context_) {
        errorText_ = KString::FromUtf8(error);
        return false;
    }
    return true;
}

void KDrawerOpenGL::ReleaseContext() {
    if (!context_) return;
    // The framebuffer object and its texture live in the shared object lists
    // and would outlive the window: they go while its context is current.
    if ((framebuffer_ || framebufferTexture_) && context_->MakeCurrent()) DeleteFramebuffer();
    context_->ReleaseCurrent();
    context_.reset();
    framebuffer_ = 0;
    framebufferTexture_ = 0;
    textureWidth_ = textureHeight_ = 0;
    deviceWidth_ = deviceHeight_ = 0;
    inFrame_ = false;
    lineStripCount_ = 0;
}

void KDrawerOpenGL::SetFramebuffer(uint32_t framebuffer, uint32_t texture) {
    framebuffer_ = framebuffer;
    framebufferTexture_ = texture;
    textureWidth_ = textureHeight_ = 0;
}

void KDrawerOpenGL::SetFrameSize(int32_t width, int32_t height) {
    width_ = deviceWidth_ = std::max(1, width);
    height_ = deviceHeight_ = std::max(1, height);
    scaleX_ = scaleY_ = 1.0;
    scaled_ = false;
}

void KDrawerOpenGL::DeleteFramebuffer() {
    const platform::GlFunctions& gl = Gl();
    if (framebuffer_) {
        gl.BindFramebuffer(GL_FRAMEBUFFER, 0);
        GLuint framebuffer = framebuffer_;
        gl.DeleteFramebuffers(1, &framebuffer);
    }
    if (framebufferTexture_) {
        GLuint texture = framebufferTexture_;
        gl.DeleteTextures(1, &texture);
    }
    framebuffer_ = 0;
    framebufferTexture_ = 0;
    textureWidth_ = textureHeight_ = 0;
}

int32_t KDrawerOpenGL::SetupFramebuffer() {
    if (!framebuffer_) return 0;
    const platform::GlFunctions& gl = Gl();
    gl.BindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    const int32_t width = FramebufferTextureSide(std::max(1, width_));
    const int32_t height = FramebufferTextureSide(std::max(1, height_));
    if (width == textureWidth_ && height == textureHeight_) return 1;
    textureWidth_ = width;
    textureHeight_ = height;
    gl.BindTexture(GL_TEXTURE_2D, framebufferTexture_);
    gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGB, width, height, 0, GL_RGB, GL_UNSIGNED_BYTE, nullptr);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    gl.BindTexture(GL_TEXTURE_2D, 0);
    gl.FramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, framebufferTexture_, 0);
    const GLenum buffers[] = {GL_COLOR_ATTACHMENT0};
    gl.DrawBuffers(1, buffers);
    if (gl.CheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE) {
        // A new texture holds no picture: start from black.
        gl.Disable(GL_SCISSOR_TEST);
        gl.ClearColor(0, 0, 0, 1);
        gl.Clear(GL_COLOR_BUFFER_BIT);
        return 2;
    }
    // The window paints through its default framebuffer from now on; the
    // objects go now, while a context is current, not with the window.
    gl.BindFramebuffer(GL_FRAMEBUFFER, 0);
    DeleteFramebuffer();
    return 0;
}

void KDrawerOpenGL::DeletePendingTextures() {
    // Textures of contexts that are gone are dropped first: their names must
    // not be drawn with, nor deleted, in the contexts of now.
    KOpenGLTexture::FollowSharedContexts();
    const std::vector<uint32_t> names = KOpenGLTexture::TakePendingNames();
    if (!names.empty()) Gl().DeleteTextures(static_cast<GLsizei>(names.size()), names.data());
}

void KDrawerOpenGL::QueueTextureDeletion(uint32_t texture) { KOpenGLTexture::QueueName(texture); }

int32_t KDrawerOpenGL::PendingTextureCount() { return KOpenGLTexture::PendingNameCount(); }

bool KDrawerOpenGL::BeginPaint(int32_t width, int32_t height, double scaleX, double scaleY) {
    if (!context_) return false;
    width_ = std::max(1, width);
    height_ = std::max(1, height);
    scaleX_ = scaleX > 0 ? scaleX : 1.0;
    scaleY_ = scaleY > 0 ? scaleY : 1.0;
    scaled_ = std::fabs(scaleX_ - 1.0) >= 1e-10 || std::fabs(scaleY_ - 1.0) >= 1e-10;
    deviceWidth_ = std::max(1, ToDevice(width_, scaleX_));
    deviceHeight_ = std::max(1, ToDevice(height_, scaleY_));
    if (!context_->SetSize(deviceWidth_, deviceHeight_) || !context_->MakeCurrent()) return false;
    const platform::GlFunctions& gl = Gl();
    DeletePendingTextures();
    const int32_t framebuffer = SetupFramebuffer();
    // Without the previous frame's pixels the frame paints everything.
    const bool wholeWindow = framebuffer != 1;
    if (repaintMode_) repaintMode_(wholeWindow);

    clip_ = KRect{0, 0, width_ - 1, height_ - 1};
    clipChanged_ = false;
    lineStripCount_ = 0;
    const int32_t targetWidth = framebuffer_ ? width_ : deviceWidth_;
    const int32_t targetHeight = framebuffer_ ? height_ : deviceHeight_;
    gl.Viewport(0, 0, targetWidth, targetHeight);
    gl.Scissor(0, 0, targetWidth, targetHeight);
    if (!framebuffer_) {
        gl.ClearColor(0, 0, 0, 1);
        gl.Clear(GL_COLOR_BUFFER_BIT);
    }
    gl.MatrixMode(GL_PROJECTION);
    gl.LoadIdentity();
    gl.Ortho(0, width_, height_, 0, 0, 1);
    gl.MatrixMode(GL_MODELVIEW);
    gl.LoadIdentity();
    // Integer coordinates fall on pixel centres.
    gl.Translatef(0.5f, 0.5f, 0.0f);
    gl.Disable(GL_DEPTH_TEST);
    gl.Disable(GL_STENCIL_TEST);
    gl.Enable(GL_SCISSOR_TEST);
    gl.Enable(GL_BLEND);
    gl.Enable(GL_POINT_SMOOTH);
    gl.Enable(GL_LINE_SMOOTH);
    gl.Disable(GL_POLYGON_SMOOTH);
    gl.Hint(GL_LINE_SMOOTH_HINT, GL_NICEST);
    gl.Hint(GL_POLYGON_SMOOTH_HINT, GL_NICEST);
    gl.Enable(GL_TEXTURE_2D);
    gl.TexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    gl.EnableClientState(GL_VERTEX_ARRAY);
    gl.DisableClientState(GL_COLOR_ARRAY);
    inFrame_ = true;
    return true;
}

void KDrawerOpenGL::EndPaint() {
    if (!context_ || !inFrame_) return;
    if (lineStripCount_ > 0) EndLineStrip();
    const platform::GlFunctions& gl = Gl();
    if (framebuffer_ && textureWidth_ > 0) {
        // The persistent picture over the window.
        gl.BindFramebuffer(GL_FRAMEBUFFER, 0);
        gl.Viewport(0, 0, deviceWidth_, deviceHeight_);
        clip_ = KRect{0, 0, deviceWidth_ - 1, deviceHeight_ - 1};
        clipChanged_ = false;
        gl.LoadIdentity();
        gl.BlendFunc(GL_ONE, GL_ZERO);
        gl.Disable(GL_SCISSOR_TEST);
        gl.Disable(GL_BLEND);
        gl.Color4ub(255, 255, 255, 255);
        gl.BindTexture(GL_TEXTURE_2D, framebufferTexture_);
        const GLint filter = scaled_ ? GL_LINEAR : GL_NEAREST;
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
        const float u = static_cast<float>(width_) / static_cast<float>(textureWidth_);
        const float v = static_cast<float>(height_) / static_cast<float>(textureHeight_);
        const float w = static_cast<float>(width_);
        const float h = static_cast<float>(height_);
        gl.Begin(GL_QUADS);
        gl.TexCoord2f(0, v);
        gl.Vertex2f(0, 0);
        gl.TexCoord2f(u, v);
        gl.Vertex2f(w, 0);
        gl.TexCoord2f(u, 0);
        gl.Vertex2f(w, h);
        gl.TexCoord2f(0, 0);
        gl.Vertex2f(0, h);
        gl.End();
        gl.BindTexture(GL_TEXTURE_2D, 0);
        // The shade below counts on integer coordinates at pixel centres.
        gl.Translatef(0.5f, 0.5f, 0.0f);
    }
    if (windowShade_) {
        const KColor shade = windowShade_();
        if (shade.Alpha() != 0) {
            gl.Enable(GL_SCISSOR_TEST);
            gl.Enable(GL_BLEND);
            SetClipRect(KRect{0, 0, deviceWidth_ - 1, deviceHeight_ - 1});
            FillRectangle(KRect{0, 0, deviceWidth_ - 1, deviceHeight_ - 1}, shade, KDrawMode::AlphaBlend);
        }
    }
    gl.Flush();
    // A screenshot asked for now reads what is shown, not a swapped buffer.
    if (wantScreenShot_) ReadPixelsInto(*wantScreenShot_);
    wantScreenShot_ = nullptr;
    context_->Present();
    context_->ReleaseCurrent();
    inFrame_ = false;
}

void KDrawerOpenGL::ReadPixelsInto(KBitmap& out) {
    const platform::GlFunctions& gl = Gl();
    out.Resize(KSize{deviceWidth_, deviceHeight_});
    gl.PixelStorei(GL_PACK_ALIGNMENT, 1);
    gl.ReadPixels(0, 0, deviceWidth_, deviceHeight_, GL_BGRA, GL_UNSIGNED_BYTE, out.Pixels());
    out.SetAlpha(255);
    out.FlipVertical();
}

bool KDrawerOpenGL::GetScreenShot(KBitmap& out) {
    return KGuarded<bool>("KDrawerOpenGL::GetScreenShot", false, [&] {
        if (!context_ || deviceWidth_ <= 0 || deviceHeight_ <= 0) return false;
        if (inFrame_) {
            // Read when the frame ends, before it is presented.
            wantScreenShot_ = &out;
            return true;
        }
        if (!context_->MakeCurrent()) return false;
        DeletePendingTextures();
        const platform::GlFunctions& gl = Gl();
        if (framebuffer_ && textureWidth_ > 0) {
            // The framebuffer object keeps the last frame's picture.
            gl.BindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
        } else {
            // After the swap an X11 window's picture is its front buffer. An
            // offscreen drawable has only one; a WGL window's front buffer
            // need not be readable (Wine's reads black): its back buffer,
            // the system's default, is read.
            gl.ReadBuffer(context_->Kind() == platform::GlTarget::Kind::X11Window ? GL_FRONT : GL_BACK);
        }
        ReadPixelsInto(out);
        if (framebuffer_) gl.BindFramebuffer(GL_FRAMEBUFFER, 0);
        context_->ReleaseCurrent();
        return true;
    });
}

void KDrawerOpenGL::ShutdownGlobal() {
    KOpenGLTexture::DestroyAll();
    // The queued names die with the shared contexts.
    (void)KOpenGLTexture::TakePendingNames();
    platform::ReleaseSharedGlContexts();
}

void KDrawerOpenGL::SetClipRect(const KRect& rect) {
    if (rect == clip_) return;
    clip_ = rect;
    clipChanged_ = true;
}

void KDrawerOpenGL::ApplyPendingClip() {
    if (!clipChanged_) return;
    clipChanged_ = false;
    int32_t left = clip_.left, top = clip_.top, right = clip_.right, bottom = clip_.bottom;
    if (!framebuffer_ && scaled_) {
        left = ToDevice(left, scaleX_);
        right = ToDevice(right, scaleX_);
        top = ToDevice(top, scaleY_);
        bottom = ToDevice(bottom, scaleY_);
    }
    const int32_t h = framebuffer_ ? height_ : deviceHeight_;
    // An empty clip gives an empty box, never a negative size.
    Gl().Scissor(left, h - bottom - 1, std::max(0, right - left + 1), std::max(0, bottom - top + 1));
}

void KDrawerOpenGL::SetBlendMode(KDrawMode mode) {
    const platform::GlFunctions& gl = Gl();
    switch (mode) {
    case KDrawMode::Modulate: gl.BlendFunc(GL_ZERO, GL_SRC_COLOR); break;
    case KDrawMode::Copy: gl.BlendFunc(GL_ONE, GL_ZERO); break;
    case KDrawMode::Invert: gl.BlendFunc(GL_ONE_MINUS_DST_COLOR, GL_ZERO); break;
    case KDrawMode::Add: gl.BlendFunc(GL_SRC_ALPHA, GL_ONE); break;
    case KDrawMode::Subtract: gl.BlendFunc(GL_ZERO, GL_ONE_MINUS_SRC_COLOR); break;
    default: gl.BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA); break;
    }
}
