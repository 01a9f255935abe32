// Painting of the analyzer's spectrum curves: the display levels, the peak
// labels, the colour-value strip and the curve as fill and line or as bars.
#include <algorithm>
#include <cmath>
#include <vector>

#include "core/locks/KLockGuard.h"
#include "core/text/formatting/KValueText.h"
#include "gui/drawing/KDrawer.h"
#include "gui/drawing/fonts/KFont.h"
#include "gui/graphs/analyzer/KSpectrumCurveGraph.h"
#include "gui/graphs/analyzer/Sonogram.h"
#include "gui/graphs/editor/KGraphEditor.h"
#include "multiband/analyzer/KSpectrumAnalyzer.h"

namespace {

constexpr double kFloorWithoutAnalyzer = -80.0;
// log10(20): the left end of the 20 Hz .. 20 kHz axis.
constexpr double kAxisOrigin = 0.4336766652213271;

int32_t ClampByte(double v) { return static_cast<int32_t>(std::clamp(v, 0.0, 255.0)); }

KColor WithAlpha(KColor c, int32_t alpha) {
    c.SetAlpha(static_cast<uint8_t>(std::clamp(alpha, 0, 255)));
    return c;
}

// The rainbow that bars and fills take along the frequency axis.
class KRainbowColours : public KColorSource {
public:
    KRainbowColours(uint8_t alpha, KColor fill) : KColorSource(fill, fill), fill_(fill) {
        for (size_t i = 0; i < kStops.size(); ++i) stops_[i] = WithAlpha(KColor(kStops[i]), alpha);
    }
    bool IsSingleColor() const override { return false; }
    void GetColor(KColor& out, float position) const override { out = At(position); }
    void GetFillColor(KColor& out, float) const override { out = fill_; }
    void ScaleAlpha(float factor) override {
        for (KColor& c : stops_) c.SetAlpha(static_cast<uint8_t>(ClampByte(c.Alpha() * factor)));
        fill_.SetAlpha(static_cast<uint8_t>(ClampByte(fill_.Alpha() * factor)));
    }
    KColor At(float position) const {
        const float p = std::clamp(position, 0.0f, 1.0f) * static_cast<float>(kStops.size() - 1);
        const auto k = std::min(static_cast<size_t>(p), kStops.size() - 2);
        const float f = p - static_cast<float>(k);
        const KColor a = stops_[k], b = stops_[k + 1];
        auto mix = [f](uint8_t x, uint8_t y) {
            return static_cast<uint8_t>(std::nearbyint(static_cast<float>(x) + (static_cast<float>(y) - x) * f));
        };
        return KColor::FromArgb(mix(a.Alpha(), b.Alpha()), mix(a.Red(), b.Red()), mix(a.Green(), b.Green()),
                                mix(a.Blue(), b.Blue()));
    }

private:
    static constexpr std::array<uint32_t, 9> kStops = {0xFF500000u, 0xFFFF0000u, 0xFFFF7600u, 0xFFFFE600u, 0xFF17B82Fu,
                                                       0xFF02DCF8u, 0xFF1D0298u, 0xFF8F2FE6u, 0xFFB40AEEu};
    std::array<KColor, 9> stops_{};
    KColor fill_;
};

}  // namespace

KString PeakLabelText(double frequency) {
    KString text = FormatFrequency(frequency);
    text.Append(KString("\n"));
    text.Append(FormatFrequencyAsNote(frequency));
    return text;
}

void SortPeaksByLevel(KArray<KSpectrumGraph::Peak>& peaks) {
    const int32_t n = peaks.Count();
    if (n < 2) return;
    std::vector<KSpectrumGraph::Peak> scratch(static_cast<size_t>(n));
    KSpectrumGraph::Peak* a = peaks.Data();
    KSpectrumGraph::Peak* b = scratch.data();
    for (int32_t run = 1; run < n; run *= 2) {
        for (int32_t lo = 0; lo < n; lo += 2 * run) {
            const int32_t mid = std::min(lo + run, n), hi = std::min(lo + 2 * run, n);
            int32_t i = lo, j = mid, k = lo;
            while (i < mid && j < hi) {
                // The right entry goes first only when clearly stronger.
                if (a[j].level - a[i].level > 1e-10f)
                    b[k++] = a[j++];
                else
                    b[k++] = a[i++];
            }
            while (i < mid) b[k++] = a[i++];
            while (j < hi) b[k++] = a[j++];
        }
        std::swap(a, b);
    }
    if (a != peaks.Data()) std::copy(a, a + n, peaks.Data());
}

