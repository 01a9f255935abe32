#pragma once
// Base of every object that can own event handlers (and of KEvent itself).
// It lists the events in which it has at least one handler, each once, so
// that destroying it removes all its handlers from all events.
#include "core/containers/KSmallArray.h"

class KEventBase;

class KEventReceiver {
public:
    KEventReceiver() = default;
    // Removes this object's handlers from every event. Never throws.
    virtual ~KEventReceiver();
    KEventReceiver(const KEventReceiver&) = delete;
    KEventReceiver& operator=(const KEventReceiver&) = delete;

    // Under the event lock: lists the event unless it is listed already.
    void AddEvent(KEventBase* event);
    // Under the event lock: unlists the event (nothing when it is not listed).
    void RemoveEvent(KEventBase* event);
    // Removes this object's handlers from every event that lists it.
    void DisconnectAll();

    int32_t EventCount() const { return events_.Count(); }
    bool ListsEvent(const KEventBase* event) const;

private:
    friend class KEventBase;
    // For the event, which holds the event lock already: lists an event the
    // receiver is known not to list yet, and unlists one looking from the
    // newest (events usually go in the reverse order they came).
    void ListNewEventLocked(KEventBase* event) {
        // The whole inline room at once, rather than one step per event.
        events_.TakeInlineRoom();
        events_.Add(event);
    }
    void UnlistEventLocked(KEventBase* event);

    // One event in place: an instance makes some three thousand receivers
    // (every parameter is one), and all but a few dozen never list an event;
    // the few that list more have their list on the heap.
    KSmallArray<KEventBase*, 1> events_;
};
