#include "hosts/vst3/sdk/KVst3ParameterList.h"

#include <algorithm>

bool KVst3ParameterList::Add(const vst3::ParameterInfo& info) {
    if (index_.count(info.id) != 0) return false;
    index_.emplace(info.id, Count());
    entries_.push_back(Entry{info, std::clamp(info.defaultNormalizedValue, 0.0, 1.0)});
    return true;
}

void KVst3ParameterList::Reserve(int32_t count) {
    if (count <= 0) return;
    entries_.reserve(static_cast<std::size_t>(count));
    index_.reserve(static_cast<std::size_t>(count));
}

void KVst3ParameterList::Clear() {
    entries_.clear();
    index_.clear();
}

const vst3::ParameterInfo* KVst3ParameterList::InfoAt(int32_t index) const {
    return index >= 0 && index < Count() ? &entries_[static_cast<std::size_t>(index)].info : nullptr;
}

vst3::ParameterInfo* KVst3ParameterList::InfoAt(int32_t index) {
    return index >= 0 && index < Count() ? &entries_[static_cast<std::size_t>(index)].info : nullptr;
}

vst3::ParameterInfo* KVst3ParameterList::Find(vst3::ParamID id) {
    const auto it = index_.find(id);
    return it == index_.end() ? nullptr : &entries_[static_cast<std::size_t>(it->second)].info;
}

bool KVst3ParameterList::SetNormalized(vst3::ParamID id, double value) {
    const auto it = index_.find(id);
    if (it == index_.end()) return false;
    // NaN stays out of the stored values.
    entries_[static_cast<std::size_t>(it->second)].value = value >= 0.0 ? std::min(value, 1.0) : 0.0;
    return true;
}

double KVst3ParameterList::GetNormalized(vst3::ParamID id) const {
    const auto it = index_.find(id);
    return it == index_.end() ? 0.0 : entries_[static_cast<std::size_t>(it->second)].value;
}
