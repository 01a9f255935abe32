#include "plugin/modular/KModuleRouting.h"

#include "plugin/modular/KSmallTable.h"

#include <algorithm>
#include <cstdlib>

KModuleRouting::KModuleRouting(int32_t inputMode, int32_t outputMode, int32_t columnCount)
    : inputMode_(inputMode), columnCount_(std::clamp(columnCount, 1, kMaxColumns)), inputCount_(0), outputCount_(0) {
    ksmall::SetCountFilled(inputs_, columnCount_, -1);
    ksmall::SetCountFilled(steal_, columnCount_, uint8_t{0});
    ksmall::SetCountFilled(outputs_, columnCount_, -1);
    SetInputCount(inputMode);
    SetOutputCount(outputMode == INT32_MIN ? 0 : std::abs(outputMode));
}

void KModuleRouting::SetInputCount(int32_t count) { inputCount_ = std::clamp(count, 0, columnCount_); }

void KModuleRouting::SetOutputCount(int32_t count) { outputCount_ = std::clamp(count, 0, columnCount_); }

void KModuleRouting::SetInput(int32_t i, int32_t column) {
    if (i < 0 || i >= columnCount_) return;
    inputs_[i] = ValidEntry(column);
}

int32_t KModuleRouting::InputColumn(int32_t i, int32_t start) const {
    const int32_t entry = ValidEntry(inputs_[i]);
    if (entry >= 0) return entry;
    // A negative entry past the first input of a two-input type follows the input before it.
    if (inputMode_ == 2 && i > 0) return InputColumn(i - 1, start);
    return start;
}

void KModuleRouting::UpdateRouting(int32_t start) {
    const int32_t m = columnCount_;
    int32_t a = std::clamp(start, 0, m - 1);
    maskOut_ = 0;
    if (inputMode_ < 0) {
        int32_t n = 0;
        for (int32_t j = 0; j < m; ++j) {
            if ((maskIn_ >> j & 1u) == 0) continue;
            inputs_[n] = j;
            steal_[n] = static_cast<uint8_t>(maskSteal_ >> j & 1u);
            ++n;
        }
        inputCount_ = n;
    } else {
        maskIn_ = 0;
        maskSteal_ = 0;
        for (int32_t i = 0; i < inputCount_; ++i) {
            const int32_t entry = ValidEntry(inputs_[i]);
            int32_t column = entry >= 0 ? entry : a;
            // A new slot's -1 in the second input of a two-input type reads
            // the first input's column.
            if (inputMode_ == 2 && i == 1 && inputs_[1] == -1) column = InputColumn(0, a);
            const uint64_t bit = uint64_t{1} << (column % 64);
            maskIn_ |= bit;
            if (steal_[i] != 0) maskSteal_ |= bit;
        }
    }
    for (int32_t j = 0; j < outputCount_; ++j) {
        outputs_[j] = a;
        maskOut_ |= uint64_t{1} << a;
        a = a + 1 < m ? a + 1 : 0;
    }
}
