#include "plugin/values/numbers/KValueList.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

KValueList::KValueList(const char* const* items, int32_t count, int32_t defaultIndex) : default_(defaultIndex) {
    SetItems(items, count);
    own_ = defaultIndex;
    Validate();
}

void KValueList::SetItems(const char* const* items, int32_t count) {
    items_ = items;
    count_ = items != nullptr ? std::max(count, 0) : 0;
}

KString KValueList::ItemName(int32_t index) const {
    if (index < 0 || index >= count_ || items_[index] == nullptr) return KString();
    return KString::FromLatin1(items_[index]);
}

int32_t KValueList::FindItem(const KString& text) const {
    for (int32_t i = 0; i < count_; ++i)
        if (items_[i] != nullptr && KString::FromLatin1(items_[i]).CompareNoCase(0, text) == 0) return i;
    return -1;
}

int32_t KValueList::IndexOfPosition(double position) const {
    const double i = std::nearbyint(count_ * position - 0.5);
    if (!(i >= 1.0)) return 0;  // also for NaN
    return static_cast<int32_t>(std::min<double>(i, count_ - 1));
}

void KValueList::SetValueText(const KString& text) {
    const int32_t i = FindItem(text);
    if (i >= 0) Set(i);
    Validate();
}

bool KValueList::SetText(const KString& text) {
    const int32_t i = FindItem(text);
    return i >= 0 && StoreValidated(i);
}

bool KValueList::ResetToDefault() {
    const int32_t before = *index_;
    Set(default_);
    Validate();
    return before != *index_;
}

void KValueList::Validate() {
    int32_t i = *index_;
    if (count_ <= 0 || i < 0)
        i = 0;
    else if (i >= count_)
        i = count_ - 1;
    if (i != *index_) Set(i);
}

bool KValueList::StoreValidated(int64_t index) {
    const int32_t before = *index_;
    const int64_t top = std::max(count_ - 1, 0);
    Set(static_cast<int32_t>(std::clamp<int64_t>(index, 0, top)));
    return *index_ != before;
}

bool KValueList::Step(int32_t count, int32_t) { return StoreValidated(static_cast<int64_t>(*index_) + count); }

bool KValueList::StepFine(int32_t count) {
    if (count == 0) return StoreValidated(*index_);
    const int64_t magnitude = std::max<int64_t>(std::abs(static_cast<int64_t>(count)) / 4, 1);
    return StoreValidated(static_cast<int64_t>(*index_) + (count < 0 ? -magnitude : magnitude));
}

double KValueList::GetNormalized() const {
    if (count_ <= 1) return 0.0;
    return std::clamp(*index_, 0, count_ - 1) / static_cast<double>(count_ - 1);
}

bool KValueList::SetNormalized(double position) { return StoreValidated(IndexOfPosition(position)); }

double KValueList::ParseToNormalized(const KString& text) const {
    const int32_t i = FindItem(text);
    if (i < 0 || count_ <= 1) return 0.0;
    return i / static_cast<double>(count_ - 1);
}

bool KValueList::SetStep(int32_t index) { return StoreValidated(index); }
