// The GL drawer's curved and tessellated shapes: rounded rectangles, circles,
// triangles, poly-lines, polygons and graphs. Small rounded corners and discs
// come from coverage masks the drawer renders once per radius; larger ones
// are tessellated with a one-pixel fringe fading to alpha 0.
#include "core/errors/KGuard.h"
#include "gui/drawing/opengl/GlColour.h"
#include "gui/drawing/opengl/KCoverageShapes.h"
#include "gui/drawing/opengl/KDrawerOpenGL.h"

#include <algorithm>
#include <cmath>
#include <numbers>

using platform::Gl;

namespace {

constexpr int32_t kMaskedRadius = 64;

// Colour-array entry: bytes R, G, B, A in memory.
uint32_t Rgba(const KColor& c, uint8_t alpha) {
    return uint32_t{c.Red()} | (uint32_t{c.Green()} << 8) | (uint32_t{c.Blue()} << 16) | (uint32_t{alpha} << 24);
}

KPoint2D Unit(double x, double y) {
    const double length = std::sqrt(std::max(x * x + y * y, 1e-10));
    return KPoint2D{x / length, y / length};
}

}  // namespace

void KDrawerOpenGL::Reserve(size_t points) {
    if (vertices_.size() < 2 * points) {
        size_t capacity = 16;
        while (capacity < points) capacity *= 2;
        vertices_.resize(2 * capacity);
        colours_.resize(capacity);
    }
}

void KDrawerOpenGL::DrawVertices(GLenum primitive, int32_t first, int32_t count, bool withColours) {
    const platform::GlFunctions& gl = Gl();
    gl.VertexPointer(2, GL_FLOAT, 0, vertices_.data());
    if (withColours) {
        gl.EnableClientState(GL_COLOR_ARRAY);
        gl.ColorPointer(4, GL_UNSIGNED_BYTE, 0, colours_.data());
    }
    gl.DrawArrays(primitive, first, count);
    if (withColours) gl.DisableClientState(GL_COLOR_ARRAY);
}

void KDrawerOpenGL::BuildQuarterCircle(double rho, int32_t count, bool complement) {
    const auto n = static_cast<size_t>(std::max(0, count));
    if (cornerX_.size() < n) {
        cornerX_.resize(n);
        cornerY_.resize(n);
    }
    for (size_t i = 0; i < n; ++i) {
        const double theta = static_cast<double>(i + 1) * (std::numbers::pi / 2) / static_cast<double>(n + 1);
        const double s = rho * std::sin(theta), c = rho * std::cos(theta);
        cornerX_[i] = complement ? rho - c : s;
        cornerY_[i] = complement ? rho - s : c;
    }
}

void KDrawerOpenGL::ComputeLineNormals(const KPoint2D* points, int32_t count, double sigma) {
    const auto n = static_cast<size_t>(std::max(0, count));
    if (normals_.size() < n) normals_.resize(n);
    if (n < 2) {
        std::fill(normals_.begin(), normals_.begin() + static_cast<std::ptrdiff_t>(n), KPoint2D{});
        return;
    }
    // Segment normals: segment i runs from point i - 1 to point i.
    std::vector<KPoint2D>& segment = segmentNormals_;
    if (segment.size() < n) segment.resize(n);
    for (size_t i = 1; i < n; ++i) {
        const KPoint2D d = Unit(points[i].x - points[i - 1].x, points[i].y - points[i - 1].y);
        segment[i] = KPoint2D{-d.y, d.x};
    }
    segment[0] = segment[1];
    normals_[0] = segment[0];
    normals_[n - 1] = segment[n - 1];
    for (size_t i = 1; i + 1 < n; ++i) {
        const double x = segment[i].x + segment[i + 1].x, y = segment[i].y + segment[i + 1].y;
        normals_[i] = std::fabs(x) + std::fabs(y) > 0.5 ? Unit(x, y) : segment[i];
    }
    if (std::fabs(sigma - 1.0) >= 1e-10)
        for (size_t i = 0; i < n; ++i) normals_[i] = KPoint2D{normals_[i].x * sigma, normals_[i].y * sigma};
}

