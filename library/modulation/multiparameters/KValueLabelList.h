#pragma once
// KValueLabelList: the list value of a list-style multiparameter control;
// its items are the multiparameter's item labels (texts owned by the
// multiparameter, which outlive the value). Item i of n sits at position
// i / (n - 1); a list of one item (or none) answers position 0, never a
// division by zero.
#include <vector>

#include "core/text/strings/KString.h"
#include "plugin/values/numbers/KValueList.h"

class KValueLabelList : public KValueList {
public:
    // index and defaultIndex are limited to the labels.
    KValueLabelList(const std::vector<KString>& labels, int32_t index, int32_t defaultIndex);

    KString GetText() const override { return Label(Get()); }
    KString GetValueText() const override { return GetText(); }
    KString FormatValue(double position) const override { return Label(IndexOfPosition(position)); }
    KString GetStepText(int32_t index) const override { return Label(index); }
    // The first label equal to text ignoring case; false when none matches
    // or it is the current one.
    bool SetText(const KString& text) override;
    void SetValueText(const KString& text) override { SetText(text); }
    double ParseToNormalized(const KString& text) const override;

    // The label text of item index, or the empty text outside the list.
    KString Label(int32_t index) const;
    int32_t FindLabel(const KString& text) const;

private:
    const std::vector<KString>& labels_;
    // One placeholder per label: the base counts its items through it.
    std::vector<const char*> placeholders_;
};
