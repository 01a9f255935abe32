#include "plugin/undo/KUndoChangeQueue.h"

KUndoChangeQueue::KUndoChangeQueue() : cells_(KUntouchedBlock::Zeroed(sizeof(Cell) * kCapacity)) {}

bool KUndoChangeQueue::Push(const KUndoChange& change) {
    uint32_t position = tail_.load(std::memory_order_relaxed);
    for (;;) {
        const uint32_t index = position % kCapacity;
        Cell& cell = CellAt(index);
        const uint32_t sequence = std::atomic_ref<uint32_t>(cell.sequence).load(std::memory_order_acquire) + index;
        const int32_t difference = static_cast<int32_t>(sequence - position);
        if (difference == 0) {
            if (tail_.compare_exchange_weak(position, position + 1, std::memory_order_relaxed)) {
                cell.time = change.time;
                cell.row = change.row;
                cell.oldValue = change.oldValue;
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

bool KUndoChangeQueue::Pop(KUndoChange& change) {
    const uint32_t position = head_.load(std::memory_order_relaxed);
    const uint32_t index = position % kCapacity;
    Cell& cell = CellAt(index);
    const uint32_t sequence = std::atomic_ref<uint32_t>(cell.sequence).load(std::memory_order_acquire) + index;
    if (static_cast<int32_t>(sequence - (position + 1)) < 0) return false;
    change.row = cell.row;
    change.oldValue = cell.oldValue;
    change.time = cell.time;
    std::atomic_ref<uint32_t>(cell.sequence).store(position + kCapacity - index, std::memory_order_release);
    head_.store(position + 1, std::memory_order_relaxed);
    return true;
}