KCurveColour KSpectrumGraph::CurveColour(KDrawer& drawer) const {
    const KColor style = drawer.GetStyleColor(colorIndex);
    const int32_t sa = style.Alpha();
    const KColor custom(customColor);
    KCurveColour out;
    int32_t t;
    if (custom.Alpha() != 0) {
        out.colour = custom;
        t = ((ClampByte(custom.Alpha() * static_cast<double>(alphaFactor)) % 256) + 1) * sa / 256;
    } else {
        out.colour = style;
        t = ClampByte(sa * static_cast<double>(alphaFactor));
    }
    out.alpha = std::max(t, 1);
    out.colour = WithAlpha(out.colour, out.alpha);
    return out;
}

void KSpectrumGraph::Paint(KGraphEditor& editor, KDrawer& drawer) {
    // The analyzer's settings ("ViewType", "Colors") change under its owner
    // lock; painting reads them holding it shared.
    KLockGuard settingsGuard =
        KLockGuard::LockIfPresent(analyzer != nullptr ? analyzer->OwnerLock() : nullptr, true, false);
    labelCount_ = 0;
    // The working curve stays as refreshed: a second paint before the next
    // refresh must not scale it again.
    float m = working[0];
    for (float v : working) m = std::max(m, v);
    const float f = NormalizeFactor(m);
    for (int32_t i = 0; i < kPoints; ++i) display[static_cast<size_t>(i)] = working[static_cast<size_t>(i)] * f;
    spectrumcurve::AmplitudeToDecibels(display.data(), kPoints);
    spectrumcurve::DecibelsToLevels(display.data(), kPoints,
                                    analyzer != nullptr ? analyzer->FloorDb() : kFloorWithoutAnalyzer);
    double xmin, xmax, ymin, ymax;
    ViewOf(editor, xmin, xmax, ymin, ymax);
    const KRect& area = editor.GetPlotRect();
    resampler = spectrumcurve::ChooseResampler(xmin, xmax, area.left, area.right);

    const int32_t type = settings.viewType != nullptr ? *settings.viewType : 0;
    bandCount = type == 1 ? 30 : (type == 2 ? 10 : 0);
    if (bandCount > 0 || analyzer == nullptr) {
        PaintCurve(editor, drawer);
        return;
    }
    const KCurveColour colour = CurveColour(drawer);
    if (peaks != nullptr && *peaks) PaintPeakLabels(editor, drawer, colour);
    if (showColorValues || fillColorValues) PaintColourStrip(editor, drawer, colour);
    PaintCurve(editor, drawer);
}