void KDrawerOpenGL::CircleRing(size_t first, size_t stride, double x, double y, double rho, double s, int32_t r) {
    size_t j = first;
    auto put = [&](double px, double py) {
        SetVertex(j, px, py);
        j += stride;
    };
    put(x, y - rho);
    for (int32_t i = 0; i < r; ++i) put(x + cornerX_[i] * s, y - cornerY_[i] * s);
    put(x + rho, y);
    for (int32_t i = 0; i < r; ++i) put(x + cornerY_[i] * s, y + cornerX_[i] * s);
    put(x, y + rho);
    for (int32_t i = 0; i < r; ++i) put(x - cornerX_[i] * s, y + cornerY_[i] * s);
    put(x - rho, y);
    for (int32_t i = 0; i < r; ++i) put(x - cornerY_[i] * s, y - cornerX_[i] * s);
}

void KDrawerOpenGL::RoundRectangle(const KRect& rect, int32_t radius, const KColor& colour, KDrawMode mode) {
    KGuardedVoid("KDrawerOpenGL::RoundRectangle", [&] {
        if (!inFrame_) return;
        if (radius < 1) {
            KRect square = rect;
            Rectangle(square, colour, mode);
            return;
        }
        Frame(colour, mode);
        Gl().LineWidth(1.0f);
        const int32_t r = radius;
        BuildQuarterCircle(r, r, true);
        Reserve(static_cast<size_t>(4 * r + 8));
        const double l = rect.left, t = rect.top, rr = rect.right, b = rect.bottom;
        size_t k = 0;
        auto put = [&](double x, double y) { SetVertex(k++, x, y); };
        put(l + r, t);
        put(rr - r, t);
        for (int32_t i = 0; i < r; ++i) put(rr - cornerY_[i], t + cornerX_[i]);
        put(rr, t + r);
        put(rr, b - r);
        for (int32_t i = 0; i < r; ++i) put(rr - cornerX_[i], b - cornerY_[i]);
        put(rr - r, b);
        put(l + r, b);
        for (int32_t i = 0; i < r; ++i) put(l + cornerY_[i], b - cornerX_[i]);
        put(l, b - r);
        put(l, t + r);
        for (int32_t i = 0; i < r; ++i) put(l + cornerX_[i], t + cornerY_[i]);
        DrawVertices(GL_LINE_LOOP, 0, static_cast<int32_t>(k), false);
    });
}

