#include "core/errors/KException.h"
#include "core/memory/KVirtualMemory.h"

#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

namespace {
// Whether the page at address is backed by memory (mincore): a committed page
// that was written is resident, a decommitted one is not.
bool Resident(void* address) {
    unsigned char vector = 0;
    return ::mincore(address, static_cast<size_t>(GetVirtualPageSize()), &vector) == 0 && (vector & 1) != 0;
}
}  // namespace

TEST(KVirtualMemory, CommitsExactlyThePagesThatCoverTheSize) {
    const int64_t page = GetVirtualPageSize();
    ASSERT_EQ(page, 4096);  // the cases below are written for 4 KiB pages
    EXPECT_EQ(ReserveVirtualMemory(0), nullptr);
    EXPECT_EQ(ReserveVirtualMemory(-1), nullptr);
    char* base = static_cast<char*>(ReserveVirtualMemory(16 * page));
    ASSERT_NE(base, nullptr);

    CommitVirtualMemory(base, 0, 1);  // one page
    base[0] = 1;
    EXPECT_TRUE(Resident(base));
    CommitVirtualMemory(base, 1, 5000);  // two pages
    base[4096] = 2;
    base[4999] = 3;
    CommitVirtualMemory(base, 5000, 4097);  // still two pages: nothing changes
    EXPECT_EQ(base[4999], 3);
    CommitVirtualMemory(base, 4097, 4096);  // the second page goes
    EXPECT_FALSE(Resident(base + 4096));
    EXPECT_EQ(base[0], 1);
    CommitVirtualMemory(base, 4096, 8192);
    EXPECT_EQ(base[4096], 0);  // committed again: zeroed
    CommitVirtualMemory(base, 8192, 16 * page);
    base[16 * page - 1] = 4;
    ReleaseVirtualMemory(base);
    ReleaseVirtualMemory(nullptr);
}

TEST(KVirtualMemory, FailureThrowsWithTheSystemText) {
    char* unmapped = static_cast<char*>(ReserveVirtualMemory(4096));
    ASSERT_NE(unmapped, nullptr);
    ReleaseVirtualMemory(unmapped);  // no longer mapped: the kernel refuses to commit it
    try {
        CommitVirtualMemory(unmapped, 0, 4096);
        FAIL() << "no exception";
    } catch (const KException& e) {
        EXPECT_TRUE(e.Message().StartsWith(KString("Error reallocating virtual memory: ")));
        EXPECT_GT(e.Message().Length(), 36);
        EXPECT_EQ(e.Code(), 0);
    }
}
