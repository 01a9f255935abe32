// The window system's painting: the paint message, painting a window through
// its GL drawer or into its software back buffer (then shown in the window),
// the OpenGL set-up of a new window, window drawers and window images.
#include "core/locks/KLockGuard.h"
#include "gui/controls/KControl.h"
#include "gui/controls/KStyleInterface.h"
#include "gui/controls/KWindowPainter.h"
#include "gui/windows/KGpuSettings.h"
#include "gui/windows/KPaintLock.h"
#include "gui/windows/KWin32WindowSystem.h"
#include "gui/windows/KWindowPaintData.h"
#include "platform/gl/GlFunctions.h"
#include "platform/window/WindowPixels.h"

#include <GL/glew.h>

#include <algorithm>
#include <iterator>

KWindowPaintData& KWindowPaintData::Of(KWin32WindowData& record) {
    if (!record.paint) record.paint = std::make_unique<KWindowPaintData>();
    return static_cast<KWindowPaintData&>(*record.paint);
}

KDrawer* KWindowPaintData::WindowDrawerOf(const KControl* window) {
    KWin32WindowData* record = window ? KWin32WindowData::Of(window) : nullptr;
    if (!record) return nullptr;
    KWindowPaintData& data = Of(*record);
    if (data.gl.HasContext()) return &data.gl;
    return &data.software;
}

int64_t KWin32WindowSystem::HandlePaintMessage(KControl* control, platform::NativeWindow window) {
    platform::NativeRect update;
    // Nothing to paint: the paint lock is not even taken.
    if (!backend_.GetUpdateRect(window, update)) return 0;
    KLockGuard hold(paintLock_);
    const bool onlyRequested = backend_.UpdateIsOnlyRequested(window);
    const platform::NativeRect rect = backend_.BeginPaint(window);
    PaintWindow(control, KRect{rect.left, rect.top, rect.right - 1, rect.bottom - 1}, onlyRequested);
    backend_.EndPaint(window);
    backend_.DragAcceptFiles(window, control->AcceptsDroppedFiles());
    return 0;
}

void KWin32WindowSystem::PaintWindow(KControl* control, const KRect& update, bool onlyRequested) {
    KWin32WindowData* record = KWin32WindowData::Of(control);
    if (!record || update.IsEmpty()) return;
    KWindowPaintData& data = KWindowPaintData::Of(*record);
    const int32_t width = control->GetWidth();
    const int32_t height = control->GetHeight();
    if (width <= 0 || height <= 0) return;

    if (data.gl.HasContext()) {
        // The frame repaints what the mode asks; the update rectangle is not used.
        if (data.gl.BeginPaint(width, height, 1.0, 1.0)) {
            control->PerformPaintDispatch();
            data.gl.EndPaint();
        }
        return;
    }

    KRect shown = update;
    if (data.backBuffer.Width() != width || data.backBuffer.Height() != height) {
        data.backBuffer.Resize(KSize{width, height});
        data.software.SetTarget(&data.backBuffer);
        control->AddWholeDirtyRect();
        shown = KRect{0, 0, width - 1, height - 1};
        onlyRequested = false;
    }
    KWindowPainter* painter = control->GetWindowPainter();
    if (painter) painter->TakePainted();
    control->PerformPaintDispatch();
    const KRect whole{0, 0, width - 1, height - 1};
    shown = shown.Intersected(whole);
    // Only what this pass painted differs from what the window shows, unless
    // the system asked for more: two meters at the editor's edges go to the
    // window as two strips, not as the box around both. What the pass painted
    // goes to the window wherever it lies: a change recorded since the last
    // tick is painted with the system's area and no later pass paints it.
    KPaintRegion parts;
    if (painter) painter->TakePainted().IntersectInto(whole, 0, 0, parts);
    if (!onlyRequested || !painter) parts.Add(shown);
    if (parts.IsEmpty()) return;
    // The record refers to the back buffer while it is copied to the window.
    record->blitContext = &data.backBuffer;
    for (const KRect& part : parts) {
        const uint32_t* pixels = &data.backBuffer.PixelAt(part.left, part.top).argb;
        platform::PresentWindowPixels(backend_, record->window, part.left, part.top, static_cast<int32_t>(part.Width()),
                                      static_cast<int32_t>(part.Height()), pixels, width);
    }
    record->blitContext = nullptr;
}

