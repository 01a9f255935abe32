#pragma once
// KColor: the 32-bit colour of every pixel, style and stored setting. As a
// number it is 0xAARRGGBB; in memory its four bytes are blue, green, red,
// alpha, so an array of KColor is the pixel layout of a 32-bit bitmap. Alpha
// 255 is opaque, 0 fully transparent; colour channels are never premultiplied.
//
// Its text form is eight upper-case hex digits RRGGBBAA (ColorToHex); six
// digits read back with alpha 255 (ColorFromHex). Both live with the other
// colour texts in core/text/formatting/KColorText.h.
#include "core/text/formatting/KColorText.h"

#include <bit>
#include <cstdint>

static_assert(std::endian::native == std::endian::little, "KColor's memory layout is blue, green, red, alpha");

struct KColor {
    uint32_t argb = 0;

    constexpr KColor() = default;
    constexpr KColor(uint32_t value) : argb(value) {}  // NOLINT: colours are written as 0xAARRGGBB numbers
    static constexpr KColor FromArgb(uint8_t a, uint8_t r, uint8_t g, uint8_t b) {
        return KColor((uint32_t{a} << 24) | (uint32_t{r} << 16) | (uint32_t{g} << 8) | b);
    }

    constexpr uint8_t Alpha() const { return static_cast<uint8_t>(argb >> 24); }
    constexpr uint8_t Red() const { return static_cast<uint8_t>(argb >> 16); }
    constexpr uint8_t Green() const { return static_cast<uint8_t>(argb >> 8); }
    constexpr uint8_t Blue() const { return static_cast<uint8_t>(argb); }
    constexpr void SetAlpha(uint8_t a) { argb = (argb & 0x00FFFFFFu) | (uint32_t{a} << 24); }
    constexpr void SetRed(uint8_t r) { argb = (argb & 0xFF00FFFFu) | (uint32_t{r} << 16); }
    constexpr void SetGreen(uint8_t g) { argb = (argb & 0xFFFF00FFu) | (uint32_t{g} << 8); }
    constexpr void SetBlue(uint8_t b) { argb = (argb & 0xFFFFFF00u) | b; }
    // Red, green and blue of rgb, this colour's alpha kept.
    constexpr void SetRgb(KColor rgb) { argb = (argb & 0xFF000000u) | (rgb.argb & 0x00FFFFFFu); }

    // Tints this colour in place; its alpha stays. tint's alpha is the
    // strength (0 leaves the colour alone, 255 replaces its red, green and
    // blue). The new colour takes the tint's hue; its saturation is the
    // tint's (useTintSaturation) or its own scaled by the tint's; with
    // adjustBrightness its value is combined with the tint's value by
    // brightnessMode: 0 multiply below the middle and screen above, 1 linear,
    // 2 only as far as the colour is saturated; any other mode keeps it.
    void Colorize(KColor tint, bool useTintSaturation, bool adjustBrightness, int32_t brightnessMode);

    friend constexpr bool operator==(KColor, KColor) = default;
};
static_assert(sizeof(KColor) == 4, "KColor is one 32-bit pixel");

inline KString ColorToHex(KColor color) { return ColorToHex(color.argb); }
