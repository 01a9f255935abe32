#pragma once
// The routing of one module of the modular container over the columns of its
// grid: the input list with steal flags, the outputs (consecutive columns
// from the module's own column) and the masks the graph build works with
// (bit j stands for column j).
#include "core/containers/KAlignedArray.h"

#include <cstdint>

class KModuleRouting {
public:
    // At most this many columns fit the 64-bit masks.
    static constexpr int32_t kMaxColumns = 64;

    // inputMode: the type's input count (2: a two-input type whose second
    // input defaults to the first one's column; negative: the masks are the
    // truth); outputMode: the type's output count (its magnitude counts).
    KModuleRouting(int32_t inputMode, int32_t outputMode, int32_t columnCount);

    // Recomputes masks and lists for a module placed in column start.
    // Stored lists are outside input: an entry at or beyond the column count
    // counts as -1 (the module's own column), counts are kept to the lists.
    void UpdateRouting(int32_t start);

    int32_t GetInputMode() const { return inputMode_; }
    int32_t GetColumnCount() const { return columnCount_; }
    int32_t GetInputCount() const { return inputCount_; }
    void SetInputCount(int32_t count);
    int32_t GetOutputCount() const { return outputCount_; }
    void SetOutputCount(int32_t count);
    int32_t GetInput(int32_t i) const { return inputs_[i]; }
    void SetInput(int32_t i, int32_t column);
    bool GetInputSteal(int32_t i) const { return steal_[i] != 0; }
    void SetInputSteal(int32_t i, bool on) { steal_[i] = on ? 1 : 0; }
    int32_t GetOutput(int32_t j) const { return outputs_[j]; }
    // The lists' capacity (the column count: inline up to 6, else the next
    // power of two) and whether they still live inside the object.
    int32_t GetListCapacity() const { return inputs_.Capacity(); }
    bool ListsInline() const { return inputs_.UsesInlineStorage(); }
    // The column input i reads for a module in column start: a negative
    // entry is the own column, or for a two-input type past the first input
    // the column of the input before it.
    int32_t InputColumn(int32_t i, int32_t start) const;

    uint64_t GetMaskIn() const { return maskIn_; }
    void SetMaskIn(uint64_t mask) { maskIn_ = mask; }
    uint64_t GetMaskSteal() const { return maskSteal_; }
    void SetMaskSteal(uint64_t mask) { maskSteal_ = mask; }
    uint64_t GetMaskOut() const { return maskOut_; }

private:
    int32_t ValidEntry(int32_t entry) const { return entry < columnCount_ ? entry : -1; }

    int32_t inputMode_;
    int32_t columnCount_;
    int32_t inputCount_;
    int32_t outputCount_;
    // One entry per column; six inline, heap storage 32-byte aligned.
    KAlignedArray<int32_t, 6> inputs_;
    KAlignedArray<uint8_t, 6> steal_;
    KAlignedArray<int32_t, 6> outputs_;
    uint64_t maskIn_ = 0;
    uint64_t maskSteal_ = 0;
    uint64_t maskOut_ = 0;
};
