#include "gui/style/images/KStateImage.h"

#include "gui/controls/KControl.h"
#include "gui/drawing/KDrawer.h"
#include "gui/drawing/images/KColorAdjustment.h"
#include "gui/drawing/keywords/GuiKeywordLists.h"
#include "gui/style/KStyle.h"
#include "io/xml/KXmlNode.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

uint8_t ScaledAlpha(uint8_t alpha, uint8_t by) { return static_cast<uint8_t>(((alpha + 1) * by) >> 8); }

uint32_t WithAlpha(uint32_t colour, uint8_t alpha) { return (colour & 0x00FFFFFFu) | (uint32_t{alpha} << 24); }

int32_t MetricIndex(const char* name) { return StyleMetricKeywords().IndexOf(KString::FromLatin1(name)); }

// The frame of a film strip a value shows: n = h / w square frames, at least
// one, the value's frame rounded to the nearest (ties to even) and held to
// the strip.
int32_t StripFrame(int32_t width, int32_t height, double value) {
    const int32_t frames = std::max(1, width > 0 ? height / width : 1);
    if (!(value == value)) value = 0.0;
    const double k = std::nearbyint((frames - 1) * std::clamp(value, 0.0, 1.0));
    return std::clamp(static_cast<int32_t>(k), 0, frames - 1);
}

}  // namespace

int32_t KStateImage::Read(KXmlNode& node, KStyle& style, const KStateImage& templateImage, int32_t mode) {
    rectangle.Read(node, style, templateImage.rectangle);
    layout.Read(node, templateImage.layout);
    entries.Clear(false, true);
    int32_t result = 1;
    for (KXmlNode* child = node.GetFirstChild(); child; child = child->GetNextSibling()) {
        if (child->GetName().CompareNoCase(0, KString("image")) != 0) continue;
        auto* entry = new kstyle::KImageEntry;
        entries.Add(entry);
        entry->Read(*child, style, layout);
        // A density of 0 or less would divide by zero: it counts as 1.
        const int32_t e = std::max(1, entry->layout.oversampling);
        if (mode == 1 || (mode == 0 && e >= 2)) {
            const KSize size{std::max(1, style.ToPixelsX(entry->bitmap.Width() / e)),
                             std::max(1, style.ToPixelsY(entry->bitmap.Height() / e))};
            entry->bitmap.Rescale(size, 2);
            entry->layout.hcorner = style.ToPixelsX(entry->layout.hcorner / e);
            entry->layout.vcorner = style.ToPixelsY(entry->layout.vcorner / e);
            result = e;
        }
    }
    if (mode != 0 || result >= 2) {
        rectangle.width = style.ToPixelsX(rectangle.width);
        rectangle.height = style.ToPixelsY(rectangle.height);
        rectangle.rectangleBorderX = style.ToPixelsX(rectangle.rectangleBorderX);
        rectangle.rectangleBorderY = style.ToPixelsY(rectangle.rectangleBorderY);
        rectangle.rectangleOfsX = style.ToPixelsX(rectangle.rectangleOfsX);
        rectangle.rectangleOfsY = style.ToPixelsY(rectangle.rectangleOfsY);
        rectangle.lineWidth = style.ToPixelsX(rectangle.lineWidth);
        rectangle.cornerSize = style.ToPixelsX(rectangle.cornerSize);
    }
    Finish(style);
    return result;
}

void KStateImage::Finish(const KStyle& style) {
    const int32_t count = entries.Count();
    if (count > 0) {
        firstEntrySize = KSize{entries[0]->bitmap.Width(), entries[0]->bitmap.Height()};
        rectangle.width = std::max(rectangle.width, entries[count - 1]->bitmap.Width());
        rectangle.height = std::max(rectangle.height, entries[count - 1]->bitmap.Height());
    }
    present = 1;
    rectangle.color = ApplyColorTransforms(layout.colorChange, KColor(rectangle.color), style, 0).argb;
    rectangle.rectangleColor =
        ApplyColorTransforms(layout.colorChange, KColor(rectangle.rectangleColor), style, 1).argb;
    if (count > 0 && rectangle.minimalSizeByCorners != 0) {
        int32_t w = 0;
        int32_t h = 0;
        for (const kstyle::KImageEntry* entry : entries) {
            w = std::max(w, entry->layout.minw);
            h = std::max(h, entry->layout.minh);
        }
        rectangle.width = w;
        rectangle.height = h;
    }
    const double scale = style.GetScale();
    if (count == 1 && (scale >= 1.2 || scale <= 0.8)) {
        kstyle::KImageEntry& only = *entries[0];
        if (only.layout.fill == 0 && only.layout.hcorner == 0 && only.layout.vcorner == 0)
            only.bitmap.SetFlags(static_cast<uint8_t>(only.bitmap.Flags() | KImageBase::kEnlargeNearest));
    }
}

