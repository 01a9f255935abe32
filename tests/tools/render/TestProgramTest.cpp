// The generated test program: deterministic, at the levels it promises.
#include "LevelSummary.h"
#include "TestProgram.h"

#include <gtest/gtest.h>

using namespace render;

TEST(TestProgram, SameArgumentsSameSamples) {
    EXPECT_EQ(GenerateTestSignal(TestSignal::kProgram, 48000, 2.0, 0.0),
              GenerateTestSignal(TestSignal::kProgram, 48000, 2.0, 0.0));
}

TEST(TestProgram, LoudPartsPeakAtMinusOneAndQuietPartsTwentyBelow) {
    for (TestSignal s : {TestSignal::kDrums, TestSignal::kVoice}) {
        const auto audio = GenerateTestSignal(s, 48000, 2.0, 0.0);
        ASSERT_EQ(audio.size(), 2u);
        ASSERT_EQ(audio[0].size(), 96000u);
        const std::vector<std::vector<float>> quiet = {{audio[0].begin(), audio[0].begin() + 48000},
                                                       {audio[1].begin(), audio[1].begin() + 48000}};
        const std::vector<std::vector<float>> loud = {{audio[0].begin() + 48000, audio[0].end()},
                                                      {audio[1].begin() + 48000, audio[1].end()}};
        EXPECT_NEAR(MeasureLevels(loud, loud, 48000, 0).inputPeakDb, -1.0, 0.01);
        EXPECT_NEAR(MeasureLevels(quiet, quiet, 48000, 0).inputPeakDb, -21.0, 0.01);
    }
    const auto shifted = GenerateTestSignal(TestSignal::kProgram, 48000, 1.0, -12.0);
    EXPECT_NEAR(MeasureLevels(shifted, shifted, 48000, 0).inputPeakDb, -13.0, 0.01);
}

TEST(LevelSummary, WindowsReportTheGainChange) {
    std::vector<std::vector<float>> in(2, std::vector<float>(1000, 0.5f));
    std::vector<std::vector<float>> out(2, std::vector<float>(1000, 0.25f));
    const LevelSummary s = MeasureLevels(in, out, 1000, 0.25);
    ASSERT_EQ(s.windows.size(), 4u);
    for (const LevelWindow& w : s.windows) EXPECT_NEAR(w.GainDb(), -6.0206, 1e-3);
    EXPECT_NEAR(s.windows[3].startSeconds, 0.75, 1e-12);
    const LevelSummary silent = MeasureLevels({{0.0f}}, {{0.0f}}, 1000, 0);
    EXPECT_EQ(silent.inputPeakDb, -200.0);
}
