#include "platform/vector/KVecComplex.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace {

TEST(KVecComplex, MagnitudePhaseAndBackToCartesian) {
    const std::vector<float> z = {3.0f, 4.0f, -1.0f, 0.0f, 0.0f, -2.0f, 0.0f, 0.0f};
    std::vector<float> magnitude(4), phase(4), back(8, 9.0f);
    KVec::Magnitude(z.data(), magnitude.data(), 4);
    KVec::Phase(z.data(), phase.data(), 4);
    EXPECT_EQ(magnitude, (std::vector<float>{5.0f, 1.0f, 2.0f, 0.0f}));
    EXPECT_FLOAT_EQ(phase[0], std::atan2(4.0f, 3.0f));
    EXPECT_FLOAT_EQ(phase[1], std::numbers::pi_v<float>);
    EXPECT_FLOAT_EQ(phase[2], -std::numbers::pi_v<float> / 2);
    EXPECT_EQ(phase[3], 0.0f);
    KVec::PolarToCartesian(magnitude.data(), phase.data(), back.data(), 4);
    for (int i = 0; i < 8; ++i) EXPECT_NEAR(back[i], z[i], 1e-6) << i;
    KVec::PolarToCartesian(magnitude.data(), phase.data(), back.data(), 0);
}

}  // namespace
