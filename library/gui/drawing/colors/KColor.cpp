#include "gui/drawing/colors/KColor.h"

#include "gui/drawing/colors/KColorHSV.h"

#include <algorithm>

void KColor::Colorize(KColor tint, bool useTintSaturation, bool adjustBrightness, int32_t brightnessMode) {
    uint8_t hc, sc, vcByte;
    ColorToHSV(*this, hc, sc, vcByte);
    const int32_t vc = vcByte;
    uint8_t ht, st, vt;
    ColorToHSV(tint, ht, st, vt);

    int32_t v = vc;
    if (adjustBrightness) {
        switch (brightnessMode) {
        case 0:
            // A dark tint multiplies, a bright one screens.
            if (vt <= 127)
                v = (vc + 1) * (2 * vt + 1) >> 8;
            else
                v = 255 - ((256 - vc) * (511 - 2 * vt) >> 8);
            break;
        case 1: v = std::min(std::max(vc + vt, 128), 383) - 128; break;
        case 2: {
            const int32_t k = (vt - 128) * sc * sc;
            v = std::clamp(vc + k / 32768, 0, 255);
            break;
        }
        default: break;
        }
    }
    const int32_t s = useTintSaturation ? st : (sc + 1) * st >> 8;
    KColor n = *this;
    HSVToColor(n, ht, static_cast<uint8_t>(s), static_cast<uint8_t>(v));

    const int32_t a = tint.Alpha();
    if (a == 0) return;
    if (a == 255) {
        SetRgb(n);
        return;
    }
    SetRed(static_cast<uint8_t>((Red() * (255 - a) + n.Red() * a) >> 8));
    SetGreen(static_cast<uint8_t>((Green() * (255 - a) + n.Green() * a) >> 8));
    SetBlue(static_cast<uint8_t>((Blue() * (255 - a) + n.Blue() * a) >> 8));
}
