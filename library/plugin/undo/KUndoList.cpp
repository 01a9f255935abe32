#include "plugin/undo/KUndoList.h"

#include "core/errors/KException.h"
#include "plugin/undo/KUndoStep.h"

#include <algorithm>

// One step of the undo history.
bool KUndoStep::HasRow(int32_t row) const {
    return std::any_of(pairs_.begin(), pairs_.end(), [row](const KUndoPair& p) { return p.row == row; });
}

KUndoStep* KUndoList::AddStep(std::unique_ptr<KUndoStep> step, bool merge, int32_t maximum) {
    if (Count() != position_) Truncate(position_ > 0 ? position_ - 1 : 0);
    if (merge && !steps_.empty() && !step->IsValues() && !steps_.back()->IsValues() &&
        step->Tree().Compare(steps_.back()->Tree()) == 0) {
        position_ = Count();
        return nullptr;
    }
    steps_.push_back(std::move(step));
    KUndoStep* added = steps_.back().get();
    while (Count() > maximum) steps_.erase(steps_.begin());
    position_ = Count();
    return added;
}

KUndoStep& KUndoList::StepBack() {
    if (!IsUndoAvailable()) throw KException(KString("Undo is not available."));
    --position_;
    // At position 0 (one step, undone) the step itself is the one applied.
    return *steps_[static_cast<std::size_t>(position_ > 0 ? position_ - 1 : 0)];
}

KUndoStep& KUndoList::StepForward() {
    if (!IsRedoAvailable()) throw KException(KString("Redo is not available."));
    ++position_;
    return *steps_[static_cast<std::size_t>(position_ - 1)];
}

void KUndoList::RemoveAt(int32_t index) {
    if (index < 0 || index >= Count()) throw KException(KString("Index out of range."));
    steps_.erase(steps_.begin() + index);
    if (position_ > Count()) position_ = Count();
}

void KUndoList::Truncate(int32_t index) {
    if (index < 0) index = 0;
    if (index < Count()) steps_.erase(steps_.begin() + index, steps_.end());
    if (position_ > Count()) position_ = Count();
}

void KUndoList::Clear() {
    steps_.clear();
    position_ = 0;
}