void KSpectrumGraph::PaintPeakLabels(KGraphEditor& editor, KDrawer& drawer, const KCurveColour& colour) {
    float top = display[0];
    for (float v : display) top = std::max(top, v);
    if (top <= 1e-10f) return;
    const float threshold = top * 0.1f;
    peakScratch_.Clear(false, false);
    for (int32_t i = 2; i <= kPoints - 3; ++i) {
        const float v = display[static_cast<size_t>(i)] - 1e-10f;
        if (v > threshold && v > display[static_cast<size_t>(i - 1)] && v > display[static_cast<size_t>(i + 1)] &&
            v > display[static_cast<size_t>(i - 2)] && v > display[static_cast<size_t>(i + 2)])
            peakScratch_.Add(Peak{i, display[static_cast<size_t>(i)]});
    }
    SortPeaksByLevel(peakScratch_);
    const std::vector<double>& frequencies = analyzer->Mapper().Frequencies();
    if (static_cast<int32_t>(frequencies.size()) < kPoints) return;

    const KColor c = colour.colour;
    const int32_t luminance = (c.Red() * 19595 + c.Green() * 38469 + c.Blue() * 7471) / 65536;
    const uint8_t g = luminance < 128 ? 255 : 0;
    KFont* font = drawer.GetStyleFont(0);
    const KRect& area = editor.GetPlotRect();
    const double xmin = editor.ViewXStart(), xmax = editor.ViewXEnd();
    const double ymin = editor.ViewYStart(), ymax = editor.ViewYEnd();
    const int32_t n = std::min(peakScratch_.Count(), 4);
    std::array<Label, 4> drawn{};
    std::array<bool, 4> shown{};
    for (int32_t r = n - 1; r >= 0; --r) {
        const int32_t i = peakScratch_[r].index;
        const auto level = [this](int32_t j) { return static_cast<double>(display[static_cast<size_t>(j)]); };
        const double a = std::exp(level(i - 1)), b = std::exp(level(i)), cc = std::exp(level(i + 1));
        const double den = a + cc - 2.0 * b;
        const double delta = std::fabs(den / 2.0) >= 1e-10 ? (a - cc) / (2.0 * den) : 0.0;
        const auto phi = [&frequencies](int32_t j) { return std::log10(frequencies[static_cast<size_t>(j)]); };
        const double p =
            delta >= 0.0 ? phi(i) + delta * (phi(i + 1) - phi(i)) : phi(i) + std::fabs(delta) * (phi(i - 1) - phi(i));
        const double frequency = std::exp(p * std::log(10.0));
        if (frequency < 20.0 || frequency > 20000.0) continue;
        const double x = p / 3.0 - kAxisOrigin;
        const auto px = static_cast<int32_t>(area.left + (area.right - area.left) * (x - xmin) / (xmax - xmin));
        const auto py =
            static_cast<int32_t>(area.bottom - (area.bottom - area.top) * (level(i) - ymin) / (ymax - ymin));
        if (px < area.left || px > area.right || py < area.top || py > area.bottom) continue;

        const KString text = PeakLabelText(frequency);
        KSize size = font != nullptr ? font->GetTextSize(text) : KSize{0, 0};
        size.width += 4;
        size.height += 4;
        const KRect box = editor.PlaceLabelBox(drawer, KPoint{px, py - 20}, size, true, true);
        const int32_t q = 255 - 31 * r;
        const int32_t alpha = (colour.alpha + 1) * q / 256;
        const KColor k = KColor::FromArgb(static_cast<uint8_t>(alpha), g, g, g);
        const uint8_t inverse = static_cast<uint8_t>(255 - g);
        const KColor textColour = KColor::FromArgb(static_cast<uint8_t>(alpha), inverse, inverse, inverse);
        drawer.FillCircle(KPoint{px, py}, 2, k, KDrawMode::AlphaBlend);
        const int32_t ex = px < box.left ? box.left : box.right;
        const int32_t ym = (box.top + box.bottom) / 2;
        const KPen pen{k, 1, KDrawMode::AlphaBlend};
        drawer.LineTo(KPoint{ex, ym}, pen);
        drawer.LineTo(KPoint{(ex + px) / 2, ym}, pen);
        drawer.LineTo(KPoint{px, py}, pen);
        drawer.EndLineStrip();
        KGraphEditor::PaintLabelBox(drawer, text, textColour.argb, k.argb, font, box);
        drawn[static_cast<size_t>(r)] = Label{i, frequency, alpha, text};
        shown[static_cast<size_t>(r)] = true;
    }
    for (int32_t r = 0; r < n; ++r)
        if (shown[static_cast<size_t>(r)]) labels_[static_cast<size_t>(labelCount_++)] = drawn[static_cast<size_t>(r)];
}

