#include <gtest/gtest.h>

#include "dsp/eq/KEqShapeProcessor.h"
#include "support/ReceiverTeardown.h"

TEST(KEqShapeObject, NewEqIsEmptyAndMarkedChanged) {
    for (KEqVariant v : {KEqVariant::Compressor, KEqVariant::SideChain}) {
        KEqShapeProcessor eq(v);
        EXPECT_EQ(eq.BandPointCount(), 0);
        EXPECT_EQ(eq.sectionCount, 0);
        // The pass cascades are not made until asked for, and are off then.
        EXPECT_EQ(eq.PassesIfMade(), nullptr);
        EXPECT_EQ(eq.Passes().highPassOn, 0);
        EXPECT_EQ(eq.Passes().lowPassOn, 0);
        EXPECT_EQ(eq.depth, 1.0f);          // wet amount
        EXPECT_EQ(eq.frequencyScale, 1.0);  // shift ratio
        EXPECT_TRUE(eq.IsSettingsChanged());
        EXPECT_EQ(eq.Variant(), v);
    }
}

TEST(KEqShapeObject, SetupTakesAppliedValuesAndGrowsGrids) {
    KEqShapeProcessor eq(KEqVariant::Compressor);
    eq.SetBandCount(5);
    ResetEqBands(eq, false);
    eq.Band(1).y = 4.0;
    eq.Band(1).dynamics->depth = -3.0;
    eq.SetupChannels(6, 96000.0);
    EXPECT_EQ(eq.Band(1).smoothedGain, 4.0);
    EXPECT_EQ(eq.Band(1).appliedDynamicsDepth, -3.0);
    EXPECT_EQ(eq.Band(4).dynamics->LinkGridSize(), 6);
    EXPECT_EQ(eq.sampleRate, 96000.0);
    EXPECT_EQ(eq.ChannelCount(), 6);
    // A forced layout resets the dynamics but keeps the grid at the channels.
    eq.Band(1).dynamics->linkGrid[5][5] = 0.5f;
    ResetEqBands(eq, true);
    EXPECT_EQ(eq.Band(1).dynamics->LinkGridSize(), 6);
    EXPECT_EQ(eq.Band(1).dynamics->linkGrid[5][5], 1.0f);
    EXPECT_EQ(eq.Band(1).dynamics->depth, 0.0);
}

TEST(KEqShapeObject, AnEqThatGoesLeavesTheEventsItHandles) {
    testsupport::ExpectReceiverLeavesItsEvents<KEqShapeProcessor>(KEqVariant::Compressor);
}
