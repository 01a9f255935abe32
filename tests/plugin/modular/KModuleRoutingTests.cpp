#include "plugin/modular/KModuleRouting.h"

#include <gtest/gtest.h>

namespace {

TEST(KModuleRouting, NegativeSecondEntryCountsAsStartColumn) {
    KModuleRouting routing(2, 1, 6);
    routing.SetInput(0, 0);
    routing.SetInput(1, -2);
    routing.UpdateRouting(3);
    EXPECT_EQ(routing.GetMaskIn(), 9u);
}

TEST(KModuleRouting, SecondInputMinusOneReadsTheFirstInputsColumn) {
    KModuleRouting routing(2, 1, 6);
    routing.SetInput(0, 0);
    routing.UpdateRouting(0);
    EXPECT_EQ(routing.GetMaskIn(), 1u);
    EXPECT_EQ(routing.InputColumn(1, 4), 0);
}

TEST(KModuleRouting, OutputsWrapToColumnZero) {
    KModuleRouting routing(1, 2, 4);
    routing.UpdateRouting(3);
    EXPECT_EQ(routing.GetOutput(0), 3);
    EXPECT_EQ(routing.GetOutput(1), 0);
    EXPECT_EQ(routing.GetMaskOut(), 9u);
}

TEST(KModuleRouting, NegativeInputModeTakesTheMasksAsTheTruth) {
    KModuleRouting routing(-1, 1, 6);
    routing.SetMaskIn(9);
    routing.SetMaskSteal(8);
    routing.UpdateRouting(2);
    ASSERT_EQ(routing.GetInputCount(), 2);
    EXPECT_EQ(routing.GetInput(0), 0);
    EXPECT_EQ(routing.GetInput(1), 3);
    EXPECT_FALSE(routing.GetInputSteal(0));
    EXPECT_TRUE(routing.GetInputSteal(1));
}

TEST(KModuleRouting, StealFlagsGoIntoTheStealMask) {
    KModuleRouting routing(1, 1, 6);
    routing.SetInput(0, 4);
    routing.SetInputSteal(0, true);
    routing.UpdateRouting(1);
    EXPECT_EQ(routing.GetMaskIn(), 16u);
    EXPECT_EQ(routing.GetMaskSteal(), 16u);
}

// Stored routing is outside input: columns past the grid and counts past the
// lists must not index beyond them or shift past the mask.
TEST(KModuleRouting, OutOfRangeStoredValuesStayInsideTheGrid) {
    KModuleRouting routing(1, 1, 6);
    routing.SetInputCount(1000);
    EXPECT_EQ(routing.GetInputCount(), 6);
    routing.SetInputCount(-4);
    EXPECT_EQ(routing.GetInputCount(), 0);
    routing.SetInputCount(2);
    routing.SetInput(0, 70);
    routing.SetInput(1, 6);
    routing.UpdateRouting(2);
    EXPECT_EQ(routing.GetInput(0), -1);
    EXPECT_EQ(routing.GetMaskIn(), 4u);
    routing.SetOutputCount(99);
    routing.UpdateRouting(5);
    EXPECT_EQ(routing.GetOutputCount(), 6);
    EXPECT_EQ(routing.GetMaskOut(), 63u);
    routing.SetInput(40, 1);  // beyond the list: ignored
}

}  // namespace
