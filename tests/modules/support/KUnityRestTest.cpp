// The unity rest of a gain: block after block it answers what the gain's
// resting test answers, while the gain rests at unity, moves, comes back,
// turns to -0 and has its ramp start moved under it.
#include "modules/support/KUnityRest.h"

#include <gtest/gtest.h>

#include "modules/ratio/KRatio.h"
#include "support/TestBlockModulation.h"

using testsupport::SetParameterValue;

TEST(KUnityRest, AnswersAsTheRestingTestBlockAfterBlock) {
    struct Step {
        double value;
        bool moveRampStart;  // the ramp start set off the value before the block
    };
    const Step steps[] = {{0.0, false}, {0.0, false}, {0.0, false}, {0.5, false},  {0.5, false},
                          {0.5, false}, {0.0, false}, {0.0, false}, {-0.0, false}, {-0.0, false},
                          {0.0, true},  {0.0, false}, {0.0, false}};
    KRatio owner;
    KParameterDouble& gain = owner.InputGain();
    KRestingGain rest;
    KUnityRest unity;
    bool sawUnity = false, sawMoving = false;
    for (const Step& step : steps) {
        SetParameterValue(gain, step.value);
        if (step.moveRampStart) gain.MoveRampStart(3.0);
        const bool expected = rest.RestsAtUnity(gain, 1.0);
        const bool atUnity = unity.AtUnity(gain, rest, 1.0);
        ASSERT_EQ(atUnity, expected) << step.value << " " << step.moveRampStart;
        sawUnity = sawUnity || atUnity;
        sawMoving = sawMoving || !atUnity;
        // A block that is not at unity asks for its ramp, as the gain's call does.
        if (!atUnity) {
            double start = 0.0, stepSize = 0.0;
            rest.GetRamp(gain, 32, start, stepSize, 1.0);
        }
    }
    EXPECT_TRUE(sawUnity);
    EXPECT_TRUE(sawMoving);
}
