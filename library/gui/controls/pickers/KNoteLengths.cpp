#include "gui/controls/pickers/KNoteLengths.h"

namespace {

// clang-format off
constexpr const char* kTexts[knotelengths::kCount] = {
    "1/128 T", "1/128", "1/128 D", "1/64 T", "1/64", "1/64 D", "1/32 T", "1/32", "1/32 D",
    "1/16 T", "1/16", "1/16 D", "1/8 T", "1/8", "1/8 D", "1/4 T", "1/4", "1/4 D",
    "1/2 T", "1/2", "1/2 D", "1 T", "1", "1 D", "2 T", "2", "2 D", "4 T", "4", "4 D",
    "8 T", "8", "8 D", "16 T", "16", "16 D", "32 T", "32", "32 D"};
// clang-format on
constexpr double kDenominators[13] = {128, 64, 32, 16, 8, 4, 2, 1, 0.5, 0.25, 0.125, 0.0625, 0.03125};

}  // namespace

namespace knotelengths {

const char* Text(int32_t index) { return kTexts[index]; }
const char* const* Texts() { return kTexts; }

double DurationMs(int32_t index, double tempo) {
    if (index < 0 || index >= kCount || !(tempo > 0.0)) return -1.0;
    double d = kDenominators[index / 3];
    if (index % 3 == 0) d *= 1.5;
    if (index % 3 == 2) d *= 2.0 / 3.0;
    return 240000.0 / (d * tempo);
}

}  // namespace knotelengths
