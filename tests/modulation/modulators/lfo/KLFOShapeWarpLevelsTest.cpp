// The modulator's shape rendered through the phase warps at processor
// levels 7 and 8: the base build and the AVX2 build give the same waveform
// within the rounding of fused steps and vector approximations.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "dsp/simd/curves/PhaseWarpRenderer.h"
#include "dsp/simd/dispatch/SimdLevel.h"
#include "modulation/modulators/lfo/KLFO.h"
#include "support/SimdTestSupport.h"

namespace {

using namespace SimdKernels;

class LFOShapeLevels : public simdtest::FreshTable {
protected:
    // Every warp type of the modulator's own table at the forced level.
    std::vector<std::vector<float>> RenderAll(int level, const WavetableReference* table, int32_t count, double amount,
                                              double step, bool cubic) {
        UseLevel(level);
        std::vector<std::vector<float>> shapes;
        for (int32_t type = 0; type <= 29; ++type) {
            std::vector<float> out(static_cast<size_t>(count));
            RenderPhaseWarp(table, type, out.data(), 0.0, 1.0 / count, amount, step, count, cubic);
            shapes.push_back(std::move(out));
        }
        return shapes;
    }
};

TEST_F(LFOShapeLevels, EveryWarpOfTheShapeIsTheSameAtLevelsSevenAndEight) {
    if (GetCPUFeatureLevel() < kSimdLevelAvx2) GTEST_SKIP() << "no AVX2 with FMA on this processor";
    KLFO lfo;
    lfo.UpdateShape();
    const WavetableReference table{lfo.Generator().TableData()};
    struct Amount {
        double start, step;
    };
    const Amount amounts[] = {{0.0, 0.0}, {0.5, 0.0}, {1.0, 0.0}, {0.0, 1.0 / 299.0}};
    for (int32_t count : {11, 12, 13, 15, 300})
        for (const Amount& a : amounts)
            for (bool cubic : {false, true}) {
                const auto base = RenderAll(7, &table, count, a.start, a.step, cubic);
                const auto wide = RenderAll(8, &table, count, a.start, a.step, cubic);
                for (int32_t type = 0; type <= 29; ++type) {
                    // The reads through the table itself amplify the rounding.
                    const double tolerance = type >= 28 ? 2e-4 : 5e-5;
                    for (int32_t i = 0; i < count; ++i)
                        ASSERT_NEAR(base[type][i], wide[type][i], tolerance)
                            << "type " << type << ", count " << count << ", amount " << a.start << " + i " << a.step
                            << (cubic ? ", cubic" : ", linear") << ", sample " << i;
                }
            }
}

}  // namespace
