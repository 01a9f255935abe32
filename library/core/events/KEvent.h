#pragma once
// An event carrying payload P, a plain record whose first field is
// `KEventQueue* queue` (Post fills it). Receivers attach their own member
// operations taking `const P&`; ExecuteImmediately calls them at once,
// Post stores a copy of the payload and enters the event in a queue so that
// the handlers run later on the thread that drains it. Handlers run in the
// order in which they were added, never under the event lock.
#include "core/containers/KSmallArray.h"
#include "core/events/KEventBase.h"
#include "core/events/KEventLock.h"
#include "core/events/KEventQueue.h"

#include <type_traits>

// The smallest payload: the queue and the sending object.
struct KEventPayload {
    KEventQueue* queue;
    void* sender;
};

template <typename P>
class KEvent : public KEventBase {
    static_assert(std::is_trivially_copyable_v<P>, "event payloads move as raw bytes");
    static_assert(std::is_same_v<decltype(P::queue), KEventQueue*>, "a payload starts with its queue");

public:
    KEvent() = default;
    // Pending payloads are dropped without being executed.
    ~KEvent() override { CancelPending(); }

    // Appends a handler; the same receiver and method may be added more than once.
    template <typename R, typename Result>
    void AddHandler(R* receiver, Result (R::*method)(const P&)) {
        AddHandlerRecord(MakeRecord(receiver, method), false);
    }
    // The same, unless this receiver and method are present already.
    template <typename R, typename Result>
    void AddHandlerOnce(R* receiver, Result (R::*method)(const P&)) {
        AddHandlerRecord(MakeRecord(receiver, method), true);
    }

    // Stores a copy of payload (its queue field set to queue) and enters the
    // event in queue; false, storing nothing, when the event has no handler.
    bool Post(KEventQueue* queue, P& payload) {
        KEventLockHold hold;
        if (HandlerCount() == 0 || !queue) return false;
        Enqueue(queue, payload);
        return true;
    }

    // The same, except that a payload still waiting in the queue is replaced
    // by this one instead of queueing another: the drain runs the event once,
    // with the latest payload, however often it was posted meanwhile.
    bool PostLatest(KEventQueue* queue, P& payload) {
        KEventLockHold hold;
        if (HandlerCount() == 0 || !queue) return false;
        if (pending_.Count() > 0 && queue->CountOf(this) > 0) {
            payload.queue = queue;
            pending_[pending_.Count() - 1] = payload;
            return true;
        }
        Enqueue(queue, payload);
        return true;
    }

    // Calls the handlers now, on this thread; true when at least one
    // returned normally. The payload's queue field is not touched.
    bool ExecuteImmediately(const P* payload) {
        P none{};
        return Dispatch("KEvent::ExecuteImmediately", payload ? payload : &none);
    }

    void ExecutePendingEvent() override {
        P payload;
        {
            KEventLockHold hold;
            if (pending_.Count() == 0) return;
            payload = pending_[0];
            pending_.RemoveAt(0, true, false);
        }
        Dispatch("KEvent::ExecutePendingEvent", &payload);
    }

    void CancelPending() override {
        // Nothing was ever posted, and no other thread can post meanwhile
        // (that would need a handler, which links the event first).
        if (!IsLinked()) return;
        KEventLockHold hold;
        RemoveFromQueues();
        pending_.Clear(true, false);
    }

    int32_t PendingCount() const { return pending_.Count(); }

private:
    // Under the event lock: the payload kept and an entry in the queue.
    void Enqueue(KEventQueue* queue, P& payload) {
        SetQueue(queue);
        payload.queue = queue;
        pending_.Add(payload);
        queue->Add(this);
        NoteQueued(queue);
    }

    template <typename R, typename Result>
    static kevent::HandlerRecord MakeRecord(R* receiver, Result (R::*method)(const P&)) {
        return kevent::MakeHandlerRecord<P>(receiver, method);
    }

    // Payloads are plain records: their own alignment is enough, and an
    // event made on demand (KLazyEvent) then needs no aligned allocation.
    KSmallArray<P, 1> pending_;
};
