#pragma once
// A post asked for by a thread that must not wait for the event lock (the
// audio thread): Request only sets a flag and enters this record in the
// queue's list of late posts, without any lock or heap call; the thread that
// drains the queue runs the owner's post function under the event lock at
// the start of its next drain, so the request is delivered in that drain.
// A record is listed at most once: requests made before the drain coalesce
// into one post.
#include <atomic>

class KEventQueue;

class KLatePost {
public:
    using PostFunction = void (*)(void* owner);

    // post runs on the draining thread under the event lock.
    KLatePost(PostFunction post, void* owner) : post_(post), owner_(owner) {}
    // Leaves the list of its queue (taking the event lock) when still listed.
    ~KLatePost();
    KLatePost(const KLatePost&) = delete;
    KLatePost& operator=(const KLatePost&) = delete;

    // Lock-free: lists this record in queue unless it is listed already.
    void Request(KEventQueue& queue);
    bool IsListed() const { return queue_.load(std::memory_order_acquire) != nullptr; }

private:
    friend class KEventQueue;

    PostFunction post_;
    void* owner_;
    // Written by the requester before the push publishes the record; read by
    // the queue under the event lock.
    KLatePost* next_ = nullptr;
    // The queue that lists the record, null while it is not listed: one word
    // is both the listed flag and the queue (every parameter holds a record).
    std::atomic<KEventQueue*> queue_{nullptr};
};