void KDrawerOpenGL::FillRoundRectangle(KRect& rect, int32_t radius, const KColor& colour, KDrawMode mode) {
    KGuardedVoid("KDrawerOpenGL::FillRoundRectangle", [&] {
        if (!inFrame_) return;
        rect = KRect{std::min(rect.left, rect.right), std::min(rect.top, rect.bottom), std::max(rect.left, rect.right),
                     std::max(rect.top, rect.bottom)};
        const auto shortest = static_cast<int32_t>(std::min(rect.Width(), rect.Height()));
        const int32_t r = std::min(radius, (shortest - 1) / 2);
        if (r < 1) {
            FillRectangle(rect, colour, mode);
            return;
        }
        const int32_t l = rect.left, t = rect.top, rr = rect.right, b = rect.bottom;
        if (r <= kMaskedRadius) {
            KAlphaMask& mask = cornerMasks_[static_cast<size_t>(r - 1)];
            if (mask.Width() == 0 || mask.Height() == 0) {
                mask.Create(KSize{2 * r, 2 * r});
                mask.Fill(0);
                FillMaskRoundRectangle(mask, KRect{0, 0, 2 * r - 1, 2 * r - 1}, r, 255);
            }
            KRect corner{l, t, l + r - 1, t + r - 1};
            AlphaMask(corner, &mask, KPoint{0, 0}, colour, mode);
            corner = KRect{l, b - r + 1, l + r - 1, b};
            AlphaMask(corner, &mask, KPoint{0, r}, colour, mode);
            corner = KRect{rr - r + 1, t, rr, t + r - 1};
            AlphaMask(corner, &mask, KPoint{r, 0}, colour, mode);
            corner = KRect{rr - r + 1, b - r + 1, rr, b};
            AlphaMask(corner, &mask, KPoint{r, r}, colour, mode);
            FillRectangle(KRect{l + r, t, rr - r, t + r - 1}, colour, mode);
            FillRectangle(KRect{l + r, b - r + 1, rr - r, b}, colour, mode);
            FillRectangle(KRect{l, t + r, rr, b - r}, colour, mode);
            return;
        }
        Frame(colour, mode);
        BuildQuarterCircle(r, r, true);
        Reserve(static_cast<size_t>(4 * r + 4));
        const double fl = l - 0.5, ft = t - 0.5, fr = rr + 0.5, fb = b + 0.5;
        size_t k = 0;
        auto put = [&](double x, double y) { SetVertex(k++, x, y); };
        put(fl, ft + r);
        put(fl, fb - r);
        for (int32_t i = 0; i < r; ++i) {
            put(fl + cornerX_[i], ft + cornerY_[i]);
            put(fl + cornerX_[i], fb - cornerY_[i]);
        }
        for (int32_t i = 0; i < r; ++i) {
            put(fr - cornerY_[i], ft + cornerX_[i]);
            put(fr - cornerY_[i], fb - cornerX_[i]);
        }
        put(fr, ft + r);
        put(fr, fb - r);
        DrawVertices(GL_TRIANGLE_STRIP, 0, static_cast<int32_t>(k), false);
    });
}

void KDrawerOpenGL::Circle(KPoint centre, int32_t radius, const KColor& colour, KDrawMode mode) {
    KGuardedVoid("KDrawerOpenGL::Circle", [&] {
        if (!inFrame_) return;
        if (radius < 1) {
            SetPixel(centre, colour);
            return;
        }
        Frame(colour, mode);
        Gl().LineWidth(1.0f);
        const int32_t r = radius;
        BuildQuarterCircle(r, r, false);
        Reserve(static_cast<size_t>(4 * r + 4));
        CircleRing(0, 1, centre.x, centre.y, r, 1.0, r);
        DrawVertices(GL_LINE_LOOP, 0, 4 * r + 4, false);
    });
}

void KDrawerOpenGL::FillCircle(KPoint centre, int32_t radius, const KColor& colour, KDrawMode mode) {
    KGuardedVoid("KDrawerOpenGL::FillCircle", [&] {
        if (!inFrame_) return;
        const int32_t r = radius;
        if (r < 1) {
            SetPixel(centre, colour);
            return;
        }
        if (r <= kMaskedRadius) {
            KAlphaMask& mask = circleMasks_[static_cast<size_t>(r - 1)];
            if (mask.Width() == 0 || mask.Height() == 0) {
                mask.Create(KSize{2 * r + 1, 2 * r + 1});
                mask.Fill(0);
                FillMaskCircle(mask, KPoint{r, r}, r, 255);
            }
            KRect dest{centre.x - r, centre.y - r, centre.x + r, centre.y + r};
            AlphaMask(dest, &mask, KPoint{0, 0}, colour, mode);
            return;
        }
        Frame(colour, mode);
        const double inner = r - 0.5, outer = r + 0.5, scale = outer / inner;
        BuildQuarterCircle(inner, r, false);
        const size_t ring = static_cast<size_t>(4 * r + 4);
        Reserve(2 * ring + 2);
        const double x = centre.x, y = centre.y;
        CircleRing(0, 2, x, y, inner, 1.0, r);
        CircleRing(1, 2, x, y, outer, scale, r);
        for (size_t c = 0; c < 4; ++c) vertices_[4 * ring + c] = vertices_[c];
        for (size_t j = 0; j < 2 * ring + 2; ++j) colours_[j] = Rgba(colour, j % 2 == 0 ? colour.Alpha() : 0);
        const platform::GlFunctions& gl = Gl();
        // The inner ring alone: every other point of the array.
        gl.VertexPointer(2, GL_FLOAT, 4 * sizeof(float), vertices_.data());
        gl.DrawArrays(GL_POLYGON, 0, static_cast<GLsizei>(ring));
        DrawVertices(GL_TRIANGLE_STRIP, 0, static_cast<int32_t>(2 * ring + 2), true);
    });
}

