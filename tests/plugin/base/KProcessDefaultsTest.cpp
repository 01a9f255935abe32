// The records every plug-in of the process starts from.
#include "plugin/base/KProcessDefaults.h"

#include <gtest/gtest.h>

TEST(ProcessDefaults, NoteTableIsEqualTemperamentWithExactOctavesOfA) {
    const KModulationRecord& r = GetDefaultModulationRecord();
    EXPECT_EQ(r.noteFrequencies[69], 440.0);
    EXPECT_EQ(r.noteFrequencies[81], 880.0);
    EXPECT_EQ(r.noteFrequencies[57], 220.0);
    EXPECT_NEAR(r.noteFrequencies[60], 261.6256, 1e-4);
    EXPECT_NEAR(r.noteFrequencies[0], 8.1758, 1e-4);
    EXPECT_NEAR(r.noteFrequencies[127], 12543.854, 1e-3);
    for (int32_t n = 1; n < KModulationRecord::kNoteCount; ++n)
        EXPECT_LT(r.noteFrequencies[static_cast<size_t>(n - 1)], r.noteFrequencies[static_cast<size_t>(n)]);
}
