#include "core/events/KLatePost.h"

#include "core/events/KEventLock.h"
#include "core/events/KEventQueue.h"

#include <exception>

KLatePost::~KLatePost() { LeaveLateList(); }

void KLatePost::LeaveLateList() {
    if (!IsLatePostListed()) return;
    try {
        KEventLockHold hold;
        // A drain may have taken it meanwhile; under the lock the word is final.
        if (KEventQueue* queue = queue_.load(std::memory_order_acquire)) queue->RemoveLate(this);
    } catch (...) { std::terminate(); }
}

void KLatePost::RequestLatePost(KEventQueue& queue) {
    // Both sides write the word: a request that finds the record listed
    // writes the same queue back, so it is ordered before the drain's
    // exchange that clears it, and the post that follows sees whatever the
    // requester wrote first. A plain load here could miss a drain clearing
    // the word at the same moment and lose the request.
    KEventQueue* seen = queue_.load(std::memory_order_relaxed);
    while (!queue_.compare_exchange_weak(seen, seen != nullptr ? seen : &queue, std::memory_order_acq_rel,
                                         std::memory_order_relaxed)) {}
    if (seen != nullptr) return;
    queue.PushLate(this);
}