void KDrawerOpenGL::FillTriangle(KPoint a, KPoint b, KPoint c, const KColor& colour, KDrawMode mode) {
    KGuardedVoid("KDrawerOpenGL::FillTriangle", [&] {
        if (!inFrame_) return;
        Frame(colour, mode);
        auto unit = [](KPoint from, KPoint to) {
            const double dx = to.x - from.x, dy = to.y - from.y;
            const double length = std::sqrt(dx * dx + dy * dy);
            return length > 0 ? KPoint2D{dx / length, dy / length} : KPoint2D{};
        };
        // Each vertex moves out by half a pixel along its two edges.
        const KPoint2D u0 = unit(c, a), u1 = unit(a, b), u2 = unit(b, c);
        const platform::GlFunctions& gl = Gl();
        auto vertex = [&](KPoint p, KPoint2D in, KPoint2D out) {
            gl.Vertex2f(static_cast<float>(p.x + 0.5 * (in.x - out.x)), static_cast<float>(p.y + 0.5 * (in.y - out.y)));
        };
        gl.Begin(GL_TRIANGLES);
        vertex(a, u0, u1);
        vertex(b, u1, u2);
        vertex(c, u2, u0);
        gl.End();
    });
}

void KDrawerOpenGL::PolyLine(const KArray<KPoint>& points, const KPen& pen, const KPoint& origin) {
    KGuardedVoid("KDrawerOpenGL::PolyLine", [&] {
        if (!inFrame_ || points.Count() < 2) return;
        Frame(pen.colour, pen.mode);
        const platform::GlFunctions& gl = Gl();
        gl.LineWidth(static_cast<float>(pen.width));
        gl.Begin(GL_LINE_STRIP);
        // The sums in 64 bits, so a far point keeps its side of the origin.
        for (const KPoint& p : points)
            gl.Vertex2f(static_cast<float>(int64_t{p.x} + origin.x), static_cast<float>(int64_t{p.y} + origin.y));
        gl.End();
    });
}

void KDrawerOpenGL::PolyLineF(const KArray<KPoint2D>& points, const KPen& pen, const KPoint& origin) {
    KGuardedVoid("KDrawerOpenGL::PolyLineF", [&] {
        const int32_t n = points.Count();
        if (!inFrame_ || n < 2) return;
        const auto count = static_cast<size_t>(n);
        const double ox = origin.x, oy = origin.y;
        if (pen.width <= 1) {
            Frame(pen.colour, pen.mode);
            Gl().LineWidth(static_cast<float>(pen.width));
            Reserve(count);
            for (size_t i = 0; i < count; ++i) SetVertex(i, points[int32_t(i)].x + ox, points[int32_t(i)].y + oy);
            DrawVertices(GL_LINE_STRIP, 0, n, false);
            return;
        }
        ApplyPendingClip();
        SetBlendMode(pen.mode);
        const double w = pen.width, h = w / 2 - 0.5, e = (w / 2 + 0.5) / h;
        ComputeLineNormals(points.Data(), n, h);
        Reserve(2 * count);
        const uint32_t solid = Rgba(pen.colour, pen.colour.Alpha()), clear = Rgba(pen.colour, 0);
        for (size_t i = 0; i < count; ++i) {
            colours_[2 * i] = clear;
            colours_[2 * i + 1] = solid;
        }
        auto edge = [&](double side) {
            for (size_t i = 0; i < count; ++i) {
                const double qx = points[int32_t(i)].x + ox, qy = points[int32_t(i)].y + oy;
                const KPoint2D& m = normals_[i];
                SetVertex(2 * i, qx + side * e * m.x, qy + side * e * m.y);
                SetVertex(2 * i + 1, qx + side * m.x, qy + side * m.y);
            }
            DrawVertices(GL_TRIANGLE_STRIP, 0, 2 * n, true);
        };
        edge(1.0);
        edge(-1.0);
        SetGlColour(pen.colour);
        for (size_t i = 0; i < count; ++i) {
            const double qx = points[int32_t(i)].x + ox, qy = points[int32_t(i)].y + oy;
            const KPoint2D& m = normals_[i];
            SetVertex(2 * i, qx + m.x, qy + m.y);
            SetVertex(2 * i + 1, qx - m.x, qy - m.y);
        }
        DrawVertices(GL_TRIANGLE_STRIP, 0, 2 * n, false);
    });
}

