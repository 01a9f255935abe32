#include "gui/drawing/images/KColorAdjustment.h"

#include "gui/drawing/bitmaps/KBitmap.h"
#include "gui/drawing/colors/KColorHSV.h"
#include "io/codecs/KVariant.h"
#include "io/xml/KXmlName.h"
#include "io/xml/KXmlNode.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kTolerance = 1e-10;
constexpr uint32_t kDefaultColour = 0xFF800000u;

constexpr const char* kAlgorithmNames[] = {"Full brightness", "Linear brightness", "Brightness only saturated"};

template <typename Operation>
void ForEachColour(KBitmap& bitmap, Operation op) {
    KColor* first = bitmap.IsPalettized() ? bitmap.Palette() : bitmap.Pixels();
    if (first == nullptr) return;
    const int64_t count = bitmap.IsPalettized() ? KBitmap::kPaletteSize : bitmap.PixelCount();
    for (int64_t i = 0; i < count; ++i) op(first[i]);
}

// round(x x 255) to nearest, ties to even, kept within a range no pixel
// arithmetic overflows in.
int64_t Scaled255(double x) {
    const double v = std::nearbyint(x * 255.0);
    if (std::isnan(v)) return 0;
    return static_cast<int64_t>(std::clamp(v, -1e9, 1e9));
}

void Blend(KColor& pixel, KColor tint, uint32_t a) {
    if (a == 0) return;
    if (a == 255) {
        pixel.SetRgb(tint);
        return;
    }
    pixel.SetRed(static_cast<uint8_t>((pixel.Red() * (255 - a) + tint.Red() * a) >> 8));
    pixel.SetGreen(static_cast<uint8_t>((pixel.Green() * (255 - a) + tint.Green() * a) >> 8));
    pixel.SetBlue(static_cast<uint8_t>((pixel.Blue() * (255 - a) + tint.Blue() * a) >> 8));
}

void StoreFlag(KXmlNode& node, bool storing, const KXmlName& name, bool& flag) {
    if (storing) {
        if (flag) {
            KVariant v;
            v.SetInt8(1);
            node.SetAttribute(name, v);
        }
    } else {
        flag = node.HasAttribute(name) && node.GetAttribute().GetBool() != 0;
    }
}

void StoreDouble(KXmlNode& node, bool storing, const KXmlName& name, double& value, double defaultValue) {
    if (storing) {
        if (std::fabs(value - defaultValue) >= kTolerance) {
            KVariant v;
            v.SetDouble(value);
            node.SetAttribute(name, v);
        }
    } else {
        value = node.HasAttribute(name) ? node.GetAttribute().GetDouble() : defaultValue;
    }
}

}  // namespace

const KKeywordTable<3>& ColorizeAlgorithmKeywords() {
    static const KKeywordTable<3> table(kAlgorithmNames);
    return table;
}

bool KColorAdjustment::HasEffect() const {
    return enabled &&
           (colour.Alpha() != 0 || std::fabs(brightness) >= kTolerance || std::fabs(contrast - 1.0) >= kTolerance ||
            std::fabs(saturation) >= kTolerance || std::fabs(hue) >= kTolerance);
}

void KColorAdjustment::Store(KXmlNode& node, const KStoreContext& context) {
    const bool storing = context.IsStoring();
    StoreFlag(node, storing, "ColorizeEnable", enabled);
    const KXmlName colourName("Colorize");
    if (storing) {
        if (colour.argb != kDefaultColour) {
            KVariant v;
            v.SetText(ColorToHex(colour));
            node.SetAttribute(colourName, v);
        }
    } else {
        colour = node.HasAttribute(colourName) ? KColor(ColorFromHex(node.GetAttribute().GetString()))
                                               : KColor(kDefaultColour);
    }
    StoreFlag(node, storing, "ColorizeSaturation", colorizeSaturation);
    StoreFlag(node, storing, "ColorizeBrightness", colorizeBrightness);
    StoreDouble(node, storing, "AdjustBrightness", brightness, 0.0);
    StoreDouble(node, storing, "AdjustContrast", contrast, 1.0);
    StoreDouble(node, storing, "AdjustSaturation", saturation, 0.0);
    StoreDouble(node, storing, "AdjustHue", hue, 0.0);
    const KXmlName algorithmName("ColorizeAlgorithm");
    if (storing) {
        const int32_t index = static_cast<int32_t>(algorithm);
        if (index > 0 && index < 3) {
            KVariant v;
            v.SetText(KString::FromLatin1(kAlgorithmNames[index]));
            node.SetAttribute(algorithmName, v);
        }
    } else {
        int32_t index = 0;
        if (node.HasAttribute(algorithmName)) {
            const KString text = node.GetAttribute().GetString();
            if (!text.IsEmpty()) index = std::max(ColorizeAlgorithmKeywords().IndexOf(text), 0);
        }
        algorithm = static_cast<KColorizeAlgorithm>(index);
    }
}

