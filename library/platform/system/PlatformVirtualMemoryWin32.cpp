#include "platform/system/PlatformVirtualMemory.h"

#include "platform/runtime/LastError.h"
#include "platform/runtime/WideText.h"

#include <windows.h>
#include <atomic>
#include <cerrno>
#include <cstdint>

namespace platform {

namespace {
std::atomic<std::size_t> gPageSize{0};
}

std::size_t PageSize() {
    std::size_t page = gPageSize.load(std::memory_order_relaxed);
    if (page == 0) {
        SYSTEM_INFO info;
        ::GetSystemInfo(&info);
        page = info.dwPageSize > 0 ? info.dwPageSize : 4096;
        gPageSize.store(page, std::memory_order_relaxed);
    }
    return page;
}

void* ReserveMemory(std::size_t size) {
    if (size == 0) return nullptr;
    if (size > SIZE_MAX - 2 * PageSize()) {
        SetLastErrorCode(ENOMEM);
        return nullptr;
    }
    void* block = ::VirtualAlloc(nullptr, size, MEM_RESERVE, PAGE_NOACCESS);
    if (!block) RecordWin32Error();
    return block;
}

bool CommitMemory(void* address, std::size_t size) {
    if (size == 0) return true;
    if (::VirtualAlloc(address, size, MEM_COMMIT, PAGE_READWRITE)) return true;
    RecordWin32Error();
    return false;
}

bool DecommitMemory(void* address, std::size_t size) {
    if (size == 0) return true;
    if (::VirtualFree(address, size, MEM_DECOMMIT)) return true;
    RecordWin32Error();
    return false;
}

bool ReleaseMemory(void* base) {
    if (!base) return true;
    if (::VirtualFree(base, 0, MEM_RELEASE)) return true;
    RecordWin32Error();
    return false;
}

void* MapPages(std::size_t size) {
    if (size == 0) return nullptr;
    void* block = ::VirtualAlloc(nullptr, size, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
    if (block == nullptr) RecordWin32Error();
    return block;
}

bool UnmapPages(void* address, std::size_t) {
    if (!address) return true;
    if (::VirtualFree(address, 0, MEM_RELEASE)) return true;
    RecordWin32Error();
    return false;
}

}  // namespace platform
