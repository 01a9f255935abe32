#include "dsp/saturation/CrossfadeGains.h"
#include "dsp/saturation/KAutoTune.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

void Gains(uint32_t type, double x, float& in, float& out) { GetCrossfadeGains(&type, x, &in, &out); }

}  // namespace

TEST(CrossfadeGains, LawsAtTheMiddle) {
    struct Case {
        uint32_t type;
        float in, out;
    };
    const Case cases[] = {
        {0, 0.25f, 0.25f}, {1, 0.5f, 0.5f}, {2, 0.70710678f, 0.70710678f},
        {3, 1.0f, 1.0f},   {4, 1.0f, 1.0f}, {5, 1.0f, 1.0f},
        {6, 1.0f, 1.0f},   {7, 1.0f, 1.0f},
    };
    for (const Case& c : cases) {
        float in = -1.0f, out = -1.0f;
        Gains(c.type, 0.5, in, out);
        EXPECT_NEAR(in, c.in, 1e-6f) << "type " << c.type;
        EXPECT_NEAR(out, c.out, 1e-6f) << "type " << c.type;
    }
}

TEST(CrossfadeGains, EveryLawRunsFromOutToIn) {
    for (uint32_t type = 0; type <= 7; ++type) {
        float in, out;
        Gains(type, 0.0, in, out);
        EXPECT_NEAR(in, 0.0f, 1e-7f) << type;
        EXPECT_NEAR(out, 1.0f, 1e-7f) << type;
        Gains(type, 1.0, in, out);
        EXPECT_NEAR(in, 1.0f, 1e-7f) << type;
        EXPECT_NEAR(out, 0.0f, 1e-7f) << type;
    }
    // Constant power keeps in^2 + out^2 at 1; the cut laws hold both at full
    // gain over the middle half.
    for (double x = 0.0; x <= 1.0; x += 0.05) {
        float in, out;
        Gains(2, x, in, out);
        EXPECT_NEAR(in * in + out * out, 1.0f, 1e-6f);
        if (x >= 0.25 && x <= 0.75)
            for (uint32_t type : {6u, 7u}) {
                Gains(type, x, in, out);
                EXPECT_FLOAT_EQ(in, 1.0f);
                EXPECT_FLOAT_EQ(out, 1.0f);
            }
    }
}

TEST(CrossfadeGains, UnknownTypeWritesNothing) {
    float in = 0.125f, out = 0.375f;
    Gains(8, 0.5, in, out);
    EXPECT_EQ(in, 0.125f);
    EXPECT_EQ(out, 0.375f);
}

TEST(KAutoTune, StartValues) {
    KAutoTune t;
    EXPECT_EQ(t.Speed, 0.5);
    EXPECT_EQ(t.Depth, 0.5);
    EXPECT_EQ(t.Note, -1);
    EXPECT_EQ(t.Input, -1.0);
    EXPECT_EQ(t.Output, -1.0);
    t.SampleRate = 48000.0;
    t.UpdateCoefficients();
    EXPECT_DOUBLE_EQ(t.RampRate, 1.0 / (0.0625 * 48000.0 + 1.0));
    EXPECT_DOUBLE_EQ(t.SmoothingLength, 0.0625 * 48000.0);
}

TEST(KAutoTune, NearestAllowedNote) {
    KAutoTune t;
    EXPECT_EQ(t.FindNearestNote(60.5), 60);  // tie rounds to even
    EXPECT_EQ(t.FindNearestNote(61.5), 62);
    EXPECT_EQ(t.FindNearestNote(-0.7), -1);
    for (uint8_t& a : t.Allowed) a = 0;
    t.Allowed[0] = 1;  // only C
    EXPECT_EQ(t.FindNearestNote(61.4), 60);
    EXPECT_EQ(t.FindNearestNote(66.0), 60);
    EXPECT_EQ(t.FindNearestNote(66.2), 72);
    t.Allowed[0] = 0;
    EXPECT_EQ(t.FindNearestNote(64.0), -1);  // nothing allowed
    t.Allowed[11] = 1;                       // only B
    EXPECT_EQ(t.FindNearestNote(0.3), -1);
    EXPECT_EQ(t.FindNearestNote(std::nan("")), -1);
}

TEST(KAutoTune, SnapsAfterANoteChange) {
    KAutoTune t;
    t.Speed = 1.0;
    t.Depth = 1.0;
    t.SampleRate = 44100.0;
    t.UpdateCoefficients();
    t.Process(61.3, 256);
    EXPECT_EQ(t.Note, 61);
    EXPECT_EQ(t.Output, 61.3);  // amount 0 right after the change
    t.Process(61.2, 256);
    EXPECT_EQ(t.Output, 61.0);
    t.Process(64.4, 256);  // new note: unsnapped again
    EXPECT_EQ(t.Output, 64.4);

    for (uint8_t& a : t.Allowed) a = 0;
    t.Process(64.4, 256);
    EXPECT_EQ(t.Output, 64.4);
    EXPECT_EQ(t.Note, -1);
}

TEST(KAutoTune, SlowSettingsSmoothAndRamp) {
    KAutoTune t;
    t.SampleRate = 48000.0;
    t.UpdateCoefficients();
    t.Process(60.4, 512);  // note change: amount 0
    // Deviation from zero towards the offset 0.4 with 3000-sample smoothing.
    const double offset = 60.4 - 60.0;
    EXPECT_NEAR(t.Deviation, offset * (1.0 - std::exp(-512.0 / 3000.0)), 1e-12);
    const double amount = t.Amount;
    EXPECT_DOUBLE_EQ(amount, 512.0 * t.RampRate);
    t.Process(60.4, 512);
    EXPECT_NEAR(t.Output, 60.4 - t.Deviation * amount, 1e-12);
    EXPECT_GT(t.Output, 60.0);
    EXPECT_LT(t.Output, 60.4);
    t.Process(60.4, 0);  // an empty block changes nothing but the output
    EXPECT_EQ(t.Amount, std::min(2 * amount, 1.0));
}
