#pragma once
// The payload-independent part of an event: its handler records, the queues
// that hold entries of it, and the dispatch that calls the handlers.
//
// Dispatch copies the handler records under the event lock and calls them
// outside it, one by one. A record whose receiver is removed from the event
// meanwhile (by a handler, or because the receiver was destroyed) is skipped,
// and when the event itself is destroyed by one of its handlers the dispatch
// stops touching it.
#include "core/containers/KSmallArray.h"
#include "core/events/KEventReceiver.h"

#include <atomic>
#include <cstring>
#include <type_traits>

class KEventQueue;

namespace kevent {

using Invoker = void (*)(KEventReceiver* receiver, const void* method, const void* payload);

// One handler: the receiver, its member operation (kept as bytes) and the
// function that calls that operation with a payload.
struct HandlerRecord {
    KEventReceiver* receiver;
    alignas(8) unsigned char method[16];
    Invoker invoker;

    bool SameHandler(const HandlerRecord& other) const {
        return receiver == other.receiver && std::memcmp(method, other.method, sizeof method) == 0;
    }
};
static_assert(sizeof(HandlerRecord) == 32);

struct DispatchFrame;

// The record of a receiver's member operation taking `const P&`.
template <typename P, typename R, typename Result>
HandlerRecord MakeHandlerRecord(R* receiver, Result (R::*method)(const P&)) {
    static_assert(std::is_base_of_v<KEventReceiver, R>, "handlers belong to event receivers");
    using Method = Result (R::*)(const P&);
    static_assert(sizeof(Method) <= sizeof(HandlerRecord::method));
    HandlerRecord record{};
    record.receiver = receiver;
    std::memcpy(record.method, &method, sizeof(Method));
    record.invoker = [](KEventReceiver* target, const void* methodBytes, const void* payload) {
        Method m;
        std::memcpy(&m, methodBytes, sizeof(Method));
        (static_cast<R*>(target)->*m)(*static_cast<const P*>(payload));
    };
    return record;
}

}  // namespace kevent

class KEventBase : public KEventReceiver {
public:
    // Runs the handlers for the oldest pending payload.
    virtual void ExecutePendingEvent() = 0;
    // Drops every pending payload and removes the event's entries from its queues.
    virtual void CancelPending() = 0;
    // Removes every handler record of receiver.
    virtual void RemoveReceiver(KEventReceiver* receiver);

    int32_t HandlerCount() const { return handlers_.Count(); }
    // The handler count as last written under the event lock, readable
    // without it from any thread (a handler being added meanwhile may not
    // be seen yet).
    int32_t HandlerCountHint() const { return handlerHint_.load(std::memory_order_acquire); }
    // The queue into which the event was last posted, or null.
    KEventQueue* Queue() const { return queue_; }
    // True once a handler was added or a payload posted. An event never
    // linked is reachable from no other object, so it is torn down without
    // the event lock: most of an instance's events (every parameter has six)
    // never get a handler.
    bool IsLinked() const { return linked_.load(std::memory_order_acquire); }

protected:
    KEventBase() = default;
    // Removes the event from its queues and its receivers' lists.
    ~KEventBase() override;

    void AddHandlerRecord(const kevent::HandlerRecord& record, bool once);
    // Calls a copy of every handler record with payload, each call guarded;
    // true when at least one handler returned normally.
    bool Dispatch(const char* label, const void* payload);

    // Under the event lock.
    void MarkLinked() { linked_.store(true, std::memory_order_release); }
    void SetQueue(KEventQueue* queue) { queue_ = queue; }
    void NoteQueued(KEventQueue* queue);
    void RemoveFromQueues();

private:
    KEventQueue* queue_ = nullptr;
    // A parameter shown at three levels of a plug-in tree has a row, and so
    // a handler, at each of them.
    static constexpr int32_t kInlineHandlers = 3;
    KSmallArray<kevent::HandlerRecord, kInlineHandlers> handlers_;
    std::atomic<int32_t> handlerHint_{0};
    std::atomic<bool> linked_{false};

    friend class KEventQueue;
    friend class KEventReceiver;
    // Under the event lock: drops every handler record of receiver and
    // answers whether there was one; the receiver's own list is left to the
    // caller.
    bool DropHandlersLocked(KEventReceiver* receiver);
    // Called by a queue under the event lock: one entry was taken, or all of
    // this event's entries are gone from it (removed, or the queue destroyed).
    void EntryTaken(KEventQueue* queue);
    void ForgetQueue(KEventQueue* queue);

    // Every queue that holds entries of this event (usually one), with the
    // number of its entries there, so that the event can leave them all.
    struct QueueRecord {
        KEventQueue* queue;
        int32_t entries;
    };
    KSmallArray<QueueRecord, 2> queues_;
    kevent::DispatchFrame* frames_ = nullptr;
};
