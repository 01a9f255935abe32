#pragma once
// A parameter's six events in one word. An instance holds some three
// thousand parameters and all but a few hundred never have a handler on any
// of their events: each of the six as an event of its own (KLazyEvent) cost
// eight bytes a parameter, 48 in all. Here the parameter keeps one word that
// stays null until the first handler is added to any of its events, then
// points at the six lazy events made together (each of them still made only
// when a handler is added to it).
//
// KParameterEventView is what KParameterBase::OnChange() and its kin answer:
// a view of one of the six that acts as that KLazyEvent does, an event never
// made answering as a KEvent without handlers. Reading (the counts, Get,
// ExecuteImmediately, Post) never makes anything and never waits, so the
// audio thread may ask; adding a handler makes the set under the event lock,
// so two threads adding the first handler at once share one.
#include "core/events/KEventLock.h"
#include "core/events/KLazyEvent.h"
#include "plugin/parameters/base/KParameterEvents.h"

#include <atomic>
#include <cstdint>

struct KParameterEventLists {
    KLazyEvent<KParameterEvent> changeDeferred;
    KLazyEvent<KParameterEvent> change;
    KLazyEvent<KParameterEvent> edit;
    KLazyEvent<KParameterEvent> hostChange;
    KLazyEvent<KParameterEvent> automationSync;
    KLazyEvent<KParameterTouch> touch;
};

class KParameterEventSet {
public:
    KParameterEventSet() = default;
    // The made events go with it: their handlers are removed from their
    // receivers and their pending payloads dropped.
    ~KParameterEventSet() { delete lists_.load(std::memory_order_acquire); }
    KParameterEventSet(const KParameterEventSet&) = delete;
    KParameterEventSet& operator=(const KParameterEventSet&) = delete;

    // The six events, or null while no handler was ever added to any.
    KParameterEventLists* Get() const { return lists_.load(std::memory_order_acquire); }
    KParameterEventLists& Make() {
        if (KParameterEventLists* lists = Get()) return *lists;
        KEventLockHold hold;
        KParameterEventLists* lists = lists_.load(std::memory_order_relaxed);
        if (lists == nullptr) {
            lists = new KParameterEventLists();
            lists_.store(lists, std::memory_order_release);
        }
        return *lists;
    }

private:
    std::atomic<KParameterEventLists*> lists_{nullptr};
};

template <typename P>
class KParameterEventView {
public:
    using Member = KLazyEvent<P> KParameterEventLists::*;
    KParameterEventView(KParameterEventSet& set, Member member) : set_(&set), member_(member) {}

    template <typename R, typename Result>
    void AddHandler(R* receiver, Result (R::*method)(const P&)) {
        (set_->Make().*member_).AddHandler(receiver, method);
    }
    template <typename R, typename Result>
    void AddHandlerOnce(R* receiver, Result (R::*method)(const P&)) {
        (set_->Make().*member_).AddHandlerOnce(receiver, method);
    }
    void RemoveReceiver(KEventReceiver* receiver) {
        if (KLazyEvent<P>* event = Event()) event->RemoveReceiver(receiver);
    }

    bool Post(KEventQueue* queue, P& payload) {
        KLazyEvent<P>* event = Event();
        return event != nullptr && event->Post(queue, payload);
    }
    bool ExecuteImmediately(const P* payload) {
        KLazyEvent<P>* event = Event();
        return event != nullptr && event->ExecuteImmediately(payload);
    }
    void CancelPending() {
        if (KLazyEvent<P>* event = Event()) event->CancelPending();
    }

    int32_t HandlerCount() const {
        const KLazyEvent<P>* event = Event();
        return event != nullptr ? event->HandlerCount() : 0;
    }
    int32_t HandlerCountHint() const {
        const KLazyEvent<P>* event = Event();
        return event != nullptr ? event->HandlerCountHint() : 0;
    }
    int32_t PendingCount() const {
        const KLazyEvent<P>* event = Event();
        return event != nullptr ? event->PendingCount() : 0;
    }
    // The event, or null while nothing needed it.
    KEvent<P>* Get() const {
        const KLazyEvent<P>* event = Event();
        return event != nullptr ? event->Get() : nullptr;
    }

private:
    KLazyEvent<P>* Event() const {
        KParameterEventLists* lists = set_->Get();
        return lists != nullptr ? &(lists->*member_) : nullptr;
    }

    KParameterEventSet* set_;
    Member member_;
};