namespace {

// Per kind of GL target, once known: whether its contexts draw through a
// software rasteriser (1), through hardware (0), or not yet known (-1).
int8_t softwareRasteriser[3] = {-1, -1, -1};

int8_t& SoftwareRasteriserOf(platform::GlTarget::Kind kind) { return softwareRasteriser[static_cast<int>(kind)]; }

}  // namespace

bool KWin32WindowSystem::AttachGpuPainter(KControl* control, KWin32WindowData& record, KString& error) {
    KWindowPaintData& data = KWindowPaintData::Of(record);
    const platform::GlTarget target = platform::GlTargetForWindow(backend_, record.window);
    // A software rasteriser draws the same picture as the software drawer at
    // several times its cost: unless the settings ask for OpenGL, such a
    // window paints in software, and later windows do not even make a
    // context to find that out again.
    const bool mayDecline = !GpuSettings().enableChosen;
    int8_t& software = SoftwareRasteriserOf(target.kind);
    // Loading the driver to ask a context costs more than the rest of a
    // first open: where the system offers no device to draw through, the
    // answer is known without it.
    if (software < 0 && mayDecline && platform::GlTargetIsSurelySoftware(target)) software = 1;
    if (mayDecline && software == 1) return true;
    if (!data.gl.CreateContext(target)) {
        error = data.gl.GetErrorText();
        return false;
    }
    if (software < 0 && data.gl.GetContext()->MakeCurrent()) {
        software = platform::IsSoftwareRasteriser(platform::CurrentGlRenderer()) ? 1 : 0;
        data.gl.GetContext()->ReleaseCurrent();
    }
    if (mayDecline && software == 1) {
        data.gl.ReleaseContext();
        return true;
    }
    data.gl.SetRepaintModeHandler([control](bool wholeWindow) {
        KLockGuard hold(::PaintLock());
        control->SetStateBit(6, 2, wholeWindow);
    });
    data.gl.SetWindowShadeHandler([control] { return WindowShadeOf(control); });
    control->SetUpWindowPainter(&data.gl);
    return true;
}

void KWin32WindowSystem::AttachGpuPainterOrFallBack(KControl* control, KWin32WindowData& record) {
    KString error;
    if (AttachGpuPainter(control, record, error)) return;
    GpuSettings().enable = 0;
    GpuSettings().enableChosen = true;  // the driver decided: a save keeps it
    (KString("Sorry, your system is out of GPU resources. The software will switch to CPU emulated mode. "
             "Please consider buying a modern graphics card. If this occurs commonly, use software settings "
             "to disable GPU acceleration permanently.\n\nInformation: ") +
     error)
        .ShowWarning();
}

void KWin32WindowSystem::ForgetSoftwareRasteriserKinds() {
    std::fill(std::begin(softwareRasteriser), std::end(softwareRasteriser), -1);
}

bool KWin32WindowSystem::PaintsThroughOpenGL(KControl* control) {
    KWin32WindowData* record = control ? KWin32WindowData::Of(control) : nullptr;
    return record && record->window && record->paint && KWindowPaintData::Of(*record).gl.HasContext();
}

void KWin32WindowSystem::ChooseWindowDrawerAgain(KControl* control) {
    KWin32WindowData* record = control ? KWin32WindowData::Of(control) : nullptr;
    if (!record || !record->window) return;
    {
        KLockGuard hold(paintLock_);
        // Whatever either drawer kept of the picture is dropped: the other
        // one starts from a whole repaint.
        DetachGpuPainter(control, *record);
        KWindowPaintData& data = KWindowPaintData::Of(*record);
        data.backBuffer.Resize(KSize{0, 0});
        if (GpuSettings().enable != 0) AttachGpuPainterOrFallBack(control, *record);
    }
    control->Invalidate();
}

