#include "plugin/product/colors/GetCategoryColor.h"

namespace {

struct CategoryColor {
    const char* text;
    std::uint32_t color;
};

constexpr std::uint32_t Rgb(std::uint32_t r, std::uint32_t g, std::uint32_t b) {
    return 0xFF000000u | (r << 16) | (g << 8) | b;
}

// Whole names come first, so "Stomps FX" keeps its own colour although it
// contains "FX".
// clang-format off
constexpr CategoryColor kNames[] = {
    {"Dynamics",    Rgb(127, 93, 0)},   {"Distortion", Rgb(127, 0, 0)},
    {"Modulation",  Rgb(0, 73, 127)},   {"Stereo",     Rgb(0, 127, 125)},
    {"Spectral",    Rgb(127, 0, 50)},   {"Special",    Rgb(127, 0, 0)},
    {"Synthesis",   Rgb(127, 42, 110)}, {"Instrument", Rgb(127, 42, 110)},
    {"Studio",      Rgb(0, 73, 127)},   {"Guitar",     Rgb(127, 0, 0)},
    {"Stomps Main", Rgb(0, 127, 27)},   {"Stomps FX",  Rgb(127, 93, 0)},
};
constexpr CategoryColor kWords[] = {
    {"Reverb",     Rgb(114, 127, 0)},  {"Delay",  Rgb(114, 127, 0)},
    {"EQ",         Rgb(0, 127, 27)},   {"Generator", Rgb(127, 42, 110)},
    {"Filter",     Rgb(0, 127, 27)},   {"Saturation", Rgb(127, 0, 0)},
    {"Limit",      Rgb(127, 0, 0)},    {"Time",   Rgb(127, 42, 110)},
    {"Pitch",      Rgb(127, 0, 50)},   {"FX",     Rgb(127, 0, 0)},
};
// clang-format on

}  // namespace

std::uint32_t GetCategoryColor(const KString& category) {
    for (const CategoryColor& entry : kNames) {
        if (category.CompareNoCase(0, KString::FromLatin1(entry.text)) == 0) return entry.color;
    }
    for (const CategoryColor& entry : kWords) {
        if (category.FindNoCase(KString::FromLatin1(entry.text)) >= 0) return entry.color;
    }
    return kUnknownCategoryColor;
}
