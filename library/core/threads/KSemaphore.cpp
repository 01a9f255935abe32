#include "core/threads/KSemaphore.h"

bool KSemaphore::Wait(bool block) { return system_.Wait(block); }

void KSemaphore::Release() { system_.Release(); }

bool KCountingSemaphore::CountingSemaphoreWait(bool block) {
    if (counter_.fetch_sub(1, std::memory_order_acq_rel) - 1 >= 0) return true;
    return KSemaphore::Wait(block);
}

void KCountingSemaphore::CountingSemaphoreSignal() {
    if (counter_.fetch_add(1, std::memory_order_acq_rel) < 0) KSemaphore::Release();
}
