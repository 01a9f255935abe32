#include "gui/drawing/opengl/KDrawerOpenGL.h"

#include "core/errors/KGuard.h"

#include "core/locks/KCriticalSectionLock.h"
#include "core/locks/KLockGuard.h"
#include "gui/drawing/bitmaps/KBitmap.h"

#include <GL/glew.h>

#include <algorithm>
#include <cmath>
#include <vector>

int32_t KDrawerOpenGL::maxTextureSize = 0x7FFFFFFF;
bool KDrawerOpenGL::anyTextureSize = true;

namespace {

// Textures other threads let go of; deleted on the GUI thread with a context
// current (they are shared by every window's context).
struct PendingTextures {
    KCriticalSectionLock lock;
    std::vector<GLuint> textures;
};

PendingTextures& Pending() {
    static PendingTextures pending;
    return pending;
}

int32_t TextureSide(int32_t size) {
    if (KDrawerOpenGL::anyTextureSize) return size;
    int32_t side = 64;
    while (side < size && side < (1 << 30)) side *= 2;
    return side;
}

int32_t ToDevice(double units, double scale) { return static_cast<int32_t>(std::nearbyint(units * scale)); }

}  // namespace

KDrawerOpenGL::KDrawerOpenGL() = default;

KDrawerOpenGL::~KDrawerOpenGL() { ReleaseContext(); }

bool KDrawerOpenGL::CreateContext(const platform::GlTarget& target) {
    ReleaseContext();
    std::string error;
    context_ = platform::CreateGlContext(target, error);
    if (!context_) {
        errorText_ = KString::FromUtf8(error);
        return false;
    }
    errorText_ = KString();
    return true;
}

void KDrawerOpenGL::ReleaseContext() {
    if (!context_) return;
    if (framebuffer_ && context_->MakeCurrent()) DeleteFramebuffer();
    context_->ReleaseCurrent();
    context_.reset();
    framebuffer_ = 0;
    framebufferTexture_ = 0;
    textureWidth_ = textureHeight_ = 0;
    inFrame_ = false;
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
}

void KDrawerOpenGL::DeleteFramebuffer() {
    if (framebuffer_ && glDeleteFramebuffers) {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        GLuint framebuffer = framebuffer_;
        glDeleteFramebuffers(1, &framebuffer);
    }
    if (framebufferTexture_) {
        GLuint texture = framebufferTexture_;
        glDeleteTextures(1, &texture);
    }
    framebuffer_ = 0;
    framebufferTexture_ = 0;
    textureWidth_ = textureHeight_ = 0;
}

int32_t KDrawerOpenGL::SetupFramebuffer() {
    if (!framebuffer_) return 0;
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    const int32_t width = TextureSide(std::max(1, deviceWidth_));
    const int32_t height = TextureSide(std::max(1, deviceHeight_));
    if (width == textureWidth_ && height == textureHeight_) return 1;
    if (width > maxTextureSize || height > maxTextureSize) {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        return 0;
    }
    while (glGetError() != GL_NO_ERROR) {}
    glBindTexture(GL_TEXTURE_2D, framebufferTexture_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB8, width, height, 0, GL_RGB, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    const bool made = glGetError() == GL_NO_ERROR;
    if (made) glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, framebufferTexture_, 0);
    glBindTexture(GL_TEXTURE_2D, 0);
    if (!made || glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        // A size the driver refuses for a non-power-of-two texture: later
        // textures keep to powers of two.
        if (!made && anyTextureSize && (width & (width - 1) || height & (height - 1))) anyTextureSize = false;
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        textureWidth_ = textureHeight_ = 0;
        return 0;
    }
    textureWidth_ = width;
    textureHeight_ = height;
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    return 2;
}

void KDrawerOpenGL::DeletePendingTextures() {
    PendingTextures& pending = Pending();
    std::vector<GLuint> textures;
    {
        KLockGuard hold(pending.lock);
        textures.swap(pending.textures);
    }
    if (!textures.empty()) glDeleteTextures(static_cast<GLsizei>(textures.size()), textures.data());
}

void KDrawerOpenGL::QueueTextureDeletion(uint32_t texture) {
    if (texture == 0) return;
    PendingTextures& pending = Pending();
    KLockGuard hold(pending.lock);
    pending.textures.push_back(texture);
}

int32_t KDrawerOpenGL::PendingTextureCount() {
    PendingTextures& pending = Pending();
    KLockGuard hold(pending.lock);
    return static_cast<int32_t>(pending.textures.size());
}

bool KDrawerOpenGL::BeginPaint(int32_t width, int32_t height, double scaleX, double scaleY) {
    if (!context_) return false;
    width_ = std::max(1, width);
    height_ = std::max(1, height);
    scaleX_ = scaleX > 0 ? scaleX : 1.0;
    scaleY_ = scaleY > 0 ? scaleY : 1.0;
    deviceWidth_ = std::max(1, ToDevice(width_, scaleX_));
    deviceHeight_ = std::max(1, ToDevice(height_, scaleY_));
    if (!context_->SetSize(deviceWidth_, deviceHeight_) || !context_->MakeCurrent()) return false;
    DeletePendingTextures();
    const int32_t framebuffer = SetupFramebuffer();
    // A texture made anew holds no picture yet: that frame paints everything.
    const bool wholeWindow = framebuffer != 1;
    if (repaintMode_) repaintMode_(wholeWindow);

    glViewport(0, 0, deviceWidth_, deviceHeight_);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, width_, height_, 0, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glDisable(GL_SCISSOR_TEST);
    if (wholeWindow) {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    clip_ = KRect{0, 0, width_ - 1, height_ - 1};
    glEnable(GL_SCISSOR_TEST);
    ApplyClip();
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_LINE_SMOOTH);
    glEnable(GL_POINT_SMOOTH);
    glEnable(GL_TEXTURE_2D);
    inFrame_ = true;
    return true;
}

