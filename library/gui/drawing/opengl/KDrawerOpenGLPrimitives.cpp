// The GL drawer's textured, line, rectangle and pixel operations. Each runs
// in a guard; one that draws geometry of its own brings the scissor box up to
// date, sets its colour, then its blend factors.
#include "core/errors/KGuard.h"
#include "gui/drawing/bitmaps/KBitmap.h"
#include "gui/drawing/fonts/KFont.h"
#include "gui/drawing/fonts/KTextLayout.h"
#include "gui/drawing/masks/KAlphaMask.h"
#include "gui/drawing/opengl/GlColour.h"
#include "gui/drawing/opengl/KDrawerOpenGL.h"
#include "gui/drawing/opengl/KOpenGLTexture.h"

#include <algorithm>
#include <cmath>
#include <functional>

using platform::Gl;

namespace {

void White(uint8_t alpha) { Gl().Color4ub(255, 255, 255, alpha); }

KRect Normalised(const KRect& r) {
    return KRect{std::min(r.left, r.right), std::min(r.top, r.bottom), std::max(r.left, r.right),
                 std::max(r.top, r.bottom)};
}

}  // namespace

void KDrawerOpenGL::Frame(const KColor& colour, KDrawMode mode) {
    ApplyPendingClip();
    SetGlColour(colour);
    SetBlendMode(mode);
}

void KDrawerOpenGL::PaintGLTexture(const KRect& dest, const KRect& source, KOpenGLTexture* texture, bool repeat,
                                   KDrawMode mode) {
    // An integer rectangle covers its pixels whole; larger compares pixels.
    const bool larger = dest.Width() > source.Width() && dest.Height() > source.Height();
    PaintTexturedQuad(KRectF{dest.left - 0.5, dest.top - 0.5, dest.right + 0.5, dest.bottom + 0.5}, larger, source,
                      texture, repeat, mode);
}

void KDrawerOpenGL::PaintGLTexture(const KRectF& dest, const KRect& source, KOpenGLTexture* texture, bool repeat,
                                   KDrawMode mode) {
    const bool larger = dest.right - dest.left > source.Width() && dest.bottom - dest.top > source.Height();
    PaintTexturedQuad(KRectF{dest.left - 0.5, dest.top - 0.5, dest.right + 0.5, dest.bottom + 0.5}, larger, source,
                      texture, repeat, mode);
}

void KDrawerOpenGL::PaintTexturedQuad(const KRectF& quad, bool larger, const KRect& source, KOpenGLTexture* texture,
                                      bool repeat, KDrawMode mode) {
    KGuardedVoid("KDrawerOpenGL::PaintGLTexture", [&] {
        if (!texture) return;
        ApplyPendingClip();
        SetBlendMode(mode);
        texture->Bind((texture->Flags() & KOpenGLTexture::kEnlargeNearest) && larger, repeat);
        const platform::GlFunctions& gl = Gl();
        const double ku = texture->ScaleX() / texture->ImageSize().width;
        const double kv = texture->ScaleY() / texture->ImageSize().height;
        const auto u0 = static_cast<float>(source.left * ku), u1 = static_cast<float>((source.right + 1) * ku);
        const auto v0 = static_cast<float>(source.top * kv), v1 = static_cast<float>((source.bottom + 1) * kv);
        const auto l = static_cast<float>(quad.left), t = static_cast<float>(quad.top);
        const auto r = static_cast<float>(quad.right), b = static_cast<float>(quad.bottom);
        gl.Begin(GL_QUADS);
        gl.TexCoord2f(u0, v0);
        gl.Vertex2f(l, t);
        gl.TexCoord2f(u1, v0);
        gl.Vertex2f(r, t);
        gl.TexCoord2f(u1, v1);
        gl.Vertex2f(r, b);
        gl.TexCoord2f(u0, v1);
        gl.Vertex2f(l, b);
        gl.End();
        gl.BindTexture(GL_TEXTURE_2D, 0);
    });
}

KOpenGLTexture* KDrawerOpenGL::BitmapTexture(KBitmap* bitmap, KRect& source, uint8_t alpha, bool repeat) {
    White(alpha);
    return KOpenGLTexture::Get(bitmap, source, repeat);
}

