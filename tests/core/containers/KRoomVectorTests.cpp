#include <cstddef>
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "core/containers/KRoomVector.h"
#include "support/AllocationCounter.h"

namespace {

// Counts how it was made and kept, so that a vector that rebuilt where it
// should assign (a biquad's pair cache survives an assignment, not a
// rebuild) shows up.
struct Tracked {
    static inline int32_t live = 0;
    static inline int32_t built = 0;
    static inline int32_t assigned = 0;
    int32_t value = 0;
    Tracked() { ++live; }
    explicit Tracked(int32_t v) : value(v) { ++live; }
    Tracked(const Tracked& other) : value(other.value) {
        ++live;
        ++built;
    }
    Tracked& operator=(const Tracked& other) {
        value = other.value;
        ++assigned;
        return *this;
    }
    ~Tracked() { --live; }
};

struct Tally {
    std::vector<int32_t> values;
    int32_t live, built, assigned;
    bool operator==(const Tally&) const = default;
};

// Steps: n > 0 adds n; 0 clears; -1 pushes a copy of the front (which may
// move); -2 and -3 copy to and from a second vector; -4 reserves more; -5
// assigns its own copy less the front; -6 and -7 resize up and down; -8
// assigns copies of its front.
template <typename V>
Tally RunScript(const std::vector<int32_t>& script) {
    Tracked::live = Tracked::built = Tracked::assigned = 0;
    Tally t;
    {
        V v;
        V other;
        for (int32_t step : script) {
            if (step > 0) {
                v.emplace_back(step);
            } else if (step == 0) {
                v.clear();
            } else if (step == -1) {
                v.push_back(v.front());
            } else if (step == -2) {
                other = v;
            } else if (step == -3) {
                v = other;
            } else if (step == -4) {
                v.reserve(v.size() + 3);
            } else if (step == -5) {
                const V copy(v);
                v.assign(copy.data() + 1, copy.data() + copy.size());
            } else if (step == -6) {
                v.resize(v.size() + 2);
            } else if (step == -7) {
                v.resize(1);
            } else {
                v.assign(v.size() + 1 + (v.size() & 1) * 4, v.front());
            }
        }
        for (const Tracked& e : v) t.values.push_back(e.value);
    }
    t.live = Tracked::live;
    t.built = Tracked::built;
    t.assigned = Tracked::assigned;
    return t;
}

}  // namespace

// Every operation keeps, builds, assigns and destroys elements as a
// std::vector does: the same values, the same copies and assignments, and
// nothing left alive afterwards.
TEST(KRoomVector, KeepsElementsAsStdVector) {
    const std::vector<std::vector<int32_t>> scripts = {
        {1, 2, 3, 4, 5},
        {1, -1, -1, -1, 2, -1},
        {1, 2, 3, -2, 0, 4, -3},
        {1, 2, 3, 4, 5, 6, -2, 0, 7, -3, 8},
        {1, 2, -2, 3, 4, 5, 6, -3},
        {1, 2, 3, 4, -5, -5, 9, -1},
        {5, -4, 6, -4, -1, 0, -4, 7},
        {1, -6, 2, -6, -6, 3, -7, -6, 4},
        {1, 2, -8, -8, 3, -7, -8, -2, -8, -3},
    };
    for (size_t i = 0; i < scripts.size(); ++i)
        EXPECT_EQ(RunScript<KRoomVector<Tracked>>(scripts[i]), RunScript<std::vector<Tracked>>(scripts[i])) << i;
}

// Within lent room a vector makes no heap call and stays inside it; growing
// past it moves the elements to a block of its own and leaves the room.
TEST(KRoomVector, LentRoomHoldsElementsUntilItIsOutgrown) {
    constexpr size_t kRoom = 6;
    std::vector<double> block(KRoomVector<double>::RoomBytes(kRoom) / sizeof(double) + 2, -7.0);
    double* room = block.data() + 1;
    KRoomVector<double> v;
    v.emplace_back(0.5);
    v.Lend(room, kRoom);
    {
        testsupport::AllocationCounter counter;
        for (size_t i = 1; i < kRoom; ++i) v.push_back(0.5 + static_cast<double>(i));
        v.clear();
        for (size_t i = 0; i < kRoom; ++i) v.emplace_back(static_cast<double>(i));
        EXPECT_EQ(counter.Allocations() + counter.Frees(), 0u);
    }
    EXPECT_EQ(v.data(), room);
    EXPECT_EQ(v.capacity(), kRoom);
    v.emplace_back(6.0);
    EXPECT_NE(v.data(), room);
    for (size_t i = 0; i <= kRoom; ++i) EXPECT_EQ(v[i], static_cast<double>(i)) << i;
    EXPECT_EQ(block.front(), -7.0);
    EXPECT_EQ(block.back(), -7.0);
}
