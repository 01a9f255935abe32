#include "gui/drawing/colors/KColorHSV.h"

#include <algorithm>
#include <cmath>

void ColorToHSV(KColor color, uint8_t& hue, uint8_t& saturation, uint8_t& value) {
    const int32_t r = color.Red(), g = color.Green(), b = color.Blue();
    const int32_t max = std::max({r, g, b});
    const int32_t min = std::min({r, g, b});
    value = static_cast<uint8_t>(max);
    if (max == min) {
        hue = 0;
        saturation = 0;
        return;
    }
    const int32_t d = max - min;
    saturation = static_cast<uint8_t>(d * 255 / max);
    int32_t h;
    if (r == max)
        h = (g - b) * 255 / (6 * d);
    else if (g == max)
        h = 85 + (b - r) * 255 / (6 * d);
    else
        h = 170 + (r - g) * 255 / (6 * d);
    hue = static_cast<uint8_t>(h);  // a negative hue wraps around
}

namespace {
void AssignBySector(KColor& color, int32_t sector, uint8_t v, uint8_t p, uint8_t q, uint8_t t) {
    uint8_t r, g, b;
    switch (sector) {
    case 0: r = v, g = t, b = p; break;
    case 1: r = q, g = v, b = p; break;
    case 2: r = p, g = v, b = t; break;
    case 3: r = p, g = q, b = v; break;
    case 4: r = t, g = p, b = v; break;
    case 5: r = v, g = p, b = q; break;
    default: return;
    }
    color.SetRed(r);
    color.SetGreen(g);
    color.SetBlue(b);
}

uint8_t ByteOf(float x) {
    const float scaled = std::nearbyint(x * 255.0f);
    if (!(scaled >= -2147483648.0f && scaled < 2147483648.0f)) return 0;
    return static_cast<uint8_t>(static_cast<int32_t>(scaled));
}
}  // namespace

void HSVToColor(KColor& color, uint8_t hue, uint8_t saturation, uint8_t value) {
    if (saturation == 0) {
        color.SetRed(value);
        color.SetGreen(value);
        color.SetBlue(value);
        return;
    }
    const int32_t six = hue * 6;
    const int32_t sector = six >> 8;
    const int32_t f = six & 255;
    const int32_t p = (255 - saturation) * (value + 1) >> 8;
    int32_t qt;
    if (sector & 1)
        qt = (255 - ((saturation + 1) * f >> 8)) * (value + 1) >> 8;
    else
        qt = (255 - ((saturation + 1) * (255 - f) >> 8)) * (value + 1) >> 8;
    AssignBySector(color, sector, value, static_cast<uint8_t>(p), static_cast<uint8_t>(qt), static_cast<uint8_t>(qt));
}

void HSVToColorF(KColor& color, float hue, float saturation, float value) {
    if (saturation == 0.0f || std::isnan(saturation)) {
        const float grey = value * 255.0f;
        const uint8_t g = (grey >= -2147483648.0f && grey < 2147483648.0f)
                              ? static_cast<uint8_t>(static_cast<int32_t>(grey))
                              : uint8_t{0};
        color.SetRed(g);
        color.SetGreen(g);
        color.SetBlue(g);
        return;
    }
    const float a = hue * 6.0f;
    if (!(a > -1.0f && a < 6.0f)) return;  // trunc(a) outside 0..5 (NaN too)
    const int32_t sector = static_cast<int32_t>(a);
    const float f = a - static_cast<float>(sector);
    const float p = (1.0f - saturation) * value;
    float qt;
    if (sector & 1)
        qt = (1.0f - f * saturation) * value;
    else
        qt = ((f - 1.0f) * saturation + 1.0f) * value;
    AssignBySector(color, sector, ByteOf(value), ByteOf(p), ByteOf(qt), ByteOf(qt));
}
