#pragma once
// KDrawerOpenGL: the drawer that paints a window through OpenGL (fixed
// function pipeline, compatibility profile). A window record embeds one,
// constructed empty; CreateContext gives it a context for the window that
// shares objects with the process-wide shared context. A frame runs between
// BeginPaint and EndPaint. With a framebuffer object the frame paints into it
// and EndPaint draws it over the window, so partial repaints build on the
// previous picture; without one every frame repaints the whole window.
//
// Only the lifecycle and plain fills are here so far. Everything runs on the
// GUI thread except QueueTextureDeletion.
#include "core/text/KString.h"
#include "gui/drawing/KDrawer.h"
#include "platform/gl/GlContext.h"

#include <cstdint>
#include <functional>
#include <memory>

class KBitmap;

class KDrawerOpenGL final : public KDrawer {
public:
    KDrawerOpenGL();
    ~KDrawerOpenGL() override;
    KDrawerOpenGL(const KDrawerOpenGL&) = delete;
    KDrawerOpenGL& operator=(const KDrawerOpenGL&) = delete;

    // Process-wide: the largest texture size (GL_MAX_TEXTURE_SIZE once a
    // window read it) and whether textures of any size (not only powers of
    // two) may be made.
    static int32_t maxTextureSize;
    static bool anyTextureSize;

    // A context for the window (its back-end's description of it); false with
    // the reason in the error text.
    bool CreateContext(const platform::GlTarget& target);
    // No context current, the window's context deleted (with its framebuffer
    // object), the window forgotten.
    void ReleaseContext();
    bool HasContext() const { return context_ != nullptr; }
    platform::GlContext* GetContext() const { return context_.get(); }
    const KString& GetErrorText() const { return errorText_; }

    // Told the repaint mode at the start of every frame: true for the whole
    // window (no usable framebuffer object), false for partial repaints.
    void SetRepaintModeHandler(std::function<void(bool wholeWindow)> handler) { repaintMode_ = std::move(handler); }

    // The framebuffer object the window layer made for this window and its
    // colour texture (the drawer owns them from now on).
    void SetFramebuffer(uint32_t framebuffer, uint32_t texture);
    bool HasFramebuffer() const { return framebuffer_ != 0; }
    // The frame size before the first frame (scale 1), for sizing the
    // framebuffer object at set-up.
    void SetFrameSize(int32_t width, int32_t height);

    // Makes the context current, deletes the queued textures, sizes the
    // framebuffer object (and tells the repaint mode), and sets viewport,
    // scissor and a projection of width x height logical units at the scale.
    // Without a framebuffer object the window is cleared to black.
    bool BeginPaint(int32_t width, int32_t height, double scaleX, double scaleY);
    // Draws the framebuffer object over the window, presents the frame and
    // makes no context current.
    void EndPaint();
    // Binds the framebuffer object and makes its texture for the frame size
    // when that changed (the exact size when textures of any size are
    // allowed, else powers of two of at least 64). 0: no framebuffer object
    // in use; 1: unchanged; 2: the texture was made anew (cleared to black).
    int32_t SetupFramebuffer();
    // Deletes the textures queued by any thread (the context is current).
    static void DeletePendingTextures();
    // Any thread: the texture is deleted at the next frame of any window.
    static void QueueTextureDeletion(uint32_t texture);
    static int32_t PendingTextureCount();
    // The window's current picture (the framebuffer object's, else the
    // drawable's), frame size, into the bitmap.
    bool GetScreenShot(KBitmap& out);
    // Releases the shared contexts and the queued textures; every window's
    // context must be gone.
    static void ShutdownGlobal();

