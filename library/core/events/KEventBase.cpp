#include "core/events/KEventBase.h"

#include "core/errors/KException.h"
#include "core/errors/KGuard.h"
#include "core/events/KEventLock.h"
#include "core/events/KEventQueue.h"

#include <exception>

namespace kevent {

// A dispatch in progress: its own copy of the handler records. The event
// clears a record here when its receiver is removed, and cuts the frame loose
// when the event is destroyed.
struct DispatchFrame {
    KSmallArray<HandlerRecord, 2> records;
    DispatchFrame* next = nullptr;
    bool eventAlive = true;
};

}  // namespace kevent

using kevent::DispatchFrame;
using kevent::HandlerRecord;

KEventBase::~KEventBase() {
    // Never linked: no handler, queue entry or dispatch refers to the event.
    if (!IsLinked()) return;
    try {
        KEventLockHold hold;
        RemoveFromQueues();
        for (const HandlerRecord& record : handlers_) record.receiver->UnlistEventLocked(this);
        // Emptied under the lock; the member's own destructor frees a heap
        // block, so no resize runs for the thousands of events a teardown ends.
        handlers_.Clear(true, false);
        handlerHint_.store(0, std::memory_order_release);
        // A dispatch running now (this event destroyed by one of its own
        // handlers) calls nothing further.
        for (DispatchFrame* frame = frames_; frame; frame = frame->next) {
            frame->eventAlive = false;
            for (HandlerRecord& record : frame->records) record.receiver = nullptr;
        }
        frames_ = nullptr;
        queues_.Clear(true, false);
    } catch (...) { std::terminate(); }
}

void KEventBase::AddHandlerRecord(const HandlerRecord& record, bool once) {
    KEventLockHold hold;
    // A receiver lists the event exactly while it has a handler here: the
    // event's own records (usually a few) tell, without a walk of the
    // receiver's list, which may hold many events.
    bool listed = false;
    for (const HandlerRecord& present : handlers_) {
        if (once && present.SameHandler(record)) return;
        listed = listed || present.receiver == record.receiver;
    }
    MarkLinked();
    // The whole inline room at once, rather than one step per handler.
    handlers_.TakeInlineRoom();
    handlers_.Add(record);
    handlerHint_.store(handlers_.Count(), std::memory_order_release);
    if (!listed) record.receiver->ListNewEventLocked(this);
}

void KEventBase::RemoveReceiver(KEventReceiver* receiver) {
    KEventLockHold hold;
    if (DropHandlersLocked(receiver)) receiver->UnlistEventLocked(this);
}

bool KEventBase::DropHandlersLocked(KEventReceiver* receiver) {
    bool removed = false;
    for (int32_t i = handlers_.Count() - 1; i >= 0; --i)
        if (handlers_[i].receiver == receiver) {
            handlers_.RemoveAt(i, true, false);
            removed = true;
        }
    // One shrink after the removals, and none while the records sit in the
    // inline room (a teardown removes thousands, one receiver at a time).
    if (removed && handlers_.Capacity() > kInlineHandlers) handlers_.Shrink();
    handlerHint_.store(handlers_.Count(), std::memory_order_release);
    for (DispatchFrame* frame = frames_; frame; frame = frame->next)
        for (HandlerRecord& record : frame->records)
            if (record.receiver == receiver) record.receiver = nullptr;
    return removed;
}

bool KEventBase::Dispatch(const char* label, const void* payload) {
    DispatchFrame frame;
    {
        KEventLockHold hold;
        if (handlers_.Count() == 0) return false;
        frame.records.Resize(handlers_.Count());
        for (const HandlerRecord& record : handlers_) frame.records.Add(record);
        frame.next = frames_;
        frames_ = &frame;
    }
    bool anyReturned = false;
    for (int32_t i = 0; i < frame.records.Count(); ++i) {
        HandlerRecord record;
        {
            KEventLockHold hold;
            record = frame.records[i];
        }
        if (!record.receiver) continue;
        try {
            record.invoker(record.receiver, record.method, payload);
            anyReturned = true;
        } catch (const KException&) {
            // dropped: the next handler runs
        } catch (...) { ReportUnexpectedException(label); }
    }
    KEventLockHold hold;
    if (frame.eventAlive) {
        for (DispatchFrame** link = &frames_; *link; link = &(*link)->next)
            if (*link == &frame) {
                *link = frame.next;
                break;
            }
    }
    return anyReturned;
}

void KEventBase::NoteQueued(KEventQueue* queue) {
    MarkLinked();
    for (QueueRecord& record : queues_)
        if (record.queue == queue) {
            ++record.entries;
            return;
        }
    queues_.Add(QueueRecord{queue, 1});
}

void KEventBase::RemoveFromQueues() {
    while (queues_.Count() > 0) {
        KEventQueue* queue = queues_[0].queue;
        queues_.RemoveAt(0, true, false);
        queue->RemoveEntries(this);
    }
}

void KEventBase::EntryTaken(KEventQueue* queue) {
    for (int32_t i = 0; i < queues_.Count(); ++i)
        if (queues_[i].queue == queue) {
            if (--queues_[i].entries <= 0) queues_.RemoveAt(i, true, true);
            return;
        }
}

void KEventBase::ForgetQueue(KEventQueue* queue) {
    for (int32_t i = 0; i < queues_.Count(); ++i)
        if (queues_[i].queue == queue) {
            queues_.RemoveAt(i, true, true);
            break;
        }
    if (queue_ == queue) queue_ = nullptr;
}
