#include "gui/graphs/analyzer/KTunerDisplay.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/text/formatting/KValueText.h"
#include "gui/controls/KInputEvent.h"
#include "gui/drawing/KDrawer.h"
#include "gui/drawing/colors/KColorHSV.h"
#include "gui/graphs/analyzer/KTunerSettingsValues.h"
#include "gui/windows/KWindows.h"
#include "multiband/analyzer/tuners/KPolyTuner.h"
#include "multiband/analyzer/tuners/KTuner.h"

namespace {

constexpr uint8_t kOneLineCentred = 0x19;
constexpr uint8_t kCentredInBox = 9;

KColor Rgba(int32_t r, int32_t g, int32_t b, int32_t a) {
    return KColor::FromArgb(static_cast<uint8_t>(std::clamp(a, 0, 255)), static_cast<uint8_t>(r),
                            static_cast<uint8_t>(g), static_cast<uint8_t>(b));
}

int32_t TunerRound(double v) { return static_cast<int32_t>(std::nearbyint(v)); }

// An own font of the display at a pixel size, assigned only when it changes.
void SizeFont(KFont& font, int32_t height, int32_t width) {
    KFontDescription d;
    d.faceName = KString("Roboto");
    if (width > 0) {
        d.width = -static_cast<double>(width);
        d.height = -static_cast<double>(std::max(height, 1));
    } else {
        d.height = -static_cast<double>(std::max(height, 1));
    }
    font.Assign(d);
}

int32_t TextWidth(KFont* font, const KString& text) { return font != nullptr ? font->GetTextSize(text).width : 0; }

}  // namespace

KColor MakeIndexColor(int32_t n, uint8_t saturation, uint8_t value) {
    const auto hue = static_cast<uint8_t>(((std::max(n, 0) * 47) ^ 255) % 256);
    KColor c;
    HSVToColor(c, hue, saturation, value);
    c.SetAlpha(255);
    return c;
}

KTunerDisplay::KTunerDisplay(KControl* parent, const KString& name, KPolyTuner* polyTuner, KTuner* tuner,
                             KTunerSettings* record)
    : KControl(parent, name), tuner_(tuner), polyTuner_(polyTuner) {
    if (record != nullptr) settings_ = record;
    if (KWindows* windows = KWindows::Get()) windows->TickEvent.AddHandler(this, &KTunerDisplay::OnTick);
    SetControlType(5);
    SetFontIndex(4);
    if (tuner_ != nullptr) tuner_->SetSettings(settings_);
    if (polyTuner_ != nullptr) polyTuner_->SetSettings(settings_);
}

KTunerDisplay::~KTunerDisplay() = default;

KTunerSettingsValues& KTunerDisplay::Values() {
    if (!values_) values_ = std::make_unique<KTunerSettingsValues>(*settings_, tuner_, polyTuner_);
    return *values_;
}

const char* KTunerDisplay::DisabledText(bool hasPolyTuner, bool hasTuner) {
    if (!hasPolyTuner) return "Tuner Disabled";
    return hasTuner ? "Disabled" : "PolyTuner Disabled";
}

KString KTunerDisplay::CentsText(double deviation) {
    const int32_t c = TunerRound(100.0 * deviation);
    if (c == 0) return KString("ok");
    char text[16];
    std::snprintf(text, sizeof text, "%c%d", c < 0 ? '-' : '+', std::abs(c));
    return KString::FromLatin1(text);
}

KColor KTunerDisplay::NoteColour(double deviation) {
    const double s = std::min(8.0 * std::fabs(deviation), 1.0);
    const int32_t k = TunerRound(255.0 * s);
    const KColor base = deviation < 0.0 ? Rgba(127, 64, 64, 255) : Rgba(63, 100, 127, 255);
    const KColor green = Rgba(63, 127, 75, 255);
    if (k == 255) return base;
    if (k == 0) return green;
    auto mix = [k](uint8_t g, uint8_t b) { return ((255 - k) * g + k * b) >> 8; };
    return Rgba(mix(green.Red(), base.Red()), mix(green.Green(), base.Green()), mix(green.Blue(), base.Blue()),
                (255 * 255) >> 8);
}

bool KTunerDisplay::ShownTunerEnabled() const {
    return tuner_ != nullptr ? settings_->TunerEnabled : settings_->PolyTunerEnabled;
}

void KTunerDisplay::Refresh() {
    if (ShownTunerEnabled()) Invalidate();
}

