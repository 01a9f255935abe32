#include "core/events/KLatePost.h"

#include "core/events/KEventLock.h"
#include "core/events/KEventQueue.h"

#include <exception>

KLatePost::~KLatePost() {
    if (!IsListed()) return;
    try {
        KEventLockHold hold;
        // A drain may have taken it meanwhile; under the lock the flag is final.
        if (IsListed() && queue_ != nullptr) queue_->RemoveLate(this);
    } catch (...) { std::terminate(); }
}

void KLatePost::Request(KEventQueue& queue) {
    // Both sides exchange the flag: a request that finds it set is ordered
    // before the drain's exchange that clears it, so the post that follows
    // sees whatever the requester wrote first. A plain load here could miss
    // a drain clearing the flag at the same moment and lose the request.
    if (listed_.exchange(true, std::memory_order_acq_rel)) return;
    queue.PushLate(this);
}
