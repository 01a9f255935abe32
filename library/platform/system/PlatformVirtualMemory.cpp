#include "platform/system/PlatformVirtualMemory.h"

#include "platform/runtime/LastError.h"

#include <sys/mman.h>
#include <unistd.h>
#include <atomic>
#include <cerrno>
#include <cstdint>

namespace platform {

namespace {
std::atomic<std::size_t> gPageSize{0};

// munmap needs the length of the mapping, which the callers do not keep: one
// extra page in front of the range holds it.
struct ReservationHeader {
    std::size_t mappedBytes;
};

std::size_t RoundUp(std::size_t size, std::size_t page) { return (size + page - 1) / page * page; }
}  // namespace

std::size_t PageSize() {
    std::size_t page = gPageSize.load(std::memory_order_relaxed);
    if (page == 0) {
        long value = ::sysconf(_SC_PAGESIZE);
        page = value > 0 ? static_cast<std::size_t>(value) : 4096;
        gPageSize.store(page, std::memory_order_relaxed);
    }
    return page;
}

void* ReserveMemory(std::size_t size) {
    if (size == 0) return nullptr;
    const std::size_t page = PageSize();
    if (size > SIZE_MAX - 2 * page) {
        platform::SetLastErrorCode(ENOMEM);
        return nullptr;
    }
    const std::size_t mapped = RoundUp(size, page) + page;
    void* block = ::mmap(nullptr, mapped, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (block == MAP_FAILED) {
        SetLastErrorFromErrno();
        return nullptr;
    }
    if (::mprotect(block, page, PROT_READ | PROT_WRITE) != 0) {
        SetLastErrorFromErrno();
        ::munmap(block, mapped);
        return nullptr;
    }
    static_cast<ReservationHeader*>(block)->mappedBytes = mapped;
    return static_cast<char*>(block) + page;
}

bool CommitMemory(void* address, std::size_t size) {
    if (size == 0) return true;
    if (::mprotect(address, size, PROT_READ | PROT_WRITE) == 0) return true;
    SetLastErrorFromErrno();
    return false;
}

bool DecommitMemory(void* address, std::size_t size) {
    if (size == 0) return true;
    if (::madvise(address, size, MADV_DONTNEED) == 0 && ::mprotect(address, size, PROT_NONE) == 0) return true;
    SetLastErrorFromErrno();
    return false;
}

bool ReleaseMemory(void* base) {
    if (!base) return true;
    char* block = static_cast<char*>(base) - PageSize();
    if (::munmap(block, reinterpret_cast<ReservationHeader*>(block)->mappedBytes) == 0) return true;
    SetLastErrorFromErrno();
    return false;
}

void* MapPages(std::size_t size) {
    if (size == 0) return nullptr;
    const std::size_t page = PageSize();
    if (size > SIZE_MAX - page) {
        platform::SetLastErrorCode(ENOMEM);
        return nullptr;
    }
    void* block = ::mmap(nullptr, RoundUp(size, page), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (block != MAP_FAILED) return block;
    SetLastErrorFromErrno();
    return nullptr;
}

bool UnmapPages(void* address, std::size_t size) {
    if (!address) return true;
    if (::munmap(address, RoundUp(size, PageSize())) == 0) return true;
    SetLastErrorFromErrno();
    return false;
}

}  // namespace platform
