#include "plugin/hostparams/KHeldParameterChanges.h"

// A bounded ring whose cells carry a sequence number: a writer claims the
// next position by a compare-and-exchange and publishes the cell by its
// sequence, so writers on several threads never overwrite each other and the
// reader sees a cell only once it is whole.

KHeldParameterChanges::KHeldParameterChanges() : cells_(std::make_unique<Cell[]>(kCapacity)) {
    for (uint32_t i = 0; i < kCapacity; ++i) cells_[i].sequence.store(i, std::memory_order_relaxed);
}

KHeldParameterChanges::~KHeldParameterChanges() = default;

bool KHeldParameterChanges::Push(const Change& change) {
    uint64_t position = enqueue_.load(std::memory_order_relaxed);
    for (;;) {
        Cell& cell = cells_[position % kCapacity];
        const uint64_t sequence = cell.sequence.load(std::memory_order_acquire);
        const int64_t difference = static_cast<int64_t>(sequence - position);
        if (difference == 0) {
            if (enqueue_.compare_exchange_weak(position, position + 1, std::memory_order_relaxed)) {
                cell.change = change;
                cell.sequence.store(position + 1, std::memory_order_release);
                return true;
            }
        } else if (difference < 0) {
            lost_.fetch_add(1, std::memory_order_relaxed);
            return false;
        } else {
            position = enqueue_.load(std::memory_order_relaxed);
        }
    }
}

bool KHeldParameterChanges::Take(Change& change) {
    const uint64_t position = dequeue_.load(std::memory_order_relaxed);
    Cell& cell = cells_[position % kCapacity];
    const uint64_t sequence = cell.sequence.load(std::memory_order_acquire);
    if (sequence != position + 1) return false;
    change = cell.change;
    cell.sequence.store(position + kCapacity, std::memory_order_release);
    dequeue_.store(position + 1, std::memory_order_release);
    return true;
}