kstyle::KImageEntry* KStateImage::ChooseEntry(const KRect& rect) const {
    if (entries.Count() == 0) return nullptr;
    if (entries.Count() == 1) return entries[0];
    const int32_t width = rect.right - rect.left + 1;
    const int32_t height = rect.bottom - rect.top + 1;
    for (kstyle::KImageEntry* entry : entries)
        if (entry->layout.minw <= width && entry->layout.minh <= height) return entry;
    return nullptr;
}

KBitmap* KStateImage::ChooseBitmap(kstyle::KImageEntry& entry, uint32_t colorize) const {
    const int32_t strength = layout.colorChange.colorizeStrength;
    if ((colorize >> 24) == 0 || strength <= 0) return &entry.bitmap;
    KColorizedCopyList& copies = entry.copies;
    for (int32_t i = 0; i < copies.Count(); ++i) {
        if (copies[i]->key != colorize) continue;
        copies.MoveToFront(i);
        return &copies[0]->bitmap;
    }
    auto* copy = new KColorizedCopy;
    copy->key = colorize;
    copy->bitmap.Assign(entry.bitmap);
    if (copies.Count() >= kColorizedCopyLimit) copies.Truncate(kColorizedCopyLimit);
    copies.InsertFront(copy);
    KColorAdjustment adjustment;
    adjustment.enabled = true;
    adjustment.colour = TintOf(KColor(colorize), static_cast<uint8_t>(strength & 255));
    adjustment.colorizeSaturation = layout.colorChange.colorizeWithSaturation != 0;
    adjustment.colorizeBrightness = layout.colorChange.withBrightness != 0;
    adjustment.algorithm = static_cast<KColorizeAlgorithm>(layout.colorChange.algorithm);
    ApplyColorAdjustment(copy->bitmap, adjustment);
    return &copy->bitmap;
}

void KStateImage::ColorizeColors(const KControl* control, uint32_t& fill, uint32_t& border) const {
    const KColor colorize(control ? control->GetColorize() : 0u);
    if (colorize.Alpha() == 0) return;
    const KStyleColorChange& change = layout.colorChange;
    if (change.colorizeStrength > 0) {
        KColor colour(fill);
        colour.Colorize(TintOf(colorize, static_cast<uint8_t>(change.colorizeStrength & 255)),
                        change.colorizeWithSaturation != 0, change.withBrightness != 0, change.algorithm);
        fill = colour.argb;
    }
    if (change.rectColorizeStrength > 0) {
        KColor colour(border);
        colour.Colorize(TintOf(colorize, static_cast<uint8_t>(change.rectColorizeStrength & 255)),
                        change.colorizeWithSaturation != 0, change.withBrightness != 0, change.algorithm);
        border = colour.argb;
    }
}

