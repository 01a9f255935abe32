#pragma once
// The undo history: owned steps, oldest first, and a position 0..count. The
// step that matches position p is step p - 1. Undo is available when the
// position is above 1, or is 1 with exactly one step; redo when the
// position is below the count.
#include "plugin/undo/KUndoStep.h"

#include <cstdint>
#include <memory>
#include <vector>

class KUndoList {
public:
    static constexpr int32_t kMaxSteps = 32;

    int32_t Count() const { return static_cast<int32_t>(steps_.size()); }
    int32_t Position() const { return position_; }
    KUndoStep* At(int32_t index) const {
        return index >= 0 && index < Count() ? steps_[static_cast<std::size_t>(index)].get() : nullptr;
    }
    KUndoStep* Last() const { return At(Count() - 1); }
    // The step at the position (only while undo is available).
    KUndoStep* Current() const { return IsUndoAvailable() ? At(position_ - 1) : nullptr; }

    bool IsUndoAvailable() const { return position_ > 1 || (position_ == 1 && Count() == 1); }
    bool IsRedoAvailable() const { return position_ < Count(); }

    // Drops the redo tail (and the step the last undo or redo applied);
    // with merge, a settings step equal to the last settings step is not
    // added; otherwise appends and keeps at most maximum steps (oldest go).
    // Answers the step now in the list, or null when it was merged away.
    KUndoStep* AddStep(std::unique_ptr<KUndoStep> step, bool merge, int32_t maximum = kMaxSteps);
    // Throw "Undo is not available." / "Redo is not available.".
    KUndoStep& StepBack();
    KUndoStep& StepForward();
    // Throws "Index out of range." for a bad index.
    void RemoveAt(int32_t index);
    // Drops the steps from index on.
    void Truncate(int32_t index);
    void Clear();

private:
    std::vector<std::unique_ptr<KUndoStep>> steps_;
    int32_t position_ = 0;
};
