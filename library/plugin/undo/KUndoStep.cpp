#include "plugin/undo/KUndoStep.h"

#include <algorithm>

bool KUndoStep::HasRow(int32_t row) const {
    return std::any_of(pairs_.begin(), pairs_.end(), [row](const KUndoPair& p) { return p.row == row; });
}