void KStateImage::Paint(KControl* control, KDrawer& drawer, const KRect& rect, uint8_t alpha, uint8_t mode) {
    const uint32_t colorize = control ? control->GetColorize() : 0u;
    if (kstyle::KImageEntry* entry = ChooseEntry(rect)) {
        KBitmap* bitmap = ChooseBitmap(*entry, colorize);
        const uint8_t blitAlpha = ScaledAlpha(rectangle.alpha, alpha);
        const auto drawMode = static_cast<KDrawMode>(rectangle.op);
        const int32_t w = bitmap->Width();
        const int32_t h = bitmap->Height();
        const KRect whole{0, 0, w - 1, h - 1};
        const KSize corner{entry->layout.hcorner, entry->layout.vcorner};
        if (mode == 0) {
            KRect drawn;
            drawer.DrawImageFitted(drawn, rect, bitmap, whole, 0, blitAlpha, drawMode, KSize{-1, -1});
        } else if (knob.rotation != 0 && knob.value) {
            const double base = knob.baseAngle;
            const float angle = static_cast<float>((2.0 * base - 2.0 * std::numbers::pi) * *knob.value);
            drawer.RotatedBlt(rect, bitmap, whole, angle, blitAlpha, drawMode);
        } else if (!knob.value) {
            drawer.StretchBltBorders(rect, bitmap, whole, corner, entry->layout.fill, entry->layout.hfill,
                                     entry->layout.vfill, blitAlpha, drawMode, 1.0);
        } else {
            const int32_t k = StripFrame(w, h, *knob.value);
            const KRect frame{0, k * w, w - 1, k * w + w - 1};
            if (knob.arc == 0) {
                drawer.StretchBltBorders(rect, bitmap, frame, corner, entry->layout.fill, entry->layout.hfill,
                                         entry->layout.vfill, blitAlpha, drawMode, 1.0);
            } else {
                const double start = knob.start ? *knob.start : 0.0;
                const double value = *knob.value;
                if (start < 0.0001 && value > 0.9999) {
                    drawer.StretchBlt(rect, bitmap, frame, blitAlpha, drawMode);
                } else {
                    const double base = knob.baseAngle;
                    const double span = 2.0 * std::numbers::pi - 2.0 * base;
                    drawer.StretchBltArc(rect, bitmap, frame, start * span + base, value * span + base, blitAlpha,
                                         drawMode);
                }
            }
        }
    }

    uint32_t fill = rectangle.color;
    uint32_t border = rectangle.rectangleColor;
    if ((fill >> 24) == 0 && (border >> 24) == 0) return;
    ColorizeColors(control, fill, border);
    fill = WithAlpha(fill, ScaledAlpha(static_cast<uint8_t>(fill >> 24), alpha));
    border = WithAlpha(border, ScaledAlpha(static_cast<uint8_t>(border >> 24), alpha));
    KFrameBox box;
    box.left = rect.left + rectangle.rectangleBorderX + rectangle.rectangleOfsX;
    box.top = rect.top + rectangle.rectangleBorderY + rectangle.rectangleOfsY;
    box.right = rect.right - rectangle.rectangleBorderX + rectangle.rectangleOfsX;
    box.bottom = rect.bottom - rectangle.rectangleBorderY + rectangle.rectangleOfsY;
    const int32_t copy = static_cast<int32_t>(KDrawMode::Copy);
    if (rectangle.op == copy && entries.Count() > 0) {
        box.fillMode = (fill >> 24) == 255 ? copy : 1;
        box.borderMode = (border >> 24) == 255 ? copy : 1;
    } else {
        box.fillMode = rectangle.op;
        box.borderMode = rectangle.op;
    }
    box.borderWidth = rectangle.lineWidth;
    box.cornerSize = rectangle.cornerSize;
    box.borderColour = border;
    box.fillColour = fill;
    box.secondFillColour = GradientColorOf(fill, rectangle.gradient);
    box.gradientKind = rectangle.gradientType;
    box.frameKind = rectangle.cornerType;
    drawer.PaintFrame(box);
}

bool KStateImage::ApplyInversion(KControl* control) const {
    if (!control) return rectangle.inversion == 2;
    switch (rectangle.inversion) {
    case 0: control->SetOnInvertedBackground(false); return false;
    case 1: control->SetOnInvertedBackground(true); return false;
    case 2: {
        const KControl* parent = control->GetParent();
        control->SetOnInvertedBackground(parent && parent->IsOnInvertedBackground());
        return true;
    }
    default: {
        uint32_t fill = rectangle.color;
        uint32_t border = rectangle.rectangleColor;
        ColorizeColors(control, fill, border);
        const KColor colour(fill);
        KStyleInterface* style = control->GetWindowStyle();
        const int32_t limit = style ? style->GetMetric(MetricIndex("AutoColorInvertLimit")) : 0;
        const bool physical = style && style->GetMetric(MetricIndex("AutoColorInvertPhysical")) != 0;
        const int32_t lightness =
            physical
                ? static_cast<int32_t>((19595u * colour.Red() + 38469u * colour.Green() + 7471u * colour.Blue()) >> 16)
                : std::max({colour.Red(), colour.Green(), colour.Blue()});
        control->SetOnInvertedBackground(lightness >= limit);
        return false;
    }
    }
}

void KStateImage::Assign(const KStateImage& other) {
    if (&other == this) return;
    layout = other.layout;
    rectangle = other.rectangle;
    present = other.present;
    entries.Assign(other.entries);
    firstEntrySize = other.firstEntrySize;
    knob = other.knob;
}
