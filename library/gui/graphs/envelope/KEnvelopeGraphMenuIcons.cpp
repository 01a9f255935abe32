// The curve type icons of the envelope graph menu: 48 x 48 coverage masks
// drawn from each type's shape (y 45 is the value 0, y 3 the value 1), with
// an antialiased line and a filled disc of their own.
#include "gui/graphs/envelope/KEnvelopeGraphMenu.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

void AddIconCoverage(KAlphaMask& mask, int32_t x, int32_t y, uint32_t gain) {
    const KRect& clip = mask.Clip();
    if (x < clip.left || x > clip.right || y < clip.top || y > clip.bottom) return;
    uint8_t& at = mask.Row(y)[x];
    at = static_cast<uint8_t>(std::min<uint32_t>(255u, at + gain));
}

void PlotSplit(KAlphaMask& mask, double x, double y, uint8_t alpha) {
    const int32_t px = static_cast<int32_t>(x);
    const int32_t py = static_cast<int32_t>(y);
    const uint32_t fx = static_cast<uint32_t>((x - px) * 255.0);
    const uint32_t fy = static_cast<uint32_t>((y - py) * 255.0);
    const uint32_t a = alpha + 1u;
    const uint32_t weights[4] = {(256 - fx) * (255 - fy), (fx + 1) * (255 - fy), (256 - fx) * fy, (fx + 1) * fy};
    const int32_t dx[4] = {0, 1, 0, 1};
    const int32_t dy[4] = {0, 0, 1, 1};
    for (int32_t k = 0; k < 4; ++k)
        if (weights[k] >= 256) AddIconCoverage(mask, px + dx[k], py + dy[k], (a * (weights[k] / 256)) / 256);
}

double Power(double v, double e) { return std::pow(v, e); }

// The shape of a sampled icon at x = j / 42.
double IconShape(int32_t type, int32_t j) {
    const double x = j / 42.0;
    switch (type) {
    case 0: return x * x;
    case 1: return x * x * x * x;
    case 2: return 1.0 - Power(std::max(0.0, 1.0 - Power(x, 14.879731724872837)), 0.06720551273974976);
    case 3: {
        const double t = 1.0 - std::sqrt(1.0 - x);
        return 1.2 * t - 0.2 * t * t;
    }
    case 4: {
        auto q = [](double u) { return 0.9 * u * u * u * u + 0.1 * u; };
        return x < 0.5 ? 0.5 * q(2.0 * x) : 0.5 + 0.5 * (1.0 - q(2.0 - 2.0 * x));
    }
    case 5:
        if (x < 0.5)
            return 0.5 * (1.0 - Power(std::max(0.0, 1.0 - Power(2.0 * x, 6.578813478960581)), 0.15200309344505006));
        return 0.5 +
               0.5 * (1.0 - Power(std::max(0.0, 1.0 - Power(2.0 * x - 1.0, 0.30102999566398114)), 3.321928094887363));
    case 6:
    case 7: return 3.0 * x * x * x - 4.0 * x * x + 2.0 * x;
    case 10: {
        const double v = j / 14.0;
        return v - std::floor(v);
    }
    case 11: {
        const double g = j * 0.05952380952380952;
        return 1.0 - std::fabs(2.0 * (g - std::floor(g)) - 1.0);
    }
    case 12: return 0.5 + 0.5 * std::sin(j * 0.3739991254273563 - std::numbers::pi / 2.0);
    default: return 0.0;
    }
}

struct IconPen {
    KAlphaMask& mask;
    double x = 3.0;
    double y = 45.0;
    void LineTo(double tx, double ty) {
        DrawMaskLine(mask, x, y, tx, ty, 255);
        x = tx;
        y = ty;
    }
};

}  // namespace

