#pragma once
// KDrawerOpenGL: the drawer that paints a window through OpenGL (fixed
// function pipeline, compatibility profile). A window record embeds one,
// constructed empty; CreateContext gives it a context for the window that
// shares objects with the process-wide shared context. A frame runs between
// BeginPaint and EndPaint. With a framebuffer object the frame paints into it
// and EndPaint draws it over the window, so partial repaints build on the
// previous picture; without one every frame repaints the whole window.
//
// Every GL call goes through the function table (platform::Gl()), so a
// recorder sees each one. Everything runs on the GUI thread except
// QueueTextureDeletion and the destruction of textures.
#include "core/text/strings/KString.h"
#include "gui/drawing/KDrawer.h"
#include "gui/drawing/masks/KAlphaMask.h"
#include "platform/gl/GlContext.h"
#include "platform/gl/GlFunctions.h"

#include <array>
#include <vector>

#include <cstdint>
#include <functional>
#include <memory>

class KBitmap;
class KOpenGLTexture;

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
    // The framebuffer object and its texture deleted while the window's
    // context is current (they live in the shared object lists), then no
    // context current, the window's context deleted, the window forgotten.
    void ReleaseContext();
    bool HasContext() const { return context_ != nullptr; }
    platform::GlContext* GetContext() const { return context_.get(); }
    const KString& GetErrorText() const { return errorText_; }

    // Told the repaint mode at the start of every frame: true for the whole
    // window (no usable framebuffer object), false for partial repaints.
    void SetRepaintModeHandler(std::function<void(bool wholeWindow)> handler) { repaintMode_ = std::move(handler); }
    // Asked at the end of every frame for the colour laid over the whole
    // window (an inactive window, or one with a dialog open over it); an
    // alpha of 0 lays nothing over it.
    void SetWindowShadeHandler(std::function<KColor()> handler) { windowShade_ = std::move(handler); }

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
    // Draws the framebuffer object over the window, lays the window shade
    // over it, presents the frame and makes no context current.
    void EndPaint();
    // The framebuffer texture's size (0 x 0 before it is made).
    KSize GetFramebufferTextureSize() const { return KSize{textureWidth_, textureHeight_}; }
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
    // The window's picture at the device size, row 0 at the top, every alpha
    // 255: outside a frame the framebuffer object's, else what the window
    // shows; inside a frame the bitmap is filled when the frame ends, before
    // it is presented (it must live until then).
    // The next frame's picture, read into out when the frame ends, before
    // it is presented; ScreenShotPending tells whether no frame took it yet.
    void RequestScreenShot(KBitmap* out) { wantScreenShot_ = out; }
    bool ScreenShotPending() const { return wantScreenShot_ != nullptr; }
    // Whether the last frame's picture is kept in a framebuffer object.
    bool KeepsPicture() const { return framebuffer_ != 0 && textureWidth_ > 0; }
    bool GetScreenShot(KBitmap& out);
    // Releases the shared contexts and the queued textures; every window's
    // context must be gone.
    static void ShutdownGlobal();

    // ---- KDrawer (logical units). The style operations go to the inner
    // drawer when one is set.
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
    // Stores the rectangle; the scissor box follows at the next drawing
    // operation.
    void SetClipRect(const KRect& rect) override;
    KRect GetClipRect() const override { return clip_; }
    bool IsClipChanged() const { return clipChanged_; }
    void PatBlt(const KRect& dest, KBitmap* pattern, const KRect& patternRect, uint8_t alpha, KDrawMode mode) override;
    void BitBlt(KRect& dest, KBitmap* source, KPoint sourcePosition, uint8_t alpha, KDrawMode mode) override;
    void AlphaMask(KRect& dest, KAlphaMask* mask, KPoint maskPosition, const KColor& colour, KDrawMode mode) override;
    void StretchBlt(const KRect& dest, KBitmap* source, const KRect& sourceRect, uint8_t alpha,
                    KDrawMode mode) override;
    void StretchBlt(const KRectF& dest, KBitmap* source, const KRect& sourceRect, uint8_t alpha,
                    KDrawMode mode) override;
    using KDrawer::AlphaMask;
    using KDrawer::BitBlt;
    void StretchBltH(const KRect& dest, KBitmap* source, const KRect& sourceRect, uint8_t alpha,
                     KDrawMode mode) override;
    void StretchBltV(const KRect& dest, KBitmap* source, const KRect& sourceRect, uint8_t alpha,
                     KDrawMode mode) override;
    void RotatedBlt(const KRect& dest, KBitmap* source, const KRect& sourceRect, float angle, uint8_t alpha,
                    KDrawMode mode) override;
    void StretchBltArc(const KRect& dest, KBitmap* source, const KRect& sourceRect, double angleFrom, double angleTo,
                       uint8_t alpha, KDrawMode mode) override;
    void AlignedTextOut(KFont* font, const KRect& rect, const KString& text, uint8_t flags, const KColor& colour,
                        KDrawMode mode) override;
    void LineTo(const KPoint& point, const KPen& pen) override;
    void Line(const KPoint& from, const KPoint& to, const KPen& pen) override;
    void LineToF(const KPoint2D& point, const KPen& pen) override;
    void Line(const KPoint2D& from, const KPoint2D& to, const KPen& pen) override;
    void EndLineStrip() override;
    void Rectangle(KRect& rect, const KColor& colour, KDrawMode mode) override;
    using KDrawer::FillRectangle;
    void FillRectangle(const KRect& rect, const KColor& colour, KDrawMode mode) override;
    void FillRectangleGradient(const KRect& rect, const KColor& from, const KColor& to, int32_t direction,
                               KDrawMode mode) override;
    void RoundRectangle(const KRect& rect, int32_t radius, const KColor& colour, KDrawMode mode) override;
    void FillRoundRectangle(KRect& rect, int32_t radius, const KColor& colour, KDrawMode mode) override;
    void Circle(KPoint centre, int32_t radius, const KColor& colour, KDrawMode mode) override;
    void FillCircle(KPoint centre, int32_t radius, const KColor& colour, KDrawMode mode) override;
    void FillTriangle(KPoint a, KPoint b, KPoint c, const KColor& colour, KDrawMode mode) override;
    // Two points draw a line; fewer draw nothing.
    void PolyLine(const KArray<KPoint>& points, const KPen& pen, const KPoint& origin) override;
    void PolyLineF(const KArray<KPoint2D>& points, const KPen& pen, const KPoint& origin) override;
    // Three points draw a triangle; fewer draw nothing.
    void FillPolygon(const KArray<KPoint>& points, const KColor& colour, KDrawMode mode, const KPoint& origin) override;
    void FillPolygon(const KArray<KPoint2D>& points, const KColor& colour, KDrawMode mode,
                     const KPoint& origin) override;
    void PaintHorizontalPolyLine(const KArray<KPoint2D>& points, const KPen& pen, const KPoint& origin) override;
    void PaintHorizontalGraph(KArray<KPoint2D>& points, int32_t baseline, KColorSource& colours, KDrawMode mode,
                              const KPoint& origin) override;
    // The band over the points both arrays have.
    void PaintHorizontalIntervalGraph(KArray<KPoint2D>& upper, const KArray<KPoint2D>& lower, const KColor& colour,
                                      KDrawMode mode, const KPoint& origin) override;
    void SetPixel(const KPoint& point, const KColor& colour) override;

    // The blend-factor pair of a draw mode: Modulate, Copy, Invert, Add and
    // Subtract have their own; every other mode blends by the source alpha.
    static void SetBlendMode(KDrawMode mode);

    // The quarter-circle tables: n angles strictly inside a quarter turn,
    // X = rho sin, Y = rho cos, or with the complement the distances from the
    // corner of the quarter's square (rho - rho cos, rho - rho sin).
    void BuildQuarterCircle(double rho, int32_t count, bool complement);
    // Per-point normals of a line through the points (the bisector at inner
    // points), scaled by sigma.
    void ComputeLineNormals(const KPoint2D* points, int32_t count, double sigma);
    const std::vector<double>& CornerX() const { return cornerX_; }
    const std::vector<double>& CornerY() const { return cornerY_; }
    const std::vector<KPoint2D>& Normals() const { return normals_; }

