#include "plugin/undo/KUndoChangeQueue.h"

KUndoChangeQueue::KUndoChangeQueue() {
    for (uint32_t i = 0; i < kCapacity; ++i) cells_[i].sequence.store(i, std::memory_order_relaxed);
}

bool KUndoChangeQueue::Push(const KUndoChange& change) {
    uint32_t position = tail_.load(std::memory_order_relaxed);
    for (;;) {
        Cell& cell = cells_[position % kCapacity];
        const uint32_t sequence = cell.sequence.load(std::memory_order_acquire);
        const int32_t difference = static_cast<int32_t>(sequence - position);
        if (difference == 0) {
            if (tail_.compare_exchange_weak(position, position + 1, std::memory_order_relaxed)) {
                cell.change = change;
                cell.sequence.store(position + 1, std::memory_order_release);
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

bool KUndoChangeQueue::Pop(KUndoChange& change) {
    const uint32_t position = head_.load(std::memory_order_relaxed);
    Cell& cell = cells_[position % kCapacity];
    const uint32_t sequence = cell.sequence.load(std::memory_order_acquire);
    if (static_cast<int32_t>(sequence - (position + 1)) < 0) return false;
    change = cell.change;
    cell.sequence.store(position + kCapacity, std::memory_order_release);
    head_.store(position + 1, std::memory_order_relaxed);
    return true;
}
