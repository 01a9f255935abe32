// KExpCache gives exactly std::exp of each argument in turn, whether the
// argument repeats, changes, is a signed zero, infinite or NaN.
#include "core/math/KExpCache.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

TEST(KExpCache, EachAnswerIsTheExponentialOfItsOwnArgument) {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // In this order: repeats keep, every change (a NaN in between included)
    // is computed anew.
    const double arguments[] = {
        0.0, 0.0,   -0.0, 0.6907755278982137, 0.6907755278982137, -1.2, nan, nan, -1.2, inf, -inf, -inf, 1e-300,
        0.0, 709.0, 710.0};
    KExpCache cache;
    for (const double x : arguments) {
        const double expected = std::exp(x);
        const double got = cache(x);
        if (std::isnan(expected)) {
            EXPECT_TRUE(std::isnan(got)) << x;
        } else {
            EXPECT_EQ(std::bit_cast<uint64_t>(got), std::bit_cast<uint64_t>(expected)) << x;
        }
    }
}
