#include "plugin/meters/KTimeGraph.h"

#include <gtest/gtest.h>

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
