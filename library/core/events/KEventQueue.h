#pragma once
// A queue of posted events, drained by one thread (the main queue by the GUI
// thread): each entry stands for one pending payload of its event.
#include "core/containers/KSmallArray.h"

class KEventBase;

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
    // Executes one payload per entry present at the start of the call, in
    // posting order; entries posted meanwhile wait for the next call.
    void ExecutePendingEvents();

    int32_t Count() const { return entries_.Count(); }
    int32_t CountOf(const KEventBase* event) const;

private:
    friend class KEventBase;
    // Removes the entries without telling the event (it is leaving itself).
    bool RemoveEntries(KEventBase* event);

    KSmallArray<KEventBase*, 32> entries_;
};

// The framework's main queue, drained on the GUI thread.
KEventQueue& GetMainEventQueue();
