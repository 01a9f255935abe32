#pragma once
// The interface's editor-resize busy flag, taken without waiting: an editor
// being embedded and a size request on its way to the host each hold it, and
// whoever finds it taken gives up at once (a size request then answers false
// and the host is not asked).
#include <atomic>
#include <cstdint>

class KEditorResizeHold {
public:
    // Takes the flag from 0 to 1 when it is free.
    explicit KEditorResizeHold(std::atomic<int32_t>& flag) : flag_(flag) {
        int32_t expected = 0;
        held_ = flag_.compare_exchange_strong(expected, 1, std::memory_order_acq_rel);
    }
    // Gives it back from 1 to 0 when this hold took it.
    ~KEditorResizeHold() {
        if (!held_) return;
        int32_t expected = 1;
        flag_.compare_exchange_strong(expected, 0, std::memory_order_acq_rel);
    }
    KEditorResizeHold(const KEditorResizeHold&) = delete;
    KEditorResizeHold& operator=(const KEditorResizeHold&) = delete;

    bool Held() const { return held_; }

private:
    std::atomic<int32_t>& flag_;
    bool held_ = false;
};
