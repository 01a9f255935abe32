#include "core/events/KEventQueue.h"

#include "core/events/KEventBase.h"
#include "core/events/KEventLock.h"

#include <exception>

KEventQueue::~KEventQueue() {
    try {
        KEventLockHold hold;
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

void KEventQueue::ExecutePendingEvents() {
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