void KDrawerOpenGL::PatBlt(const KRect& dest, KBitmap* pattern, const KRect& patternRect, uint8_t alpha,
                           KDrawMode mode) {
    KGuardedVoid("KDrawerOpenGL::PatBlt", [&] {
        if (!inFrame_ || dest.IsEmpty()) return;
        White(alpha);
        KRect source = patternRect;
        KOpenGLTexture* texture = KOpenGLTexture::Get(pattern, source, true);
        PaintGLTexture(dest, KRect{0, 0, dest.right - dest.left, dest.bottom - dest.top}, texture, true, mode);
    });
}

void KDrawerOpenGL::BitBlt(KRect& dest, KBitmap* source, KPoint sourcePosition, uint8_t alpha, KDrawMode mode) {
    KGuardedVoid("KDrawerOpenGL::BitBlt", [&] {
        if (!inFrame_ || !source) return;
        dest.right = std::min(dest.right, dest.left + source->Width() - sourcePosition.x - 1);
        dest.bottom = std::min(dest.bottom, dest.top + source->Height() - sourcePosition.y - 1);
        if (dest.IsEmpty()) return;
        KRect rect{sourcePosition.x, sourcePosition.y, sourcePosition.x + dest.right - dest.left,
                   sourcePosition.y + dest.bottom - dest.top};
        White(alpha);
        KOpenGLTexture* texture = KOpenGLTexture::Get(source, rect, false);
        PaintGLTexture(dest, rect, texture, false, mode);
    });
}

void KDrawerOpenGL::AlphaMask(KRect& dest, KAlphaMask* mask, KPoint maskPosition, const KColor& colour,
                              KDrawMode mode) {
    KGuardedVoid("KDrawerOpenGL::AlphaMask", [&] {
        if (!inFrame_ || !mask) return;
        dest.right = std::min(dest.right, dest.left + mask->Width() - maskPosition.x - 1);
        dest.bottom = std::min(dest.bottom, dest.top + mask->Height() - maskPosition.y - 1);
        if (dest.IsEmpty()) return;
        if (std::min(dest.right, clip_.right) < std::max(dest.left, clip_.left) ||
            std::min(dest.bottom, clip_.bottom) < std::max(dest.top, clip_.top))
            return;
        const KRect rect{maskPosition.x, maskPosition.y, maskPosition.x + dest.right - dest.left,
                         maskPosition.y + dest.bottom - dest.top};
        SetGlColour(colour);
        PaintGLTexture(dest, rect, KOpenGLTexture::Get(mask), false, mode);
    });
}

void KDrawerOpenGL::StretchBlt(const KRect& dest, KBitmap* source, const KRect& sourceRect, uint8_t alpha,
                               KDrawMode mode) {
    KGuardedVoid("KDrawerOpenGL::StretchBlt", [&] {
        if (!inFrame_ || dest.IsEmpty()) return;
        KRect rect = sourceRect;
        PaintGLTexture(dest, rect, BitmapTexture(source, rect, alpha, false), false, mode);
    });
}

void KDrawerOpenGL::StretchBlt(const KRectF& dest, KBitmap* source, const KRect& sourceRect, uint8_t alpha,
                               KDrawMode mode) {
    KGuardedVoid("KDrawerOpenGL::StretchBlt", [&] {
        if (!inFrame_) return;
        KRect rect = sourceRect;
        PaintGLTexture(dest, rect, BitmapTexture(source, rect, alpha, false), false, mode);
    });
}

void KDrawerOpenGL::StretchBltH(const KRect& dest, KBitmap* source, const KRect& sourceRect, uint8_t alpha,
                                KDrawMode mode) {
    KGuardedVoid("KDrawerOpenGL::StretchBltH", [&] {
        if (!inFrame_ || dest.IsEmpty()) return;
        KRect rect = sourceRect;
        PaintGLTexture(dest, KRect{0, 0, sourceRect.right - sourceRect.left, dest.bottom - dest.top},
                       BitmapTexture(source, rect, alpha, true), true, mode);
    });
}

void KDrawerOpenGL::StretchBltV(const KRect& dest, KBitmap* source, const KRect& sourceRect, uint8_t alpha,
                                KDrawMode mode) {
    KGuardedVoid("KDrawerOpenGL::StretchBltV", [&] {
        if (!inFrame_ || dest.IsEmpty()) return;
        KRect rect = sourceRect;
        PaintGLTexture(dest, KRect{0, 0, dest.right - dest.left, sourceRect.bottom - sourceRect.top},
                       BitmapTexture(source, rect, alpha, true), true, mode);
    });
}

