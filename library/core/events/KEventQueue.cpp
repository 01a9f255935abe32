#include "core/events/KEventQueue.h"

#include "core/events/KEventBase.h"
#include "core/events/KEventLock.h"
#include "core/events/KLatePost.h"

#include <exception>

KEventQueue::~KEventQueue() {
    try {
        KEventLockHold hold;
        // Records still listed forget this queue; a later request lists them anew.
        for (KLatePost* late = TakeLate(); late != nullptr;) {
            KLatePost* next = late->next_;
            late->queue_.store(nullptr, std::memory_order_release);
            late = next;
        }
        while (entries_.Count() > 0) Remove(entries_[0]);
        entries_.Clear(true, true);
    } catch (...) { std::terminate(); }
}

void KEventQueue::Add(KEventBase* event) {
    KEventLockHold hold;
    entries_.Add(event);
}

void KEventQueue::Remove(KEventBase* event) {
    KEventLockHold hold;
    if (RemoveEntries(event)) event->ForgetQueue(this);
}

bool KEventQueue::RemoveEntries(KEventBase* event) {
    KEventLockHold hold;
    int32_t kept = 0;
    for (int32_t i = 0; i < entries_.Count(); ++i)
        if (entries_[i] != event) entries_[kept++] = entries_[i];
    if (kept == entries_.Count()) return false;
    entries_.Truncate(kept, true);
    return true;
}

int32_t KEventQueue::CountOf(const KEventBase* event) const {
    int32_t n = 0;
    for (KEventBase* entry : entries_)
        if (entry == event) ++n;
    return n;
}

void KEventQueue::PushLate(KLatePost* late) {
    KLatePost* head = late_.load(std::memory_order_relaxed);
    do {
        late->next_ = head;
    } while (!late_.compare_exchange_weak(head, late, std::memory_order_release, std::memory_order_relaxed));
}

KLatePost* KEventQueue::TakeLate() {
    KLatePost* newest = late_.exchange(nullptr, std::memory_order_acquire);
    KLatePost* oldest = nullptr;
    while (newest != nullptr) {
        KLatePost* next = newest->next_;
        newest->next_ = oldest;
        oldest = newest;
        newest = next;
    }
    return oldest;
}

void KEventQueue::RemoveLate(KLatePost* late) {
    KEventLockHold hold;
    KLatePost* kept = nullptr;
    KLatePost* keptTail = nullptr;
    for (KLatePost* p = TakeLate(); p != nullptr;) {
        KLatePost* next = p->next_;
        if (p == late) {
            p->queue_.store(nullptr, std::memory_order_release);
        } else {
            // Rebuilt newest first, as the list keeps them.
            p->next_ = kept;
            kept = p;
            if (keptTail == nullptr) keptTail = p;
        }
        p = next;
    }
    if (kept == nullptr) return;
    // Back in front; the kept records keep their order among themselves.
    KLatePost* head = late_.load(std::memory_order_relaxed);
    do {
        keptTail->next_ = head;
    } while (!late_.compare_exchange_weak(head, kept, std::memory_order_release, std::memory_order_relaxed));
}

void KEventQueue::PostLateRequests() {
    if (late_.load(std::memory_order_acquire) == nullptr) return;
    KEventLockHold hold;
    for (KLatePost* late = TakeLate(); late != nullptr;) {
        // Read before the flag falls: a new request rewrites the link.
        KLatePost* next = late->next_;
        late->queue_.exchange(nullptr, std::memory_order_acq_rel);
        late->PostLate();
        late = next;
    }
}

void KEventQueue::ExecutePendingEvents() {
    PostLateRequests();
    int32_t n;
    {
        KEventLockHold hold;
        n = entries_.Count();
    }
    for (int32_t taken = 0; taken < n; ++taken) {
        KEventBase* event;
        {
            KEventLockHold hold;
            if (entries_.Count() == 0) return;
            event = entries_[0];
            entries_.RemoveAt(0, true, false);
            event->EntryTaken(this);
        }
        event->ExecutePendingEvent();
    }
}

KEventQueue& GetMainEventQueue() {
    static KEventQueue queue;
    return queue;
}