void KDrawerOpenGL::FillPolygon(const KArray<KPoint>& points, const KColor& colour, KDrawMode mode,
                                const KPoint& origin) {
    KGuardedVoid("KDrawerOpenGL::FillPolygon", [&] {
        if (!inFrame_ || points.Count() < 3) return;
        Frame(colour, mode);
        const platform::GlFunctions& gl = Gl();
        gl.Begin(GL_POLYGON);
        // The sums in 64 bits, so a far point keeps its side of the origin.
        for (const KPoint& p : points)
            gl.Vertex2f(static_cast<float>(int64_t{p.x} + origin.x), static_cast<float>(int64_t{p.y} + origin.y));
        gl.End();
    });
}

void KDrawerOpenGL::FillPolygon(const KArray<KPoint2D>& points, const KColor& colour, KDrawMode mode,
                                const KPoint& origin) {
    KGuardedVoid("KDrawerOpenGL::FillPolygon", [&] {
        if (!inFrame_ || points.Count() < 3) return;
        Frame(colour, mode);
        const platform::GlFunctions& gl = Gl();
        gl.Begin(GL_POLYGON);
        for (const KPoint2D& p : points)
            gl.Vertex2f(static_cast<float>(p.x + origin.x), static_cast<float>(p.y + origin.y));
        gl.End();
    });
}