void KDrawerOpenGL::RotatedBlt(const KRect& dest, KBitmap* source, const KRect& sourceRect, float angle, uint8_t alpha,
                               KDrawMode mode) {
    KGuardedVoid("KDrawerOpenGL::RotatedBlt", [&] {
        if (!inFrame_) return;
        KRect rect = sourceRect;
        KOpenGLTexture* texture = BitmapTexture(source, rect, alpha, false);
        if (!texture) return;
        ApplyPendingClip();
        SetBlendMode(mode);
        const bool nearest = (texture->Flags() & KOpenGLTexture::kEnlargeNearest) && dest.Width() > rect.Width() &&
                             dest.Height() > rect.Height();
        texture->Bind(nearest, false);
        const double s = std::sin(static_cast<double>(angle)), c = std::cos(static_cast<double>(angle));
        const double cx = (dest.left + dest.right) / 2.0, cy = (dest.top + dest.bottom) / 2.0;
        const double hw = static_cast<double>(dest.Width()) / 2.0, hh = static_cast<double>(dest.Height()) / 2.0;
        const double ku = texture->ScaleX() / texture->ImageSize().width;
        const double kv = texture->ScaleY() / texture->ImageSize().height;
        const auto u0 = static_cast<float>(rect.left * ku), u1 = static_cast<float>((rect.right + 1) * ku);
        const auto v0 = static_cast<float>(rect.top * kv), v1 = static_cast<float>((rect.bottom + 1) * kv);
        const platform::GlFunctions& gl = Gl();
        auto vertex = [&](double x, double y) { gl.Vertex2f(static_cast<float>(x), static_cast<float>(y)); };
        gl.Begin(GL_QUADS);
        gl.TexCoord2f(u0, v0);
        vertex(cx - hh * s - hw * c, cy - hh * c + hw * s);
        gl.TexCoord2f(u1, v0);
        vertex(cx - hh * s + hw * c, cy - hh * c - hw * s);
        gl.TexCoord2f(u1, v1);
        vertex(cx + hh * s + hw * c, cy + hh * c - hw * s);
        gl.TexCoord2f(u0, v1);
        vertex(cx + hh * s - hw * c, cy + hh * c + hw * s);
        gl.End();
        gl.BindTexture(GL_TEXTURE_2D, 0);
    });
}

