#pragma once
// A queue of posted events, drained by one thread (the main queue by the GUI
// thread): each entry stands for one pending payload of its event. Late
// posts (KLatePost.h) wait in a lock-free list of their own and are posted at
// the start of the next drain.
#include <atomic>

#include "core/containers/KSmallArray.h"

class KEventBase;
class KLatePost;

class KEventQueue {
public:
    KEventQueue() = default;
    // Events that still have entries here forget this queue.
    virtual ~KEventQueue();
    KEventQueue(const KEventQueue&) = delete;
    KEventQueue& operator=(const KEventQueue&) = delete;

    // Under the event lock: appends an entry.
    void Add(KEventBase* event);
    // Under the event lock: removes every entry of the event, keeping the order of the rest.
    void Remove(KEventBase* event);
    // Posts the late requests (in request order), then executes one payload
    // per entry present at that point, in posting order; entries posted
    // meanwhile wait for the next call.
    void ExecutePendingEvents();
    // Under the event lock: runs the post of every listed late request.
    void PostLateRequests();

    int32_t Count() const { return entries_.Count(); }
    int32_t CountOf(const KEventBase* event) const;

private:
    friend class KEventBase;
    friend class KLatePost;
    // Lock-free: enters a record whose queue word its caller has just set.
    void PushLate(KLatePost* late);
    // Under the event lock: takes one listed record out of the list.
    void RemoveLate(KLatePost* late);
    // Under the event lock: the whole list in request order, the list left empty.
    KLatePost* TakeLate();
    // Removes the entries without telling the event (it is leaving itself).
    bool RemoveEntries(KEventBase* event);

    KSmallArray<KEventBase*, 32> entries_;
    // Newest first; pushed without a lock, taken only under the event lock.
    std::atomic<KLatePost*> late_{nullptr};
};

// The framework's main queue, drained on the GUI thread.
KEventQueue& GetMainEventQueue();