void KDrawerOpenGL::PaintHorizontalPolyLine(const KArray<KPoint2D>& points, const KPen& pen, const KPoint& origin) {
    KGuardedVoid("KDrawerOpenGL::PaintHorizontalPolyLine", [&] {
        const int32_t n = points.Count();
        if (!inFrame_ || n < 3) return;
        if (pen.width <= 1) {
            PolyLineF(points, pen, origin);
            return;
        }
        Frame(pen.colour, pen.mode);
        const auto count = static_cast<size_t>(n);
        const double h = pen.width / 2.0 - 0.5;
        std::vector<double>& top = spanTop_;
        std::vector<double>& bottom = spanBottom_;
        top.resize(count);
        bottom.resize(count);
        for (size_t i = 0; i < count; ++i) {
            top[i] = points[int32_t(i)].y + origin.y - h;
            bottom[i] = points[int32_t(i)].y + origin.y + h;
        }
        // One point per pixel column: widen each span by its neighbours' so
        // that steep stretches keep a visible thickness.
        if (points[1].x - points[0].x == 1.0) {
            std::vector<double> oldTop, oldBottom;
            for (int32_t pass = 0; pass < pen.width - 1; ++pass) {
                oldTop = top;
                oldBottom = bottom;
                if (pass % 2 == 0) {
                    for (size_t i = count - 1; i-- > 0;) {
                        top[i + 1] = std::min({top[i + 1], oldTop[i], oldBottom[i]});
                        bottom[i + 1] = std::max({bottom[i + 1], oldTop[i], oldBottom[i]});
                    }
                } else {
                    for (size_t i = 0; i + 1 < count; ++i) {
                        top[i] = std::min({top[i], oldTop[i + 1], oldBottom[i + 1]});
                        bottom[i] = std::max({bottom[i], oldTop[i + 1], oldBottom[i + 1]});
                    }
                }
            }
        }
        ComputeLineNormals(points.Data(), n, 1.0);
        Reserve(2 * count);
        const uint32_t solid = Rgba(pen.colour, pen.colour.Alpha()), clear = Rgba(pen.colour, 0);
        for (size_t i = 0; i < count; ++i) {
            colours_[2 * i] = solid;
            colours_[2 * i + 1] = clear;
        }
        auto fringe = [&](const std::vector<double>& ys, double side) {
            for (size_t i = 0; i < count; ++i) {
                const double x = points[int32_t(i)].x + origin.x;
                SetVertex(2 * i, x, ys[i]);
                SetVertex(2 * i + 1, x + side * normals_[i].x, ys[i] + side * normals_[i].y);
            }
            DrawVertices(GL_TRIANGLE_STRIP, 0, 2 * n, true);
        };
        fringe(top, -1.0);
        fringe(bottom, 1.0);
        SetGlColour(pen.colour);
        for (size_t i = 0; i < count; ++i) {
            const double x = points[int32_t(i)].x + origin.x;
            SetVertex(2 * i, x, top[i]);
            SetVertex(2 * i + 1, x, bottom[i]);
        }
        DrawVertices(GL_TRIANGLE_STRIP, 0, 2 * n, false);
    });
}

void KDrawerOpenGL::PaintHorizontalGraph(KArray<KPoint2D>& points, int32_t baseline, KColorSource& colours,
                                         KDrawMode mode, const KPoint& origin) {
    KGuardedVoid("KDrawerOpenGL::PaintHorizontalGraph", [&] {
        const int32_t n = points.Count();
        if (!inFrame_ || n < 3) return;
        ApplyPendingClip();
        SetBlendMode(mode);
        const auto count = static_cast<size_t>(n);
        Reserve(2 * count);
        const bool uniform = colours.IsSingleColor();
        for (size_t i = 0; i < count; ++i) {
            const double x = points[int32_t(i)].x + origin.x;
            SetVertex(2 * i, x, points[int32_t(i)].y + origin.y);
            SetVertex(2 * i + 1, x, baseline + origin.y);
            const float position = static_cast<float>(i) / static_cast<float>(n);
            KColor top, bottom;
            colours.GetColor(top, position);
            if (uniform)
                bottom = top;
            else
                colours.GetFillColor(bottom, position);
            colours_[2 * i] = Rgba(top, top.Alpha());
            colours_[2 * i + 1] = Rgba(bottom, bottom.Alpha());
        }
        DrawVertices(GL_TRIANGLE_STRIP, 0, 2 * n, true);
    });
}

void KDrawerOpenGL::PaintHorizontalIntervalGraph(KArray<KPoint2D>& upper, const KArray<KPoint2D>& lower,
                                                 const KColor& colour, KDrawMode mode, const KPoint& origin) {
    KGuardedVoid("KDrawerOpenGL::PaintHorizontalIntervalGraph", [&] {
        // A shorter lower curve bounds the band: nothing is read past its end.
        const int32_t n = std::min(upper.Count(), lower.Count());
        if (!inFrame_ || n < 3) return;
        Frame(colour, mode);
        const auto count = static_cast<size_t>(n);
        Reserve(2 * count);
        for (size_t i = 0; i < count; ++i) {
            SetVertex(2 * i, upper[int32_t(i)].x + origin.x, upper[int32_t(i)].y + origin.y);
            SetVertex(2 * i + 1, lower[int32_t(i)].x + origin.x, lower[int32_t(i)].y + origin.y);
        }
        DrawVertices(GL_TRIANGLE_STRIP, 0, 2 * n, false);
    });
}
