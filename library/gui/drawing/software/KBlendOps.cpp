#include "gui/drawing/software/KBlendOps.h"

namespace kblend {

void ApplyMode(KDrawMode mode, KColor& pixel, KColor colour, uint32_t a) {
    // clang-format off
    switch (static_cast<int32_t>(mode)) {
#define KBLEND_CASE(n) case n: PixelOp<n>{}(pixel, 0, 0, colour, a); return;
        KBLEND_CASE(1) KBLEND_CASE(2) KBLEND_CASE(3) KBLEND_CASE(4) KBLEND_CASE(5) KBLEND_CASE(6) KBLEND_CASE(7)
        KBLEND_CASE(8) KBLEND_CASE(9) KBLEND_CASE(10) KBLEND_CASE(11) KBLEND_CASE(12) KBLEND_CASE(13)
        KBLEND_CASE(14) KBLEND_CASE(15) KBLEND_CASE(16) KBLEND_CASE(17) KBLEND_CASE(18) KBLEND_CASE(19)
        KBLEND_CASE(20) KBLEND_CASE(21) KBLEND_CASE(22) KBLEND_CASE(23) KBLEND_CASE(24) KBLEND_CASE(25)
        KBLEND_CASE(26)
#undef KBLEND_CASE
        default: return;
    }
    // clang-format on
}

}  // namespace kblend
