#include "hosts/vst2/KVst2Transport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <utility>

namespace {

using namespace vst2;

constexpr int32_t kAll = kVstPpqPosValid | kVstTempoValid | kVstBarsValid | kVstTimeSigValid;

VstTimeInfo Time(int32_t flags) {
    VstTimeInfo t{};
    t.samplePos = 96000.4;
    t.sampleRate = 48000.0;
    t.ppqPos = 4.0;
    t.tempo = 120.0;
    t.barStartPos = 4.0;
    t.timeSigNumerator = 4;
    t.timeSigDenominator = 4;
    t.flags = flags;
    return t;
}

TEST(Vst2Transport, ARecordTheHostMarksValidIsTakenWhole) {
    VstTimeInfo t = Time(kAll | kVstTransportPlaying);
    t.timeSigNumerator = 6;
    t.timeSigDenominator = 8;
    t.barStartPos = 3.3;
    KTransportInfo info;
    info.flags = 0x18;  // the adapter's own bits
    FillPlaybackInfo(info, &t, false);
    EXPECT_EQ(info.samplePosition, 96000);
    EXPECT_EQ(info.tempo, 120.0);
    EXPECT_EQ(info.position, 4.0);
    EXPECT_EQ(info.numerator, 6);
    EXPECT_EQ(info.denominator, 8);
    EXPECT_EQ(info.barStart, 3.5);
    EXPECT_EQ(info.loopStart, -1.0);
    EXPECT_EQ(info.flags, 0x18 | KTransportInfo::kPlaying);
}

TEST(Vst2Transport, WhatTheHostDoesNotGiveStaysUnknown) {
    struct Case {
        const char* what;
        bool record;
        bool offline;
        int32_t flags;
        double tempo, samplePos, ppq, cycleStart, cycleEnd;
        int32_t numerator;
        // expected
        double eTempo, ePosition, eBarStart, eLoopStart;
        int64_t eSample;
        int32_t eNumerator;
        bool ePlaying;
    };
    const Case cases[] = {
        {"no record", false, false, kAll, 120, 0, 0, 0, 0, 4, -1, -1, -1, -1, -1, 4, false},
        {"no record offline", false, true, kAll, 120, 0, 0, 0, 0, 4, -1, -1, -1, -1, -1, 4, false},
        {"offline from 0", true, true, kAll, 120, 0, 0, 0, 0, 4, 120, -1, 4, -1, -1, 4, true},
        {"tempo of exactly 1", true, false, kAll, 1.0, 10, 2, 0, 0, 4, -1, 2, 4, -1, 10, 4, false},
        {"numerator 0 keeps 4/4", true, false, kAll, 90, 10, 2, 0, 0, 0, 90, 2, 4, -1, 10, 4, false},
        {"cycle end at its start", true, false, kAll | kVstCyclePosValid, 90, 10, 2, 8, 8, 4, 90, 2, 4, -1, 10, 4,
         false},
        {"cycle not marked valid", true, false, kAll, 90, 10, 2, 8, 16, 4, 90, 2, 4, 8, 10, 4, false},
        {"nothing marked valid", true, false, 0, 90, 10, 2, 0, 0, 3, -1, -1, -1, -1, 10, 4, false},
    };
    for (const Case& c : cases) {
        VstTimeInfo t = Time(c.flags);
        t.tempo = c.tempo;
        t.samplePos = c.samplePos;
        t.ppqPos = c.ppq;
        t.cycleStartPos = c.cycleStart;
        t.cycleEndPos = c.cycleEnd;
        t.timeSigNumerator = c.numerator;
        KTransportInfo info{7, 7, 7, 7, 7, 7, 7, 7, 0xFF};
        FillPlaybackInfo(info, c.record ? &t : nullptr, c.offline);
        EXPECT_EQ(info.tempo, c.eTempo) << c.what;
        EXPECT_EQ(info.position, c.ePosition) << c.what;
        EXPECT_EQ(info.barStart, c.eBarStart) << c.what;
        EXPECT_EQ(info.loopStart, c.eLoopStart) << c.what;
        EXPECT_EQ(info.loopEnd, c.eLoopStart < 0 ? -1.0 : c.cycleEnd) << c.what;
        EXPECT_EQ(info.samplePosition, c.eSample) << c.what;
        EXPECT_EQ(info.numerator, c.eNumerator) << c.what;
        EXPECT_EQ((info.flags & KTransportInfo::kPlaying) != 0, c.ePlaying) << c.what;
        EXPECT_EQ(info.flags & 0xF8, 0xF8) << c.what;
    }
}

TEST(Vst2Transport, TheSamplePositionRoundsToTheNearestTiesToEven) {
    const std::pair<double, int64_t> cases[] = {
        {96000.6, 96001}, {2.5, 2}, {3.5, 4}, {-1.5, -2}, {-0.4, 0}, {4503599627370497.0, 4503599627370497},
    };
    for (const auto& [position, expected] : cases) {
        VstTimeInfo t = Time(kAll);
        t.samplePos = position;
        KTransportInfo info;
        FillPlaybackInfo(info, &t, false);
        EXPECT_EQ(info.samplePosition, expected) << position;
    }
}

TEST(Vst2Transport, TheRequestMaskAsksForTheFieldsUsed) { EXPECT_EQ(kVst2TimeInfoRequest, 0x3EC7); }

}  // namespace