    // ---- KDrawer (logical units). The style operations go to the inner
    // drawer when one is set. Only fills are drawn so far; the other
    // primitives are declared with the interface and draw nothing yet.
    int32_t GetWidth() const override { return width_; }
    int32_t GetHeight() const override { return height_; }
    KAlphaMask* GetStyleIcon(int32_t index) override { return inner ? inner->GetStyleIcon(index) : nullptr; }
    KBitmap* GetStyleBitmap(int32_t index) override { return inner ? inner->GetStyleBitmap(index) : nullptr; }
    KFont* GetStyleFont(int32_t index) override { return inner ? inner->GetStyleFont(index) : nullptr; }
    KColor GetStyleColor(int32_t index) override { return inner ? inner->GetStyleColor(index) : KColor(0); }
    KColor AdjustColorForBackground(KColor colour) override {
        return inner ? inner->AdjustColorForBackground(colour) : colour;
    }
    int32_t GetStyleMetric(int32_t index) override { return inner ? inner->GetStyleMetric(index) : 0; }
    int32_t StyleUnitsToPixelsX(int32_t units) override { return inner ? inner->StyleUnitsToPixelsX(units) : units; }
    int32_t StyleUnitsToPixelsY(int32_t units) override { return inner ? inner->StyleUnitsToPixelsY(units) : units; }
    uint8_t GetPaintState() const override { return inner ? inner->GetPaintState() : paintState_; }
    void SetPaintState(uint8_t state) override {
        if (inner)
            inner->SetPaintState(state);
        else
            paintState_ = state;
    }
    void SetClipRect(const KRect& rect) override;
    KRect GetClipRect() const override { return clip_; }
    void PatBlt(const KRect&, KBitmap*, const KRect&, uint8_t, KDrawMode) override {}
    void BitBlt(KRect&, KBitmap*, KPoint, uint8_t, KDrawMode) override {}
    void AlphaMask(KRect&, KAlphaMask*, KPoint, const KColor&, KDrawMode) override {}
    void StretchBlt(const KRect&, KBitmap*, const KRect&, uint8_t, KDrawMode) override {}
    using KDrawer::AlphaMask;
    using KDrawer::BitBlt;
    using KDrawer::StretchBlt;
    void StretchBltH(const KRect&, KBitmap*, const KRect&, uint8_t, KDrawMode) override {}
    void StretchBltV(const KRect&, KBitmap*, const KRect&, uint8_t, KDrawMode) override {}
    void RotatedBlt(const KRect&, KBitmap*, const KRect&, float, uint8_t, KDrawMode) override {}
    void StretchBltArc(const KRect&, KBitmap*, const KRect&, double, double, uint8_t, KDrawMode) override {}
    void AlignedTextOut(KFont*, const KRect&, const KString&, uint8_t, const KColor&, KDrawMode) override {}
    void LineTo(const KPoint&, const KPen&) override {}
    void Line(const KPoint&, const KPoint&, const KPen&) override {}
    void LineToF(const KPointF&, const KPen&) override {}
    void Line(const KPointF&, const KPointF&, const KPen&) override {}
    void EndLineStrip() override {}
    void Rectangle(const KRect&, const KColor&, KDrawMode) override {}
    using KDrawer::FillRectangle;
    // Blended by the mode's factor pair (SetBlendMode).
    void FillRectangle(const KRect& rect, const KColor& colour, KDrawMode mode) override;
    void FillRectangleGradient(const KRect&, const KColor&, const KColor&, int32_t, KDrawMode) override {}
    void RoundRectangle(const KRect&, int32_t, const KColor&, KDrawMode) override {}
    void FillRoundRectangle(KRect&, int32_t, const KColor&, KDrawMode) override {}
    void Circle(KPoint, int32_t, const KColor&, KDrawMode) override {}
    void FillCircle(KPoint, int32_t, const KColor&, KDrawMode) override {}
    void FillTriangle(KPoint, KPoint, KPoint, const KColor&, KDrawMode) override {}
    void PolyLine(const KArray<KPoint>&, const KPen&, const KPoint&) override {}
    void PolyLineF(const KArray<KPointF>&, const KPen&, const KPoint&) override {}
    void FillPolygon(const KArray<KPoint>&, const KColor&, KDrawMode, const KPoint&) override {}
    void FillPolygon(const KArray<KPointF>&, const KColor&, KDrawMode, const KPoint&) override {}
    void PaintHorizontalPolyLine(const KArray<KPointF>&, const KPen&, const KPoint&) override {}
    void PaintHorizontalGraph(KArray<KPointF>&, int32_t, KColorPair&, KDrawMode, const KPoint&) override {}
    void PaintHorizontalIntervalGraph(KArray<KPointF>&, const KArray<KPointF>&, const KColor&, KDrawMode,
                                      const KPoint&) override {}
    void SetPixel(const KPoint&, const KColor&) override {}

    // The blend-factor pair of a draw mode: Modulate, Copy, Invert, Add and
    // Subtract have their own; every other mode blends by the source alpha.
    static void SetBlendMode(KDrawMode mode);

private:
    void DeleteFramebuffer();
    void ApplyClip();

    std::unique_ptr<platform::GlContext> context_;
    KString errorText_;
    std::function<void(bool)> repaintMode_;
    uint32_t framebuffer_ = 0;
    uint32_t framebufferTexture_ = 0;
    int32_t textureWidth_ = 0;
    int32_t textureHeight_ = 0;
    int32_t width_ = 0;  // logical frame size
    int32_t height_ = 0;
    int32_t deviceWidth_ = 0;
    int32_t deviceHeight_ = 0;
    double scaleX_ = 1.0;
    double scaleY_ = 1.0;
    KRect clip_ = KRect::Empty();
    bool inFrame_ = false;
    uint8_t paintState_ = 0;
};