void KSpectrumGraph::PaintColourStrip(KGraphEditor& editor, KDrawer& drawer, const KCurveColour& colour) {
    const KRect& area = editor.GetPlotRect();
    const int32_t h = drawer.StyleUnitsToPixelsY(10);
    const int32_t factor = fillColorValues ? colour.alpha / 2 : colour.alpha;
    const int32_t lower = area.bottom - stripIndex * h;
    const int32_t upper = fillColorValues ? area.top - 1 : lower - h;
    const int32_t from = std::min(lower, upper), to = std::max(lower, upper);
    const double xmin = editor.ViewXStart(), xmax = editor.ViewXEnd();
    const std::array<uint32_t, 5>& colours = analyzer->Settings().colors;
    for (int32_t c = area.left; c <= area.right; ++c) {
        const double x = xmin + (xmax - xmin) * (c - area.left) / (area.right - area.left);
        KColor v = SonogramColour(spectrumcurve::ReadLevel(display.data(), x, resampler), colours);
        v.SetAlpha(static_cast<uint8_t>((v.Alpha() + 1) * factor / 256));
        drawer.FillRectangle(KRect{c, from, c, to}, v, KDrawMode::AlphaBlend);
    }
}

void KSpectrumGraph::PaintCurve(KGraphEditor& editor, KDrawer& drawer) {
    const KRect clip = drawer.GetClipRect().Intersected(editor.GetPlotRect());
    if (clip.IsEmpty()) return;
    KDrawerClipScope scope(drawer, clip, false);
    if (scope.IsEmpty()) return;
    const KCurveColour colour = CurveColour(drawer);
    const KColor d = colour.colour;
    KColorSource pair(d, d);
    KRainbowColours rainbowColours(static_cast<uint8_t>(ClampByte(alphaFactor * 255.0 * rainbowAlpha)), d);
    KColorSource& source = rainbow ? static_cast<KColorSource&>(rainbowColours) : pair;
    const auto base = static_cast<int32_t>(std::nearbyint(oy * sy + y0));
    const auto levelAt = [this](double x) {
        return std::clamp(static_cast<double>(spectrumcurve::ReadLevel(display.data(), x, resampler)), 0.0, 1.0);
    };

    if (bandCount >= 1) {
        auto xl = static_cast<int32_t>(ox * sx + x0);
        for (int32_t i = 1; i <= bandCount; ++i) {
            const auto xr = static_cast<int32_t>((static_cast<double>(i) / bandCount + ox) * sx + x0);
            const double level = levelAt((i - 0.5) / bandCount);
            const auto y = static_cast<int32_t>((level + oy) * sy + y0);
            KColor topColour = d, bottomColour = WithAlpha(d, (colour.alpha * 100 + 100) / 256);
            if (rainbow) {
                const KColor c = rainbowColours.At(static_cast<float>(i - 1) / static_cast<float>(bandCount));
                const int32_t a = ClampByte(c.Alpha() * static_cast<double>(rainbowAlpha));
                topColour = WithAlpha(c, a);
                bottomColour = WithAlpha(c, (a * 100 + 100) / 256);
            }
            drawer.FillRectangleGradient(KRect{xl, y, xr, base}, topColour, bottomColour, 0, KDrawMode::AlphaBlend);
            xl = xr + 2;
        }
        return;
    }

    points.Clear(false, false);
    for (int32_t c = clip.left; c <= clip.right; ++c) {
        const double level = levelAt((c - x0) / sx - ox);
        points.Add(KPoint2D{static_cast<double>(c), (level + oy) * sy + y0});
    }
    if (fillAlpha > 1e-10f) {
        source.ScaleAlpha(fillAlpha);
        drawer.PaintHorizontalGraph(points, base, source, KDrawMode::AlphaBlend, KPoint{0, 0});
    }
    if (lineAlpha > 1e-10f) {
        KPen pen;
        pen.colour = WithAlpha(d, ClampByte(lineAlpha * static_cast<double>(colour.alpha)));
        pen.width = lineWidth >= 2 ? drawer.StyleUnitsToPixelsX(lineWidth) : lineWidth;
        pen.mode = KDrawMode::AlphaBlend;
        drawer.PaintHorizontalPolyLine(points, pen, KPoint{0, 0});
    }
}
