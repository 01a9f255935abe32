#include "plugin/host/KHostIdentity.h"

#include <atomic>

namespace {
std::atomic<bool> gHostIsBitwig{false};
}  // namespace

bool HostIsBitwig() { return gHostIsBitwig.load(std::memory_order_acquire); }

void SetHostIsBitwig() { gHostIsBitwig.store(true, std::memory_order_release); }

void ClearHostIsBitwig() { gHostIsBitwig.store(false, std::memory_order_release); }

bool HostNameIsBitwig(const KString& hostName) {
    const KString known("Bitwig");
    if (hostName.Length() < known.Length()) return false;
    return hostName.CompareNoCase(0, known, 0, known.Length()) == 0;
}
