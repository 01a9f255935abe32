#include "modulation/multiparameters/KValueLabelList.h"

#include <algorithm>

KValueLabelList::KValueLabelList(const std::vector<KString>& labels, int32_t index, int32_t defaultIndex)
    : labels_(labels), placeholders_(labels.size(), "") {
    SetItems(placeholders_.data(), static_cast<int32_t>(placeholders_.size()));
    const int32_t last = std::max(GetCount() - 1, 0);
    SetDefault(std::clamp(defaultIndex, 0, last));
    Set(std::clamp(index, 0, last));
}

KString KValueLabelList::Label(int32_t index) const {
    if (index < 0 || index >= static_cast<int32_t>(labels_.size())) return KString();
    return labels_[static_cast<size_t>(index)];
}

int32_t KValueLabelList::FindLabel(const KString& text) const {
    for (size_t i = 0; i < labels_.size(); ++i)
        if (labels_[i].Length() == text.Length() && labels_[i].CompareNoCase(0, text) == 0)
            return static_cast<int32_t>(i);
    return -1;
}

bool KValueLabelList::SetText(const KString& text) {
    const int32_t i = FindLabel(text);
    if (i < 0) return false;
    MarkChanged();
    if (i == Get()) return false;
    Set(i);
    return true;
}

double KValueLabelList::ParseToNormalized(const KString& text) const {
    const int32_t i = FindLabel(text);
    const int32_t divisor = static_cast<int32_t>(labels_.size()) - 1;
    if (i < 0 || divisor <= 0) return 0.0;
    return i / static_cast<double>(divisor);
}
