#include "core/memory/KVirtualMemory.h"

#include "core/errors/KException.h"
#include "platform/system/PlatformVirtualMemory.h"

namespace {
int64_t RoundToPages(int64_t size) {
    const int64_t page = GetVirtualPageSize();
    if (size <= 0) return 0;
    return (size + page - 1) / page * page;
}
}  // namespace

int64_t GetVirtualPageSize() { return static_cast<int64_t>(platform::PageSize()); }

void* ReserveVirtualMemory(int64_t size) {
    if (size <= 0) return nullptr;
    return platform::ReserveMemory(static_cast<std::size_t>(RoundToPages(size)));
}

void CommitVirtualMemory(void* base, int64_t oldSize, int64_t newSize) {
    const int64_t d = RoundToPages(oldSize);
    const int64_t e = RoundToPages(newSize);
    if (d == e || !base) return;
    char* bytes = static_cast<char*>(base);
    const bool ok = e > d ? platform::CommitMemory(bytes + d, static_cast<std::size_t>(e - d))
                          : platform::DecommitMemory(bytes + e, static_cast<std::size_t>(d - e));
    if (!ok) {
        KString message("Error reallocating virtual memory: ");
        message.Append(GetLastErrorText());
        throw KException(message, KException::General);
    }
}

void ReleaseVirtualMemory(void* base) {
    if (base) platform::ReleaseMemory(base);
}
