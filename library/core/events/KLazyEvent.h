#pragma once
// An event that exists only once it is needed: a word that stays null until
// the first handler is added (or the first payload is posted into a queue,
// which needs a handler anyway), then points at a KEvent made for it. Objects
// by the thousand carry events that most of them never connect (a product's
// parameters have several each), and an unconnected one costs eight bytes and
// nothing to build or tear down. Once made, the event behaves as KEvent says,
// handlers in the order added included; an event never made answers as a
// KEvent without handlers does.
//
// Threads: the event is made under the event lock, so two threads adding the
// first handler at once share one; the counts may be read from any thread as
// KEvent allows.
#include "core/events/KEvent.h"
#include "core/events/KEventLock.h"
#include "core/events/KListenerEpoch.h"

#include <atomic>

template <typename P>
class KLazyEvent {
public:
    KLazyEvent() = default;
    // The made event goes with it: its handlers are removed from their
    // receivers and its pending payloads dropped.
    ~KLazyEvent() { delete event_.load(std::memory_order_acquire); }
    KLazyEvent(const KLazyEvent&) = delete;
    KLazyEvent& operator=(const KLazyEvent&) = delete;

    template <typename R, typename Result>
    void AddHandler(R* receiver, Result (R::*method)(const P&)) {
        Make().AddHandler(receiver, method);
    }
    template <typename R, typename Result>
    void AddHandlerOnce(R* receiver, Result (R::*method)(const P&)) {
        Make().AddHandlerOnce(receiver, method);
    }
    void RemoveReceiver(KEventReceiver* receiver) {
        if (KEvent<P>* event = Get()) event->RemoveReceiver(receiver);
    }

    bool Post(KEventQueue* queue, P& payload) {
        KEvent<P>* event = Get();
        return event != nullptr && event->Post(queue, payload);
    }
    bool ExecuteImmediately(const P* payload) {
        KEvent<P>* event = Get();
        return event != nullptr && event->ExecuteImmediately(payload);
    }
    void CancelPending() {
        if (KEvent<P>* event = Get()) event->CancelPending();
    }

    int32_t HandlerCount() const {
        const KEvent<P>* event = Get();
        return event != nullptr ? event->HandlerCount() : 0;
    }
    int32_t HandlerCountHint() const {
        const KEvent<P>* event = Get();
        return event != nullptr ? event->HandlerCountHint() : 0;
    }
    int32_t PendingCount() const {
        const KEvent<P>* event = Get();
        return event != nullptr ? event->PendingCount() : 0;
    }
    // The event, or null while nothing needed it.
    KEvent<P>* Get() const { return event_.load(std::memory_order_acquire); }

private:
    KEvent<P>& Make() {
        if (KEvent<P>* event = Get()) return *event;
        KEventLockHold hold;
        KEvent<P>* event = event_.load(std::memory_order_relaxed);
        if (event == nullptr) {
            event = new KEvent<P>();
            event_.store(event, std::memory_order_release);
            KListenerEpoch::Move();
        }
        return *event;
    }

    std::atomic<KEvent<P>*> event_{nullptr};
};
