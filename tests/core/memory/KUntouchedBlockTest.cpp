#include "core/memory/KUntouchedBlock.h"

#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <utility>

namespace {

bool Resident(const void* address) {
    const auto page = static_cast<uintptr_t>(::sysconf(_SC_PAGESIZE));
    unsigned char vector = 0;
    void* start = reinterpret_cast<void*>(reinterpret_cast<uintptr_t>(address) & ~(page - 1));
    return ::mincore(start, page, &vector) == 0 && (vector & 1) != 0;
}

}  // namespace

// A reserve of a few pages or more has pages of its own: they read as zero,
// only the written ones become resident, and a move hands them over whole.
TEST(KUntouchedBlock, LargeRoomIsZeroedAndResidentOnlyWhereWritten) {
    const size_t page = static_cast<size_t>(::sysconf(_SC_PAGESIZE));
    const size_t bytes = 8 * page + 100;
    KUntouchedBlock block(bytes);
    ASSERT_TRUE(block.OwnPages());
    std::byte* b = block.get();
    EXPECT_EQ(reinterpret_cast<uintptr_t>(b) % page, 0u);
    EXPECT_FALSE(Resident(b + 3 * page));
    b[0] = std::byte{1};
    b[bytes - 1] = std::byte{2};
    EXPECT_TRUE(Resident(b));
    EXPECT_FALSE(Resident(b + 3 * page));
    EXPECT_EQ(b[3 * page], std::byte{0});

    KUntouchedBlock moved(std::move(block));
    EXPECT_EQ(block.get(), nullptr);
    EXPECT_EQ(moved.get(), b);
    EXPECT_EQ(moved.get()[bytes - 1], std::byte{2});
    moved = KUntouchedBlock(KUntouchedBlock::OwnPagesFrom());
    EXPECT_TRUE(moved.OwnPages());
}

TEST(KUntouchedBlock, SmallRoomComesFromTheHeapAndNoneIsNull) {
    KUntouchedBlock small(KUntouchedBlock::OwnPagesFrom() - 1);
    EXPECT_FALSE(small.OwnPages());
    ASSERT_NE(small.get(), nullptr);
    small.get()[KUntouchedBlock::OwnPagesFrom() - 2] = std::byte{3};
    EXPECT_EQ(KUntouchedBlock(0).get(), nullptr);
}

// Zeroed reads as zeros whether the room is the heap's (cleared, even where
// a freed block left bytes behind) or fresh pages (left unwritten); Pages has
// fresh pages at any size.
TEST(KUntouchedBlock, ZeroedAndPagesReadAsZerosAndLeaveOwnPagesUnwritten) {
    const size_t page = static_cast<size_t>(::sysconf(_SC_PAGESIZE));
    for (const size_t bytes : {size_t{64}, KUntouchedBlock::OwnPagesFrom() - 1, 8 * page}) {
        {
            KUntouchedBlock dirty(bytes);
            for (size_t i = 0; i < bytes; ++i) dirty.get()[i] = std::byte{0xA5};
        }
        const KUntouchedBlock block = KUntouchedBlock::Zeroed(bytes);
        const KUntouchedBlock pages = KUntouchedBlock::Pages(bytes);
        ASSERT_TRUE(pages.OwnPages());
        EXPECT_FALSE(Resident(pages.get()));
        EXPECT_EQ(pages.get()[bytes - 1], std::byte{0});
        size_t nonZero = 0;
        if (block.OwnPages()) { EXPECT_FALSE(Resident(block.get() + 3 * page)); }
        for (size_t i = 0; i < bytes; ++i) nonZero += block.get()[i] != std::byte{0};
        EXPECT_EQ(nonZero, 0u) << bytes;
    }
}
