// The crossover's keyword tables: lookups without regard to case, exact
// otherwise.
#include "multiband/MultibandKeywords.h"

#include <gtest/gtest.h>

namespace {

int32_t Slope(const char* w) { return CrossoverSlopeKeywords().IndexOf(KString::FromLatin1(w)); }
int32_t Mode(const char* w) { return CrossoverModeKeywords().IndexOf(KString::FromLatin1(w)); }

TEST(KeywordTables, CrossoverWordsAsStored) {
    EXPECT_EQ(Slope("120dB/oct"), 7);
    EXPECT_EQ(Slope("120 dB/oct"), -1);
    EXPECT_EQ(Slope("6DB/OCT b"), 1);
    EXPECT_EQ(Slope(""), -1);
    EXPECT_EQ(Mode("Reserved 4"), 13);
    EXPECT_EQ(Mode("tonal/transient"), 9);
    EXPECT_EQ(Mode(""), -1);
    for (int32_t i = 0; i < 14; ++i) EXPECT_EQ(Mode(CrossoverModeKeywords().Keyword(i)), i) << i;
    for (int32_t i = 0; i < 8; ++i) EXPECT_EQ(Slope(CrossoverSlopeKeywords().Keyword(i)), i) << i;
}

}  // namespace
