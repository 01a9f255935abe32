#include "multiband/analyzer/tuners/KPitchDetectionModeValue.h"

#include <gtest/gtest.h>

TEST(KPitchDetectionModeValue, NamesAndPositionsOfTheThreeModes) {
    KPitchDetectionModeValue value;
    struct Case {
        const char* text;
        int32_t index;
        double position;
    };
    for (const Case& c :
         {Case{"rObUsT", 0, 0.0}, Case{"spectrum", 1, 0.5}, Case{"Loudest frequency", 2, 1.0}, Case{"Loud", 0, 0.0}}) {
        value.SetValueText(KString::FromLatin1(c.text));
        EXPECT_EQ(value.Get(), c.index) << c.text;
        EXPECT_DOUBLE_EQ(value.GetNormalized(), c.position) << c.text;
    }
}