void KDrawerOpenGL::StretchBltArc(const KRect& dest, KBitmap* source, const KRect& sourceRect, double angleFrom,
                                  double angleTo, uint8_t alpha, KDrawMode mode) {
    KGuardedVoid("KDrawerOpenGL::StretchBltArc", [&] {
        if (!inFrame_) return;
        KRect rect = sourceRect;
        KOpenGLTexture* texture = BitmapTexture(source, rect, alpha, false);
        if (!texture) return;
        ApplyPendingClip();
        SetBlendMode(mode);
        const double lo = std::min(angleFrom, angleTo), hi = std::max(angleFrom, angleTo);
        if (std::fabs(hi - lo) < 1e-10) return;
        const double ku = texture->ScaleX() / texture->ImageSize().width;
        const double kv = texture->ScaleY() / texture->ImageSize().height;
        const double F = rect.left * ku, E = (rect.right + 1) * ku, D = rect.top * kv, C = (rect.bottom + 1) * kv;
        const double left = dest.left, right = dest.right, top = dest.top, bottom = dest.bottom;
        struct Rim {
            double sin, cos;
            int32_t octant;
        };
        auto rim = [](double angle) {
            double s = std::sin(angle), c = std::cos(angle);
            if (std::fabs(std::fabs(s) - std::fabs(c)) < 1e-8) {
                s = s > 0 ? 1.0 : (s < 0 ? -1.0 : 0.0);
                c = c > 0 ? 1.0 : (c < 0 ? -1.0 : 0.0);
            } else if (std::fabs(s) >= std::fabs(c)) {
                c /= std::max(std::fabs(s), 1e-10);
                s = s > 0 ? 1.0 : -1.0;
            } else {
                s /= std::max(std::fabs(c), 1e-10);
                c = c > 0 ? 1.0 : -1.0;
            }
            const auto k = static_cast<int32_t>(std::floor(angle * 4.0 / 3.14159265358979323846));
            return Rim{s, c, std::clamp(k, 0, 7)};
        };
        const platform::GlFunctions& gl = Gl();
        auto emit = [&](double u, double v, double x, double y) {
            gl.TexCoord2f(static_cast<float>(u), static_cast<float>(v));
            gl.Vertex2f(static_cast<float>(x), static_cast<float>(y));
        };
        auto emitRim = [&](const Rim& r) {
            const double fx = 0.5 - r.sin / 2.0, fy = 0.5 + r.cos / 2.0;
            switch (r.octant) {
            case 0:
            case 7: emit(F + fx * (E - F), C, left + fx * (right - left) + 0.5, bottom + 0.5); break;
            case 1:
            case 2: emit(F, D + fy * (C - D), left - 0.5, top + fy * (bottom - top) + 0.5); break;
            case 3:
            case 4: emit(F + fx * (E - F), D, left + fx * (right - left) - 0.5, top - 0.5); break;
            default: emit(E, D + fy * (C - D), right + 0.5, top + fy * (bottom - top) - 0.5); break;
            }
        };
        static constexpr double kX[8] = {0, 0, 0, 0.5, 1, 1, 1, 0.5};
        static constexpr double kY[8] = {1, 0.5, 0, 0, 0, 0.5, 1, 1};
        static constexpr double kDx[8] = {-0.5, -0.5, -0.5, 0, 0.5, 0.5, 0.5, 0};
        static constexpr double kDy[8] = {0.5, 0, -0.5, -0.5, -0.5, 0, 0.5, 0.5};
        const bool nearest = (texture->Flags() & KOpenGLTexture::kEnlargeNearest) && dest.Width() > rect.Width() &&
                             dest.Height() > rect.Height();
        texture->Bind(nearest, false);
        const Rim from = rim(lo), to = rim(hi);
        gl.Begin(GL_TRIANGLE_FAN);
        emit((E - F) / 2 + F, (C - D) / 2 + D, (right - left) / 2 + left, (bottom - top) / 2 + top);
        emitRim(from);
        for (int32_t i = from.octant; i < to.octant; ++i)
            emit(F + kX[i] * (E - F), D + kY[i] * (C - D), left + kX[i] * (right - left) + kDx[i],
                 top + kY[i] * (bottom - top) + kDy[i]);
        emitRim(to);
        gl.End();
        gl.BindTexture(GL_TEXTURE_2D, 0);
    });
}

void KDrawerOpenGL::AlignedTextOut(KFont* font, const KRect& rect, const KString& text, uint8_t flags,
                                   const KColor& colour, KDrawMode mode) {
    KGuardedVoid("KDrawerOpenGL::AlignedTextOut", [&] {
        if (!inFrame_ || font == nullptr || !font->HasFace()) return;
        KStringGlyphSource source(text, font);
        KTextLayout layout(rect, &source, flags);
        KTextLayoutItem item;
        while (layout.NextGlyph(item)) {
            if (item.mask == nullptr) continue;
            KRect dest{item.maskX, item.maskY, item.maskX + item.mask->Width() - 1,
                       item.maskY + item.mask->Height() - 1};
            AlphaMask(dest, item.mask, KPoint{0, 0}, colour, mode);
        }
    });
}

void KDrawerOpenGL::Segment(const KPen& pen, const std::function<void()>& vertices) {
    Frame(pen.colour, pen.mode);
    const platform::GlFunctions& gl = Gl();
    gl.LineWidth(static_cast<float>(pen.width));
    gl.Begin(GL_LINES);
    vertices();
    gl.End();
}

void KDrawerOpenGL::StripVertex(const KPen& pen, const std::function<void()>& vertex) {
    if (lineStripCount_ == 0) {
        Frame(pen.colour, pen.mode);
        Gl().LineWidth(static_cast<float>(pen.width));
        Gl().Begin(GL_LINE_STRIP);
    } else {
        // Within a strip only the colour follows the pen.
        SetGlColour(pen.colour);
    }
    vertex();
    ++lineStripCount_;
}

void KDrawerOpenGL::Line(const KPoint& from, const KPoint& to, const KPen& pen) {
    KGuardedVoid("KDrawerOpenGL::Line", [&] {
        if (!inFrame_) return;
        Segment(pen, [&] {
            Gl().Vertex2i(from.x, from.y);
            Gl().Vertex2i(to.x, to.y);
        });
    });
}