private:
    void DeleteFramebuffer();
    // Brings the scissor box up to the clip when it changed.
    void ApplyPendingClip();
    // The common frame of a shape: clip, colour, blend factors.
    void Frame(const KColor& colour, KDrawMode mode);
    void PaintGLTexture(const KRect& dest, const KRect& source, KOpenGLTexture* texture, bool repeat, KDrawMode mode);
    void PaintGLTexture(const KRectF& dest, const KRect& source, KOpenGLTexture* texture, bool repeat, KDrawMode mode);
    // The quad's corners as given; larger: the draw enlarges both ways.
    void PaintTexturedQuad(const KRectF& quad, bool larger, const KRect& source, KOpenGLTexture* texture, bool repeat,
                           KDrawMode mode);
    // The colour (255, 255, 255, alpha) and the bitmap's texture for source.
    static KOpenGLTexture* BitmapTexture(KBitmap* bitmap, KRect& source, uint8_t alpha, bool repeat);
    // One GL_LINES segment with the pen; the vertex of an open line strip.
    void Segment(const KPen& pen, const std::function<void()>& vertices);
    void StripVertex(const KPen& pen, const std::function<void()>& vertex);
    // One ring of a circle from the quarter-circle tables: 4 r + 4 points
    // from the top clockwise, every stride-th point of the vertex array from
    // first on, the tables scaled by s.
    void CircleRing(size_t first, size_t stride, double x, double y, double rho, double s, int32_t r);
    // Draws count points of the vertex array (with the colour array).
    void DrawVertices(GLenum primitive, int32_t first, int32_t count, bool withColours);
    // The scratch arrays hold at least that many points; they only grow.
    void Reserve(size_t points);
    void SetVertex(size_t i, double x, double y) {
        vertices_[2 * i] = static_cast<float>(x);
        vertices_[2 * i + 1] = static_cast<float>(y);
    }
    void ReadPixelsInto(KBitmap& out);
    // The software-rounded side of a framebuffer texture without textures of
    // any size: a power of two of at least 64.
    static int32_t FramebufferTextureSide(int32_t size);
    KBitmap* wantScreenShot_ = nullptr;

    std::unique_ptr<platform::GlContext> context_;
    KString errorText_;
    std::function<void(bool)> repaintMode_;
    std::function<KColor()> windowShade_;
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
    bool scaled_ = false;
    KRect clip_ = KRect::Empty();
    bool clipChanged_ = false;
    int32_t lineStripCount_ = 0;
    bool inFrame_ = false;
    uint8_t paintState_ = 0;
    std::vector<double> cornerX_;
    std::vector<double> cornerY_;
    std::vector<KPoint2D> normals_;
    std::vector<KPoint2D> segmentNormals_;
    std::vector<double> spanTop_;  // the graph line's vertical spans
    std::vector<double> spanBottom_;
    std::vector<float> vertices_;    // x, y pairs
    std::vector<uint32_t> colours_;  // bytes R, G, B, A
    std::array<KAlphaMask, 64> cornerMasks_;
    std::array<KAlphaMask, 64> circleMasks_;
};