KString KColorAdjustment::GetKey() const {
    KString key = ColorToHex(colour);
    if (!enabled) return key;
    if (std::fabs(brightness) >= kTolerance || std::fabs(contrast - 1.0) >= kTolerance ||
        std::fabs(saturation) >= kTolerance || std::fabs(hue) >= kTolerance) {
        for (double v : {brightness, contrast, saturation, hue}) key += KString::FromDouble(v, 4);
    }
    if (colorizeSaturation || colorizeBrightness) {
        key += KString::FromLatin1(colorizeSaturation ? "1" : "0");
        key += KString::FromLatin1(colorizeBrightness ? "1" : "0");
    }
    if (algorithm != KColorizeAlgorithm::FullBrightness) key += KString::FromInteger(static_cast<int32_t>(algorithm));
    return key;
}

void ApplyColorAdjustment(KBitmap& bitmap, const KColorAdjustment& a) {
    if (!a.HasEffect()) return;
    const KColor tint = a.colour;
    const uint32_t strength = tint.Alpha();
    uint8_t th, ts, tv;
    ColorToHSV(tint, th, ts, tv);
    if (strength != 0) {
        ForEachColour(bitmap, [&](KColor& pixel) {
            if (a.colorizeBrightness) {
                pixel.Colorize(tint, a.colorizeSaturation, true, static_cast<int32_t>(a.algorithm));
                return;
            }
            uint8_t h, s, v;
            ColorToHSV(pixel, h, s, v);
            KColor t = pixel;
            if (a.colorizeSaturation)
                HSVToColor(t, th, ts, std::max({pixel.Red(), pixel.Green(), pixel.Blue()}));
            else
                HSVToColor(t, th, s, v);
            Blend(pixel, t, strength);
        });
    }
    AdjustBrightnessContrast(bitmap, a.contrast, a.brightness);
    AdjustHueSaturation(bitmap, a.hue, a.saturation, 0.0);
    bitmap.SetChanged();
}

void AdjustBrightnessContrast(KBitmap& bitmap, double contrast, double brightness) {
    const int64_t c = Scaled255(contrast), b = Scaled255(brightness);
    if (c == 255 && b == 0) return;
    ForEachColour(bitmap, [c, b](KColor& pixel) {
        auto channel = [c, b](uint8_t v) {
            return static_cast<uint8_t>(std::clamp<int64_t>(c * (int64_t{v} - 127) / 255 + b + 127, 0, 255));
        };
        pixel.SetRed(channel(pixel.Red()));
        pixel.SetGreen(channel(pixel.Green()));
        pixel.SetBlue(channel(pixel.Blue()));
    });
    bitmap.SetChanged();
}

void AdjustHueSaturation(KBitmap& bitmap, double hue, double saturation, double value) {
    const int64_t hh = Scaled255(hue), ss = Scaled255(saturation), vv = Scaled255(value);
    if (hh == 0 && ss == 0 && vv == 0) return;
    ForEachColour(bitmap, [hh, ss, vv](KColor& pixel) {
        uint8_t h, s, v;
        ColorToHSV(pixel, h, s, v);
        const int64_t nh = ((int64_t{h} + hh) % 256 + 256) % 256;
        const int64_t ns = std::clamp<int64_t>(int64_t{s} * (ss + 256) / 256, 0, 255);
        const int64_t nv = std::clamp<int64_t>(int64_t{v} + vv, 0, 255);
        HSVToColor(pixel, static_cast<uint8_t>(nh), static_cast<uint8_t>(ns), static_cast<uint8_t>(nv));
    });
    bitmap.SetChanged();
}
