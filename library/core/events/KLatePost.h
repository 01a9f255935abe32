#pragma once
// A receiver whose posts may be asked for by a thread that must not wait for
// the event lock (the audio thread): RequestLatePost only sets a flag and
// enters this record in the queue's list of late posts, without any lock or
// heap call; the thread that drains the queue calls PostLate under the event
// lock at the start of its next drain, so the request is delivered in that
// drain. A record is listed at most once: requests made before the drain
// coalesce into one post.
//
// The post is a virtual function of the receiver itself, so the record
// shares the receiver's table pointer and carries no function or owner of
// its own (every parameter is one).
#include <atomic>

#include "core/events/KEventReceiver.h"

class KEventQueue;

class KLatePost : public KEventReceiver {
public:
    KLatePost() = default;
    // Leaves the list of its queue (LeaveLateList) when still listed.
    ~KLatePost() override;
    KLatePost(const KLatePost&) = delete;
    KLatePost& operator=(const KLatePost&) = delete;

    // Lock-free: lists this record in queue unless it is listed already.
    void RequestLatePost(KEventQueue& queue);
    bool IsLatePostListed() const { return queue_.load(std::memory_order_acquire) != nullptr; }

protected:
    // Runs on the draining thread under the event lock.
    virtual void PostLate() = 0;
    // Leaves the list of its queue (taking the event lock) when still listed:
    // a derived destructor calls it before the state its post reads goes.
    void LeaveLateList();

private:
    friend class KEventQueue;

    // Written by the requester before the push publishes the record; read by
    // the queue under the event lock.
    KLatePost* next_ = nullptr;
    // The queue that lists the record, null while it is not listed: one word
    // is both the listed flag and the queue.
    std::atomic<KEventQueue*> queue_{nullptr};
};
