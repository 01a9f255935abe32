#include "hosts/vst3/sdk/KVst3ParameterList.h"

#include <algorithm>

bool KVst3ParameterList::Add(const vst3::ParameterInfo& info) {
    if (IndexOf(info.id) >= 0) return false;
    index_.Add(info.id, Count());
    entries_.push_back(Entry{info, std::clamp(info.defaultNormalizedValue, 0.0, 1.0)});
    return true;
}

void KVst3ParameterList::Reserve(int32_t count) {
    if (count <= 0) return;
    entries_.reserve(static_cast<std::size_t>(count));
    // The buckets are laid out only while the index is empty.
    if (index_.ItemCount() == 0 && count > index_.BucketCount()) index_.SetBucketCount(count);
}

void KVst3ParameterList::Clear() {
    entries_.clear();
    // The bucket array is kept for the next fill.
    index_.Clear(false, false);
}

const vst3::ParameterInfo* KVst3ParameterList::InfoAt(int32_t index) const {
    return index >= 0 && index < Count() ? &entries_[static_cast<std::size_t>(index)].info : nullptr;
}

vst3::ParameterInfo* KVst3ParameterList::InfoAt(int32_t index) {
    return index >= 0 && index < Count() ? &entries_[static_cast<std::size_t>(index)].info : nullptr;
}

vst3::ParameterInfo* KVst3ParameterList::Find(vst3::ParamID id) {
    const int32_t index = IndexOf(id);
    return index < 0 ? nullptr : &entries_[static_cast<std::size_t>(index)].info;
}

bool KVst3ParameterList::SetNormalized(vst3::ParamID id, double value) {
    const int32_t index = IndexOf(id);
    if (index < 0) return false;
    // NaN stays out of the stored values.
    entries_[static_cast<std::size_t>(index)].value = value >= 0.0 ? std::min(value, 1.0) : 0.0;
    return true;
}

double KVst3ParameterList::GetNormalized(vst3::ParamID id) const {
    const int32_t index = IndexOf(id);
    return index < 0 ? 0.0 : entries_[static_cast<std::size_t>(index)].value;
}
