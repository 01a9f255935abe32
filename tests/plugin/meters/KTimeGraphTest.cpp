#include "plugin/meters/KTimeGraph.h"

#include <gtest/gtest.h>

#include <memory>

#include "dsp/spectral/pitch/KSpectrumAnalysis.h"

TEST(KTimeGraph, ChannelsAreLimitedToTheRoomAndColumnsFollowTheRate) {
    KTimeGraph graph;
    graph.SetChannels(12, 48000.0);
    EXPECT_EQ(graph.GetShownChannels(), 8);
    EXPECT_EQ(graph.GetSamplesPerPixel(), 240);  // 0.005 s per column
    ASSERT_NE(graph.Series(7), nullptr);
    EXPECT_EQ(graph.Series(8), nullptr);
    struct Case {
        double secondsPerPixel, rate;
        int32_t samples;
    };
    // 0.48 rounds to 0 and is raised to one sample; a rate not set up yet,
    // or a time so long its samples overflow, gives one too.
    for (const Case& c :
         {Case{0.00001, 48000.0, 1}, Case{0.005, 0.5, 1}, Case{0.005, 44100.0, 220}, Case{1e300, 48000.0, 1}}) {
        graph.Settings().secondsPerPixel = c.secondsPerPixel;
        graph.SetChannels(2, c.rate);
        EXPECT_EQ(graph.GetSamplesPerPixel(), c.samples) << c.secondsPerPixel << " " << c.rate;
        EXPECT_EQ(graph.GetSampleRate(), c.rate);
    }
    EXPECT_EQ(graph.GetShownChannels(), 2);
    graph.SetChannels(-3, 48000.0);
    EXPECT_EQ(graph.GetShownChannels(), 0);
}

TEST(KTimeGraph, AnalysisSizeIsTheNearestPowerOfTwo) {
    struct Case {
        double rate;
        int32_t size;
    };
    // 48 kHz gives 4096 samples exactly; 44.1 kHz 3763, nearer to 4096 than
    // to 2048; 36 kHz 3072, halfway, takes the lower one.
    for (const Case& c : {Case{48000.0, 4096}, Case{44100.0, 4096}, Case{36000.0, 2048}, Case{96000.0, 8192},
                          Case{22050.0, 2048}, Case{23.4375, 2}, Case{12.0, 1}, Case{0.0, 0}})
        EXPECT_EQ(KTimeGraph::AnalysisSize(c.rate), c.size) << c.rate;
}

TEST(KTimeGraph, TheRateSetsUpTheAnalysisOnlyWithTheDetectionFeature) {
    KTimeGraph graph;
    graph.SetAnalysis(std::make_unique<KSpectrumAnalysis>());
    KSpectrumAnalysis& a = *graph.GetAnalysis();
    graph.SetSampleRate(48000.0);
    EXPECT_EQ(a.GetSize(), 0);
    EXPECT_EQ(a.GetSmoothing(), 1.0);

    graph.Settings().detectionFeature = true;
    graph.SetSampleRate(0.5);
    // The fixed settings already, the size not yet.
    EXPECT_EQ(a.GetSize(), 0);
    EXPECT_EQ(a.GetSmoothing(), 0.75);
    EXPECT_EQ(a.GetHoldTime(), 0.001);

    graph.SetSampleRate(44100.0);
    EXPECT_EQ(a.GetSize(), 4096);
    EXPECT_EQ(a.GetOverlap(), 0.8);
    EXPECT_EQ(a.GetSampleRate(), 44100.0);
    EXPECT_TRUE(a.IsSlewOn());
    graph.SetSampleRate(22050.0);
    EXPECT_EQ(a.GetSize(), 2048);
    EXPECT_EQ(a.GetDetectedBin(), -1);
}