void KDrawerOpenGL::Line(const KPoint2D& from, const KPoint2D& to, const KPen& pen) {
    KGuardedVoid("KDrawerOpenGL::Line", [&] {
        if (!inFrame_) return;
        Segment(pen, [&] {
            Gl().Vertex2f(static_cast<float>(from.x), static_cast<float>(from.y));
            Gl().Vertex2f(static_cast<float>(to.x), static_cast<float>(to.y));
        });
    });
}

void KDrawerOpenGL::LineTo(const KPoint& point, const KPen& pen) {
    KGuardedVoid("KDrawerOpenGL::LineTo", [&] {
        if (inFrame_) StripVertex(pen, [&] { Gl().Vertex2i(point.x, point.y); });
    });
}

void KDrawerOpenGL::LineToF(const KPoint2D& point, const KPen& pen) {
    KGuardedVoid("KDrawerOpenGL::LineToF", [&] {
        if (inFrame_)
            StripVertex(pen, [&] { Gl().Vertex2f(static_cast<float>(point.x), static_cast<float>(point.y)); });
    });
}

void KDrawerOpenGL::EndLineStrip() {
    KGuardedVoid("KDrawerOpenGL::EndLineStrip", [&] {
        if (lineStripCount_ == 0) return;
        lineStripCount_ = 0;
        Gl().End();
    });
}

void KDrawerOpenGL::Rectangle(KRect& rect, const KColor& colour, KDrawMode mode) {
    rect = Normalised(rect);
    KGuardedVoid("KDrawerOpenGL::Rectangle", [&] {
        if (!inFrame_) return;
        Frame(colour, mode);
        const KRect r = rect;
        const platform::GlFunctions& gl = Gl();
        gl.LineWidth(1.0f);
        gl.Begin(GL_LINE_LOOP);
        gl.Vertex2i(r.left, r.top);
        gl.Vertex2i(r.right, r.top);
        gl.Vertex2i(r.right, r.bottom);
        gl.Vertex2i(r.left, r.bottom);
        gl.End();
    });
}

void KDrawerOpenGL::FillRectangle(const KRect& rect, const KColor& colour, KDrawMode mode) {
    KGuardedVoid("KDrawerOpenGL::FillRectangle", [&] {
        if (!inFrame_) return;
        Frame(colour, mode);
        const KRect r = Normalised(rect);
        const auto l = static_cast<float>(r.left - 0.5), t = static_cast<float>(r.top - 0.5);
        const auto rr = static_cast<float>(r.right + 0.5), b = static_cast<float>(r.bottom + 0.5);
        const platform::GlFunctions& gl = Gl();
        gl.Begin(GL_QUADS);
        gl.Vertex2f(l, t);
        gl.Vertex2f(rr, t);
        gl.Vertex2f(rr, b);
        gl.Vertex2f(l, b);
        gl.End();
    });
}

void KDrawerOpenGL::FillRectangleGradient(const KRect& rect, const KColor& from, const KColor& to, int32_t direction,
                                          KDrawMode mode) {
    KGuardedVoid("KDrawerOpenGL::FillRectangleGradient", [&] {
        if (!inFrame_ || rect.IsEmpty()) return;
        ApplyPendingClip();
        SetBlendMode(mode);
        const auto l = static_cast<float>(rect.left - 0.5), t = static_cast<float>(rect.top - 0.5);
        const auto r = static_cast<float>(rect.right + 0.5), b = static_cast<float>(rect.bottom + 0.5);
        const bool across = direction == 1;
        const platform::GlFunctions& gl = Gl();
        gl.ShadeModel(GL_SMOOTH);
        gl.Begin(GL_QUADS);
        SetGlColour(from);
        gl.Vertex2f(l, t);
        SetGlColour(across ? to : from);
        gl.Vertex2f(r, t);
        SetGlColour(to);
        gl.Vertex2f(r, b);
        SetGlColour(across ? from : to);
        gl.Vertex2f(l, b);
        gl.End();
    });
}

void KDrawerOpenGL::SetPixel(const KPoint& point, const KColor& colour) {
    KGuardedVoid("KDrawerOpenGL::SetPixel", [&] {
        if (!inFrame_) return;
        ApplyPendingClip();
        SetGlColour(colour);
        const platform::GlFunctions& gl = Gl();
        gl.BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        gl.Begin(GL_POINTS);
        gl.Vertex2i(point.x, point.y);
        gl.End();
    });
}
