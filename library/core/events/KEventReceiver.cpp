#include "core/events/KEventReceiver.h"

#include "core/events/KEventBase.h"
#include "core/events/KEventLock.h"

#include <exception>

KEventReceiver::~KEventReceiver() {
    try {
        DisconnectAll();
        events_.Clear(true, true);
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
    for (int32_t i = 0; i < events_.Count(); ++i)
        if (events_[i] == event) {
            events_.RemoveAt(i, true, true);
            return;
        }
}

void KEventReceiver::DisconnectAll() {
    if (events_.Count() == 0) return;
    KEventLockHold hold;
    while (events_.Count() > 0) {
        KEventBase* first = events_[0];
        first->RemoveReceiver(this);
        if (events_.Count() > 0 && events_[0] == first) events_.RemoveAt(0, true, true);
    }
}
