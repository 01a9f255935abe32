#include "core/events/KEventReceiver.h"

#include "core/events/KEventBase.h"
#include "core/events/KEventLock.h"

#include <exception>

KEventReceiver::~KEventReceiver() {
    try {
        // The list itself goes with its member destructor.
        DisconnectAll();
    } catch (...) {
        std::terminate();  // a destructor must not throw; the state is beyond repair
    }
}

bool KEventReceiver::ListsEvent(const KEventBase* event) const {
    for (KEventBase* listed : events_)
        if (listed == event) return true;
    return false;
}

void KEventReceiver::AddEvent(KEventBase* event) {
    KEventLockHold hold;
    if (!ListsEvent(event)) events_.Add(event);
}

void KEventReceiver::RemoveEvent(KEventBase* event) {
    KEventLockHold hold;
    UnlistEventLocked(event);
}

void KEventReceiver::UnlistEventLocked(KEventBase* event) {
    for (int32_t i = events_.Count() - 1; i >= 0; --i)
        if (events_[i] == event) {
            // Inside the inline room a shrink frees nothing; a teardown
            // unlists thousands of events, one at a time.
            events_.RemoveAt(i, true, false);
            if (events_.Capacity() > decltype(events_)::kInlineRoom) events_.Shrink();
            return;
        }
}

void KEventReceiver::DisconnectAll() {
    if (events_.Count() == 0) return;
    KEventLockHold hold;
    // From the newest, each event unlisted here and its records dropped
    // under the one hold: a teardown disconnects thousands of rows, and
    // nothing behind the last entry moves.
    while (events_.Count() > 0) {
        const int32_t last = events_.Count() - 1;
        KEventBase* event = events_[last];
        events_.RemoveAt(last, true, false);
        event->DropHandlersLocked(this);
    }
    if (events_.Capacity() > decltype(events_)::kInlineRoom) events_.Shrink();
}
