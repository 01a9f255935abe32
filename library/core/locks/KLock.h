#pragma once
// The two-operation interface behind which the framework's locks stand.
// Locks are owned by value or through their own type, never deleted through
// this interface, hence the protected non-virtual destructor.

class KLock {
public:
    // Takes the lock; true on success. With wait false only tries, returning
    // false at once when another thread holds it. Exclusive asks for writing
    // access where the lock tells readers from writers; spin asks for busy
    // waiting instead of giving up the time slice.
    virtual bool Lock(bool wait, bool exclusive, bool spin) = 0;
    // Releases one hold of the calling thread, of the kind given.
    virtual void Unlock(bool exclusive) = 0;

protected:
    KLock() = default;
    ~KLock() = default;
    KLock(const KLock&) = default;
    KLock& operator=(const KLock&) = default;
};
