#pragma once
// A bounded ring of records between threads: any number of threads push, one
// thread at a time pops. Each cell carries a sequence word, so pushing and
// popping never lock and never allocate; a push into a full ring fails and
// is counted as lost, never dropped unseen.
//
// A cell keeps its sequence less its own index, so that a new ring (every
// cell's sequence its index) is all zeros: its cells are fresh pages that
// need no pass of their own and become resident only as records are pushed.
// Record is a plain record of 16 bytes or so: with the sequence word a cell
// is 24 bytes.
#include "core/memory/KUntouchedBlock.h"

#include <atomic>
#include <cstdint>
#include <type_traits>

template <class Record, uint32_t kCapacity>
class KSequencedRing {
    static_assert(std::is_trivially_copyable_v<Record>, "records are copied field by field between threads");

public:
    KSequencedRing() : cells_(KUntouchedBlock::Zeroed(sizeof(Cell) * kCapacity)) {}

    // Any thread; false (and counted) when the ring is full.
    bool Push(const Record& record) {
        uint32_t position = tail_.load(std::memory_order_relaxed);
        for (;;) {
            const uint32_t index = position % kCapacity;
            Cell& cell = CellAt(index);
            const uint32_t sequence = std::atomic_ref<uint32_t>(cell.sequence).load(std::memory_order_acquire) + index;
            const int32_t difference = static_cast<int32_t>(sequence - position);
            if (difference == 0) {
                if (tail_.compare_exchange_weak(position, position + 1, std::memory_order_relaxed)) {
                    cell.record = record;
                    std::atomic_ref<uint32_t>(cell.sequence).store(position + 1 - index, std::memory_order_release);
                    return true;
                }
            } else if (difference < 0) {
                lost_.fetch_add(1, std::memory_order_relaxed);
                return false;
            } else {
                position = tail_.load(std::memory_order_relaxed);
            }
        }
    }

    // One consuming thread at a time; false when empty.
    bool Pop(Record& record) {
        const uint32_t position = head_.load(std::memory_order_relaxed);
        const uint32_t index = position % kCapacity;
        Cell& cell = CellAt(index);
        const uint32_t sequence = std::atomic_ref<uint32_t>(cell.sequence).load(std::memory_order_acquire) + index;
        if (static_cast<int32_t>(sequence - (position + 1)) < 0) return false;
        record = cell.record;
        std::atomic_ref<uint32_t>(cell.sequence).store(position + kCapacity - index, std::memory_order_release);
        head_.store(position + 1, std::memory_order_release);
        return true;
    }

    // Nothing pushed that is not popped (a push under way may make it false
    // a moment before its record can be popped).
    bool Empty() const { return head_.load(std::memory_order_acquire) == tail_.load(std::memory_order_acquire); }
    uint32_t LostCount() const { return lost_.load(std::memory_order_relaxed); }

private:
    struct Cell {
        uint32_t sequence;  // taken through std::atomic_ref
        Record record;
    };
    Cell& CellAt(uint32_t index) { return reinterpret_cast<Cell*>(cells_.get())[index]; }

    KUntouchedBlock cells_;
    alignas(64) std::atomic<uint32_t> head_{0};
    alignas(64) std::atomic<uint32_t> tail_{0};
    std::atomic<uint32_t> lost_{0};
};
