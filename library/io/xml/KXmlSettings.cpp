#include "io/xml/KXmlSettings.h"

#include <atomic>

namespace {

std::atomic<int> g_disableKBX{0};

}  // namespace

void SetDisableKBX(int value) { g_disableKBX.store(value, std::memory_order_relaxed); }

int GetDisableKBX() { return g_disableKBX.load(std::memory_order_relaxed); }