bool KTunerDisplay::ShowsPolyView() const {
    if (polyTuner_ == nullptr || (flags & kNoPolyView) != 0) return false;
    if ((flags & kAutomaticView) == 0 || tuner_ == nullptr) return true;
    int32_t detected = 0;
    for (int32_t s = 0; s < KTunerSettings::kStrings; ++s)
        if (settings_->Notes[static_cast<size_t>(s)] >= 0 && polyTuner_->Detected(s)) ++detected;
    return detected >= 5;
}

int32_t KTunerDisplay::OnEvent(KInputEvent& event) {
    if (event.code == kInputLeftDown || event.code == kInputLeftDoubleClick) {
        bool& on = tuner_ != nullptr ? settings_->TunerEnabled : settings_->PolyTunerEnabled;
        on = !on;
        Invalidate();
        return 1;
    }
    if (event.code == kInputRightDown) {
        Values();
        if (!settingsWindow_ && settingsWindowMaker != nullptr) settingsWindow_ = settingsWindowMaker(*this);
        if (settingsWindow_) settingsWindow_->ShowWindow();
        return 1;
    }
    return KControl::OnEvent(event);
}

void KTunerDisplay::PaintContent(KDrawer& drawer) {
    const KRect r = GetClientRect();
    if (r.IsEmpty()) return;
    if (!ShownTunerEnabled()) {
        KColor c = drawer.GetStyleColor(1);
        c.SetAlpha(static_cast<uint8_t>(((c.Alpha() + 1) * 80) >> 8));
        drawer.ControlTextOut(drawer.GetStyleFont(0), r,
                              KString::FromLatin1(DisabledText(polyTuner_ != nullptr, tuner_ != nullptr)),
                              kOneLineCentred, c, KDrawMode::AlphaBlend);
        return;
    }
    if (ShowsPolyView())
        PaintPoly(drawer, r);
    else if (tuner_ != nullptr)
        PaintMono(drawer, r);
}

void KTunerDisplay::PaintMono(KDrawer& drawer, const KRect& r) {
    const int32_t w = r.right - r.left + 1;
    const int32_t cx = (r.left + r.right) / 2, midY = (r.top + r.bottom) / 2;
    KFont* noteFont;
    KFont* smallFont;
    if ((flags & kOwnFonts) != 0) {
        SizeFont(noteFont_, w / 4, 0);
        SizeFont(smallFont_, w / 8, 0);
        noteFont = &noteFont_;
        smallFont = &smallFont_;
    } else {
        const bool pair54 = (flags & kSmallFontPair) != 0;
        noteFont = drawer.GetStyleFont(pair54 ? 5 : 7);
        smallFont = drawer.GetStyleFont(pair54 ? 4 : 6);
    }
    double f = 0.0, d = 0.0;
    KString note;
    if (!tuner_->GetNote(f, d, note)) return;
    int32_t l = drawer.StyleUnitsToPixelsX(5);
    if (l < 2) l = 1;
    KRect lower{r.left, midY, r.right, r.bottom};
    drawer.Rectangle(lower, Rgba(0, 0, 0, 100), KDrawMode::AlphaBlend);
    const int32_t off = TunerRound((w - 2 * l) * d);
    if (off != 0) {
        const int32_t x0 = off > 0 ? cx + l : cx - l;
        const KColor bar = d < -0.02  ? Rgba(127, 64, 64, 240)
                           : d > 0.02 ? Rgba(63, 100, 127, 240)
                                      : Rgba(63, 127, 75, 240);
        drawer.FillRectangle(KRect{std::min(x0, x0 + off), midY, std::max(x0, x0 + off), r.bottom}, bar,
                             KDrawMode::AlphaBlend);
    }
    drawer.FillRectangle(KRect{cx - l + 1, midY, cx + l - 1, r.bottom}, Rgba(0, 0, 0, 255), KDrawMode::AlphaBlend);
    const KColor noteColour = NoteColour(d);
    const int32_t c = TunerRound(100.0 * d);
    const KString cents = CentsText(d);
    char hz[32];
    std::snprintf(hz, sizeof hz, "%.1f Hz", f);
    const KString frequency = KString::FromLatin1(hz);
    const int32_t x = (2 * w) / 5;
    const KColor style = drawer.GetStyleColor(1);
    if (TextWidth(noteFont, note) > x || TextWidth(smallFont, frequency) >= x) {
        drawer.ControlTextOut(noteFont, KRect{r.left, r.top, cx, midY}, note, kOneLineCentred, noteColour,
                              KDrawMode::AlphaBlend);
        drawer.ControlTextOut(noteFont, KRect{cx, r.top, r.right, midY}, cents, kOneLineCentred, noteColour,
                              KDrawMode::AlphaBlend);
        return;
    }
    const int32_t third = w / 3;
    drawer.ControlTextOut(noteFont, KRect{r.left, r.top, r.right, midY}, note, kOneLineCentred, noteColour,
                          KDrawMode::AlphaBlend);
    if (c < 0)
        drawer.FillRectangle(KRect{r.left, r.top, r.left + third, midY},
                             Rgba(127, 64, 64, std::min(-TunerRound(1000.0 * d), 255)), KDrawMode::AlphaBlend);
    drawer.ControlTextOut(smallFont, KRect{r.left, r.top, r.left + third, midY}, cents, kOneLineCentred, style,
                          KDrawMode::AlphaBlend);
    if (c > 0)
        drawer.FillRectangle(KRect{r.right - third, r.top, r.right, midY},
                             Rgba(63, 100, 127, std::min(TunerRound(1000.0 * d), 255)), KDrawMode::AlphaBlend);
    drawer.ControlTextOut(smallFont, KRect{r.right - third, r.top, r.right, midY}, frequency, kCentredInBox, style,
                          KDrawMode::AlphaBlend);
}

