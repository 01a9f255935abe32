#include "hosts/vst3/sdk/KVst3ParameterList.h"

#include <algorithm>

bool KVst3ParameterList::Add(const vst3::ParameterInfo& info) {
    if (IndexOf(info.id) >= 0) return false;
    if (2 * (entries_.size() + 1) > slots_.size()) Rehash(Count() + 1);
    slots_[SlotOf(info.id)] = Slot{info.id, Count()};
    entries_.push_back(Entry{info, std::clamp(info.defaultNormalizedValue, 0.0, 1.0)});
    return true;
}

void KVst3ParameterList::Reserve(int32_t count) {
    if (count <= 0) return;
    entries_.reserve(static_cast<std::size_t>(count));
    if (2 * static_cast<std::size_t>(count) > slots_.size()) Rehash(count);
}

void KVst3ParameterList::Clear() {
    entries_.clear();
    std::fill(slots_.begin(), slots_.end(), Slot{0, -1});
}

std::size_t KVst3ParameterList::SlotOf(vst3::ParamID id) const {
    const std::size_t mask = slots_.size() - 1;
    // Fibonacci hashing: the identifiers come in runs, the top bits spread them.
    std::size_t at = static_cast<std::size_t>(static_cast<uint32_t>(id * 2654435769u) >> shift_);
    while (slots_[at].index >= 0 && slots_[at].id != id) at = (at + 1) & mask;
    return at;
}

int32_t KVst3ParameterList::IndexOf(vst3::ParamID id) const { return slots_.empty() ? -1 : slots_[SlotOf(id)].index; }

void KVst3ParameterList::Rehash(int32_t count) {
    int bits = 4;
    while ((std::size_t{1} << bits) < 2 * static_cast<std::size_t>(count)) ++bits;
    if ((std::size_t{1} << bits) <= slots_.size()) return;
    slots_.assign(std::size_t{1} << bits, Slot{0, -1});
    shift_ = 32 - bits;
    for (int32_t i = 0; i < Count(); ++i) {
        const vst3::ParamID id = entries_[static_cast<std::size_t>(i)].info.id;
        slots_[SlotOf(id)] = Slot{id, i};
    }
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