void KWin32WindowSystem::DetachGpuPainter(KControl* control, KWin32WindowData& record) {
    if (record.paint) {
        KWindowPaintData& data = KWindowPaintData::Of(record);
        data.gl.ReleaseContext();
        data.gl.SetRepaintModeHandler(nullptr);
        data.gl.SetWindowShadeHandler(nullptr);
    }
    if (record.window) platform::ForgetWindowPixels(backend_, record.window);
    KLockGuard hold(::PaintLock());
    control->SetStateBit(6, 2, false);
}

KColor WindowShadeOf(KControl* window) {
    // A click would activate the window (the mouse handler's test), or a
    // dialog of its own is open over it: the style's shade is laid over it.
    const bool clickActivates =
        !window->IsActiveWindow() && (GpuSettings().enablePluginKeyboardInput || !window->IsCreatedEmbedded());
    if (!clickActivates && !window->FindOpenOwnedWindow()) return KColor(0);
    KStyleInterface* style = window->GetWindowStyle();
    return style ? style->GetInactiveOverlayColor(window) : KColor(0);
}

KDrawer* KWin32WindowSystem::GetWindowDrawer(KControl* control) { return KWindowPaintData::WindowDrawerOf(control); }

bool KWin32WindowSystem::CaptureWindowImage(KControl* control, KBitmap& out) {
    KWin32WindowData* record = KWin32WindowData::Of(control);
    if (!record) return false;
    KWindowPaintData& data = KWindowPaintData::Of(*record);
    if (data.gl.HasContext()) {
        // Without a framebuffer object the picture is only certain before it
        // is presented (a window's front buffer reads back black on some
        // systems): a whole repaint now reads it at the frame's end.
        if (!data.gl.KeepsPicture()) {
            data.gl.RequestScreenShot(&out);
            control->Invalidate();
            control->RepaintNow();
            const bool taken = !data.gl.ScreenShotPending();
            data.gl.RequestScreenShot(nullptr);
            if (taken) return true;
        }
        return data.gl.GetScreenShot(out);
    }
    if (data.backBuffer.IsEmpty()) return false;
    out.Assign(data.backBuffer);
    return true;
}

void SetUpWindowOpenGL(KDrawerOpenGL* drawer, KControl* window) {
    platform::GlContext* context = drawer ? drawer->GetContext() : nullptr;
    if (!context || !context->MakeCurrent()) return;
    const platform::GlFunctions& gl = platform::Gl();
    KDrawerOpenGL::DeletePendingTextures();
    GLint maxSize = 0;
    gl.GetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    KDrawerOpenGL::maxTextureSize = maxSize;
    if (maxSize <= 2048) KDrawerOpenGL::anyTextureSize = false;

    auto setWholeWindow = [window](bool whole) {
        KLockGuard hold(::PaintLock());
        window->SetStateBit(6, 2, whole);
    };
    setWholeWindow(true);
    if (!platform::InitializeGlExtensions()) {
        KDrawerOpenGL::anyTextureSize = true;
        context->ReleaseCurrent();
        return;
    }
    if (maxSize > 4096 && platform::GlFramebufferObjectsAvailable() && GpuSettings().enable != 2) {
        while (gl.GetError() != GL_NO_ERROR) {}
        GLuint framebuffer = 0;
        gl.GenFramebuffers(1, &framebuffer);
        GLuint texture = 0;
        if (gl.GetError() == GL_NO_ERROR && framebuffer) gl.GenTextures(1, &texture);
        if (!framebuffer || !texture) {
            if (framebuffer) gl.DeleteFramebuffers(1, &framebuffer);
        } else {
            drawer->SetFramebuffer(framebuffer, texture);
            drawer->SetFrameSize(window->GetWidth(), window->GetHeight());
            // Partial repaints on top of the persistent framebuffer picture.
            if (drawer->SetupFramebuffer() != 0) setWholeWindow(false);
            gl.BindFramebuffer(GL_FRAMEBUFFER, 0);
        }
    }
    context->ReleaseCurrent();
}
