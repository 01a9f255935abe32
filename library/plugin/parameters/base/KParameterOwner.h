#pragma once
// What a parameter needs of the plug-in that owns it: a mark that its
// parameters changed (the plug-in recomputes them before its next block),
// the list that Define appends the parameter to, and from which a holder
// takes a parameter out before destroying it, and the change stamp. The
// plug-in base (KAudioPluginBase) implements this; tests and stand-alone
// holders may too. The owner's list only refers to its parameters; it never
// deletes them.
//
// The change stamp counts the writes of what processing reads of the owner's
// parameters: a value, a processing value, a ramp start, an open state, a
// binding. Every such write bumps it after the write, from any thread, so a
// block that finds the stamp where it was at the start of its last block
// knows that none of those changed since, and may take the decisions that
// block made from them instead of asking each parameter again. Unlike the
// mark it is also bumped by the settings that need no recompute, and by the
// block's own ramp moves (a block that moved a ramp start finds the stamp
// moved in the next block).
//
// Threads: a writer stores the value, then bumps with release order; the
// block loads the stamp with acquire order before it reads any value. A block
// that loads the new stamp therefore sees every value written before the
// bump; one that loads the old stamp may see old or new values, and finds the
// stamp moved in its next block, which then asks again. The bump is a
// read-modify-write: two bumps from two threads never make one, so the stamp
// never comes back to a number a block already saw (short of 2^32 writes
// between two blocks). On x86-64 the load is a plain move and the bump one
// locked add; neither waits or calls the system.
#include <atomic>
#include <cstdint>

class KParameter;

class KParameterOwner {
public:
    virtual void MarkParametersChanged() = 0;
    virtual void AppendParameter(KParameter& parameter) = 0;
    // Takes the parameter out of the list; nothing when it is not listed.
    virtual void RemoveParameter(KParameter& parameter) = 0;

    uint32_t GetChangeStamp() const { return changeStamp_.load(std::memory_order_acquire); }
    void BumpChangeStamp() { changeStamp_.fetch_add(1, std::memory_order_release); }

protected:
    ~KParameterOwner() = default;

private:
    std::atomic<uint32_t> changeStamp_{0};
};
