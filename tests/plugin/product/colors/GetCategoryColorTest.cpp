// Category colours: whole names first, then words inside the text, then the
// default that callers read as "no known category".
#include "plugin/product/colors/GetCategoryColor.h"

#include <gtest/gtest.h>

namespace {

constexpr std::uint32_t Rgb(std::uint32_t r, std::uint32_t g, std::uint32_t b) {
    return 0xFF000000u | (r << 16) | (g << 8) | b;
}

}  // namespace

TEST(GetCategoryColor, NamesWordsAndDefault) {
    struct Case {
        const char* text;
        std::uint32_t color;
    };
    const Case cases[] = {
        {"Dynamics", Rgb(127, 93, 0)},    {"dynamics", Rgb(127, 93, 0)},       {"STUDIO", Rgb(0, 73, 127)},
        {"Stereo", Rgb(0, 127, 125)},     {"Stereo tools", Rgb(79, 108, 127)},  // not the name, no known word
        {"Tape Delay", Rgb(114, 127, 0)}, {"Stomps FX", Rgb(127, 93, 0)},       // the name wins over the word "FX"
        {"Guitar FX", Rgb(127, 0, 0)},    {"Stomps Main", Rgb(0, 127, 27)},    {"parametric eq", Rgb(0, 127, 27)},
        {"Limiter", Rgb(127, 0, 0)},      {"Time stretch", Rgb(127, 42, 110)}, {"", Rgb(79, 108, 127)},
        {"Dynamic", Rgb(79, 108, 127)},
    };
    for (const Case& c : cases) EXPECT_EQ(GetCategoryColor(KString::FromLatin1(c.text)), c.color) << c.text;
    EXPECT_EQ(kUnknownCategoryColor, Rgb(79, 108, 127));
}