void KTunerDisplay::PaintPoly(KDrawer& drawer, const KRect& r) {
    int32_t n = 0;
    for (int32_t note : settings_->Notes)
        if (note >= 0) ++n;
    if (n == 0) return;
    const bool columns = (flags & kColumns) != 0;
    const int32_t w = r.right - r.left + 1;
    KFont* font;
    double requestedHeight = 0.0;
    if ((flags & kOwnFonts) != 0) {
        if (columns) {
            SizeFont(stringFont_, w / n, w / n);
        } else {
            requestedHeight = TunerRound(0.8 * ((r.bottom - r.top + 1) / n));
            SizeFont(stringFont_, static_cast<int32_t>(requestedHeight), 0);
        }
        font = &stringFont_;
    } else {
        font = drawer.GetStyleFont(-1);
    }
    const int32_t labelW = columns ? 0 : TextWidth(font, KString("XX"));
    const int32_t labelH = columns ? (3 * static_cast<int32_t>(std::ceil(requestedHeight))) / 2 : 0;
    const int32_t gap = drawer.StyleUnitsToPixelsX(2);
    const KColor style = drawer.GetStyleColor(1);
    int32_t remaining = columns ? w : r.bottom - r.top + 1;
    int32_t cells = n;
    int32_t cur = columns ? r.left : r.bottom;
    for (int32_t s = 0; s < KTunerSettings::kStrings; ++s) {
        const int32_t note = settings_->Notes[static_cast<size_t>(s)];
        if (note < 0) continue;
        const int32_t size = remaining / cells;
        remaining -= size;
        --cells;
        KRect cell = columns ? KRect{cur + gap, r.top, cur + size - gap, r.bottom}
                             : KRect{r.left, cur - size + gap, r.right, cur - gap};
        cur = columns ? cur + size : cur - size;
        KColor colour;
        HSVToColor(colour, static_cast<uint8_t>((255 - 47 * s) & 255), 128, 128);
        colour.SetAlpha(255);
        colour = drawer.AdjustColorForBackground(colour);
        const KString name = FormatNoteName(note);
        if (polyTuner_->Detected(s)) {
            const double shown = polyTuner_->ShownDeviation(s);
            const double v = std::clamp(4.0 * shown, -1.0, 1.0);
            if (std::fabs(shown) >= 0.01) {
                KRect bar = cell;
                if (!columns) {
                    if (v < 0.0) {
                        const int32_t cl = (r.left + r.right - labelW) / 2;
                        bar.right = cl;
                        bar.left = cl - TunerRound(-v * (cl - r.left + 1));
                    } else {
                        const int32_t cr = (r.left + r.right + labelW) / 2;
                        bar.left = cr;
                        bar.right = cr + TunerRound(v * (r.right - cr + 1));
                    }
                } else {
                    if (v < 0.0) {
                        const int32_t cb = (r.top + r.bottom + labelH) / 2;
                        bar.top = cb;
                        bar.bottom = cb + TunerRound(-v * (r.bottom - cb + 1));
                    } else {
                        const int32_t ct = (r.top + r.bottom - labelH) / 2;
                        bar.bottom = ct;
                        bar.top = ct - TunerRound(v * (ct - r.top + 1));
                    }
                }
                drawer.FillRectangle(bar, colour, KDrawMode::AlphaBlend);
            }
            drawer.ControlTextOut(font, cell, name, kOneLineCentred, colour, KDrawMode::AlphaBlend);
        } else {
            KColor c = style;
            c.SetAlpha(static_cast<uint8_t>(((style.Alpha() + 1) * 30) >> 8));
            drawer.ControlTextOut(font, cell, name, kOneLineCentred, c, KDrawMode::AlphaBlend);
        }
    }
}