void KDrawerOpenGL::EndPaint() {
    if (!context_ || !inFrame_) return;
    if (framebuffer_ && textureWidth_ > 0) {
        // The persistent picture over the window, pixel for pixel.
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glDisable(GL_SCISSOR_TEST);
        glDisable(GL_BLEND);
        glViewport(0, 0, deviceWidth_, deviceHeight_);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(0, deviceWidth_, deviceHeight_, 0, -1, 1);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glEnable(GL_TEXTURE_2D);
        glBindTexture(GL_TEXTURE_2D, framebufferTexture_);
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
        const float u = static_cast<float>(deviceWidth_) / static_cast<float>(textureWidth_);
        const float v = static_cast<float>(deviceHeight_) / static_cast<float>(textureHeight_);
        glBegin(GL_QUADS);
        glTexCoord2f(0, v);
        glVertex2i(0, 0);
        glTexCoord2f(u, v);
        glVertex2i(deviceWidth_, 0);
        glTexCoord2f(u, 0);
        glVertex2i(deviceWidth_, deviceHeight_);
        glTexCoord2f(0, 0);
        glVertex2i(0, deviceHeight_);
        glEnd();
        glBindTexture(GL_TEXTURE_2D, 0);
    }
    glFlush();
    context_->Present();
    context_->ReleaseCurrent();
    inFrame_ = false;
}

bool KDrawerOpenGL::GetScreenShot(KBitmap& out) {
    if (!context_ || deviceWidth_ <= 0 || deviceHeight_ <= 0) return false;
    if (!inFrame_ && !context_->MakeCurrent()) return false;
    if (framebuffer_ && textureWidth_ > 0) {
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    } else {
        if (glBindFramebuffer) glBindFramebuffer(GL_FRAMEBUFFER, 0);
        // A swapped window shows its front buffer; an offscreen one has one buffer.
        glReadBuffer(context_->Kind() == platform::GlTarget::Kind::X11Window && !inFrame_ ? GL_FRONT : GL_BACK);
    }
    std::vector<uint32_t> pixels(static_cast<size_t>(deviceWidth_) * static_cast<size_t>(deviceHeight_));
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(0, 0, deviceWidth_, deviceHeight_, GL_BGRA, GL_UNSIGNED_BYTE, pixels.data());
    const bool drawingIntoFramebuffer = inFrame_ && framebuffer_ && textureWidth_ > 0;
    if (glBindFramebuffer) glBindFramebuffer(GL_FRAMEBUFFER, drawingIntoFramebuffer ? framebuffer_ : 0);
    if (!inFrame_) context_->ReleaseCurrent();
    out.Resize(KSize{deviceWidth_, deviceHeight_});
    for (int32_t y = 0; y < deviceHeight_; ++y) {
        const uint32_t* from = pixels.data() + static_cast<size_t>(deviceHeight_ - 1 - y) * deviceWidth_;
        KColor* row = out.Row(y);
        for (int32_t x = 0; x < deviceWidth_; ++x) row[x] = KColor(from[x] | 0xFF000000u);
    }
    return true;
}

void KDrawerOpenGL::ShutdownGlobal() {
    {
        PendingTextures& pending = Pending();
        KLockGuard hold(pending.lock);
        // They die with the shared context.
        pending.textures.clear();
    }
    platform::ReleaseSharedGlContexts();
}

void KDrawerOpenGL::SetClipRect(const KRect& rect) {
    clip_ = rect.Intersected(KRect{0, 0, width_ - 1, height_ - 1});
    if (inFrame_) ApplyClip();
}

void KDrawerOpenGL::ApplyClip() {
    if (clip_.IsEmpty()) {
        glScissor(0, 0, 0, 0);
        return;
    }
    const int32_t left = ToDevice(clip_.left, scaleX_);
    const int32_t right = ToDevice(clip_.right + 1.0, scaleX_);
    const int32_t top = ToDevice(clip_.top, scaleY_);
    const int32_t bottom = ToDevice(clip_.bottom + 1.0, scaleY_);
    glScissor(left, deviceHeight_ - bottom, right - left, bottom - top);
}

void KDrawerOpenGL::SetBlendMode(KDrawMode mode) {
    switch (mode) {
    case KDrawMode::Modulate: glBlendFunc(GL_ZERO, GL_SRC_COLOR); break;
    case KDrawMode::Copy: glBlendFunc(GL_ONE, GL_ZERO); break;
    case KDrawMode::Invert: glBlendFunc(GL_ONE_MINUS_DST_COLOR, GL_ZERO); break;
    case KDrawMode::Add: glBlendFunc(GL_SRC_ALPHA, GL_ONE); break;
    case KDrawMode::Subtract: glBlendFunc(GL_ZERO, GL_ONE_MINUS_SRC_COLOR); break;
    default: glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA); break;
    }
}

void KDrawerOpenGL::FillRectangle(const KRect& rect, const KColor& colour, KDrawMode mode) {
    KGuardedVoid("KDrawerOpenGL::FillRectangle", [&] {
        if (!inFrame_ || rect.IsEmpty()) return;
        glDisable(GL_TEXTURE_2D);
        glColor4ub(colour.Red(), colour.Green(), colour.Blue(), colour.Alpha());
        SetBlendMode(mode);
        // Integer coordinates are pixel centres: the quad covers whole pixels.
        glRecti(rect.left, rect.top, rect.right + 1, rect.bottom + 1);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glEnable(GL_TEXTURE_2D);
    });
}