void DrawMaskLine(KAlphaMask& mask, double x0, double y0, double x1, double y1, uint8_t alpha) {
    const KRect& clip = mask.Clip();
    const KRectF area{static_cast<double>(clip.left), static_cast<double>(clip.top), static_cast<double>(clip.right),
                      static_cast<double>(clip.bottom)};
    // The ends stay in double: a round trip through float here came out
    // differently from one compiler and optimisation level to the next
    // (g++ -O2's vectorizer dropped it), and the icons must be the same on
    // every build.
    KPoint2D a{x0, y0};
    KPoint2D b{x1, y1};
    if (!ClipLineD(area, a, b)) return;
    const double sx = a.x, sy = a.y, ex = b.x, ey = b.y;
    const double dx = ex - sx, dy = ey - sy;
    const double length = std::sqrt(dx * dx + dy * dy);
    const double ux = length > 0.0 ? dx / length : 1.0;
    const double uy = length > 0.0 ? dy / length : 0.0;
    if (std::fabs(ux) >= 0.001) {
        double x = sx, y = sy;
        do {
            PlotSplit(mask, x, y, alpha);
            x += ux;
            y += uy;
        } while (x <= ex + 1.2e-38);
        return;
    }
    // Nearly vertical: walk from the upper end down.
    double x = sy <= ey ? sx : ex;
    double y = std::min(sy, ey);
    const double endY = std::max(sy, ey);
    const double stepX = sy <= ey ? ux : -ux;
    const double stepY = std::fabs(uy);
    do {
        PlotSplit(mask, x, y, alpha);
        x += stepX;
        y += stepY;
    } while (y <= endY + 1.2e-38);
}

void FillMaskCircle(KAlphaMask& mask, int32_t cx, int32_t cy, int32_t radius, uint8_t alpha) {
    const KRect& clip = mask.Clip();
    if (cx + radius < clip.left || cx - radius > clip.right || cy + radius < clip.top || cy - radius > clip.bottom)
        return;
    const uint32_t a = alpha + 1u;
    const uint32_t inner = a * 255u / 256u;
    for (int32_t dy = std::max(-radius, clip.top - cy); dy <= std::min(radius, clip.bottom - cy); ++dy) {
        const double off = std::abs(dy) - 0.5;
        const int32_t w =
            static_cast<int32_t>(static_cast<float>(std::sqrt(double(radius) * radius - off * off) + 0.5));
        const bool edgeRow = std::abs(dy) == radius;
        for (int32_t dx = std::max(-w, clip.left - cx); dx <= std::min(w, clip.right - cx); ++dx) {
            if (edgeRow || dx == -w || dx == w) {
                const double reach = radius + 1.0 - std::sqrt(double(dx) * dx + double(dy) * dy);
                const uint32_t c = static_cast<uint32_t>(std::nearbyint(255.0 * std::clamp(reach, 0.0, 1.0)));
                AddIconCoverage(mask, cx + dx, cy + dy, c * a / 256u);
            } else {
                AddIconCoverage(mask, cx + dx, cy + dy, inner);
            }
        }
    }
}

void DrawCurveTypeIcon(KAlphaMask& mask, int32_t type) {
    mask.Create(KSize{48, 48});
    mask.Fill(0);
    IconPen pen{mask};
    if (type == kPointTypeStairs) {
        for (const auto& [x, y] : {std::pair{13.5, 45.0},
                                   {13.5, 31.14},
                                   {24.0, 31.14},
                                   {24.0, 17.28},
                                   {34.5, 17.28},
                                   {34.5, 3.0},
                                   {45.0, 3.0}})
            pen.LineTo(x, y);
        return;
    }
    if (type == kPointTypePulses) {
        for (const auto& [x, y] : {std::pair{3.0, 3.0},
                                   {13.5, 3.0},
                                   {13.5, 45.0},
                                   {24.0, 45.0},
                                   {24.0, 3.0},
                                   {34.5, 3.0},
                                   {34.5, 45.0},
                                   {45.0, 45.0},
                                   {45.0, 3.0}})
            pen.LineTo(x, y);
        return;
    }
    const bool dot = type == 0 || type == 1 || type == 2 || type == 4 || type == 5;
    for (int32_t j = 1; j <= 41; ++j) {
        const double tx = j + 3.0;
        const double ty = 45.0 - 42.0 * IconShape(type, j);
        if (!(std::fabs(tx - pen.x) <= 1e-10 && std::fabs(ty - pen.y) <= 1e-10)) pen.LineTo(tx, ty);
        if (dot && j == 21) FillMaskCircle(mask, 24, static_cast<int32_t>(ty), 2, 255);
    }
    if (type == kPointTypeMode3 && !(std::fabs(pen.x - 45.0) <= 1e-10 && std::fabs(pen.y - 3.0) <= 1e-10))
        pen.LineTo(45.0, 3.0);
    if (type == kPointTypeFree1) FillMaskCircle(mask, 45, 37, 2, 255);
}

KTextLabel MakeMaskIconLabel(const char* text, KAlphaMask& mask, int32_t imageParameter, int32_t imagePosition) {
    KTextLabel label;
    KTextLabelData& data = label.Edit();
    data.SetText(KString::FromLatin1(text));
    data.SetIconBitmap(&mask, imageParameter);
    data.imagePosition = imagePosition;
    return label;
}
