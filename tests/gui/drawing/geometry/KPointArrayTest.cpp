#include "gui/drawing/geometry/KPointArray.h"

#include <gtest/gtest.h>

TEST(KPointArray, ReserveMovesThePointsBetweenTheInlineRoomAndTheHeapKeepingThemInOrder) {
    KPointArray points;
    for (int32_t i = 0; i < 40; ++i) points.Add(KPoint2D{i * 0.5, -i * 1.0});
    ASSERT_FALSE(points.UsesInlineStorage());
    EXPECT_EQ(reinterpret_cast<uintptr_t>(&points[0]) % 32, 0u);
    struct Step {
        int32_t reserve;
        int32_t capacity;
        int32_t count;
        bool inlineRoom;
    };
    // Up, back inline (dropping what does not fit), out again, then nothing.
    for (const Step s :
         {Step{100, 100, 40, false}, Step{20, 20, 20, true}, Step{33, 33, 20, false}, Step{0, 0, 0, false}}) {
        points.Reserve(s.reserve);
        EXPECT_EQ(points.Capacity(), s.capacity) << s.reserve;
        EXPECT_EQ(points.Count(), s.count) << s.reserve;
        EXPECT_EQ(points.UsesInlineStorage(), s.inlineRoom) << s.reserve;
        for (int32_t i = 0; i < points.Count(); ++i) EXPECT_EQ(points[i].x, i * 0.5) << s.reserve << " " << i;
    }
}
