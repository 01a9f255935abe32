#include "hosts/vst3/sdk/KVst3ParameterList.h"

#include <algorithm>
#include <cstring>

namespace {

// A pool block holds the texts of some sixty descriptions of typical length.
constexpr std::size_t kBlockUnits = 1024;
constexpr std::size_t kTextUnits = 128;

std::size_t LengthOf(const vst3::String128 text) {
    std::size_t n = 0;
    while (n < kTextUnits && text[n] != 0) ++n;
    return n;
}

}  // namespace

vst3::char16* KVst3ParameterList::Allocate(std::size_t n) {
    if (blocks_.empty() || lastRoom_ - used_ < n) {
        lastRoom_ = std::max(n, kBlockUnits);
        blocks_.push_back(std::make_unique<vst3::char16[]>(lastRoom_));
        used_ = 0;
    }
    vst3::char16* at = blocks_.back().get() + used_;
    used_ += n;
    return at;
}

void KVst3ParameterList::Store(Text& text, const vst3::String128 from) {
    const std::size_t n = LengthOf(from);
    if (n > text.room) {
        text.units = Allocate(n);
        text.room = static_cast<uint16_t>(n);
    }
    if (n > 0) std::memcpy(text.units, from, n * sizeof(vst3::char16));
    text.length = static_cast<uint16_t>(n);
}

void KVst3ParameterList::Fill(const Entry& entry, vst3::ParameterInfo& out) const {
    std::memset(&out, 0, sizeof out);
    out.id = entry.id;
    const auto copy = [](vst3::String128 to, const Text& text) {
        if (text.length > 0) std::memcpy(to, text.units, text.length * sizeof(vst3::char16));
    };
    copy(out.title, entry.title);
    copy(out.shortTitle, entry.shortTitle);
    copy(out.units, entry.units);
    out.stepCount = entry.stepCount;
    out.defaultNormalizedValue = entry.defaultNormalizedValue;
    out.unitId = entry.unitId;
    out.flags = entry.flags;
}

void KVst3ParameterList::Describe(Entry& entry, const vst3::ParameterInfo& info) {
    Store(entry.title, info.title);
    Store(entry.shortTitle, info.shortTitle);
    Store(entry.units, info.units);
    entry.stepCount = info.stepCount;
    entry.defaultNormalizedValue = info.defaultNormalizedValue;
    entry.unitId = info.unitId;
    entry.flags = info.flags;
}

bool KVst3ParameterList::Add(const vst3::ParameterInfo& info) {
    if (IndexOf(info.id) >= 0) return false;
    Entry entry{};
    entry.id = info.id;
    entry.value = std::clamp(info.defaultNormalizedValue, 0.0, 1.0);
    Describe(entry, info);
    index_.Add(info.id, Count());
    entries_.push_back(entry);
    return true;
}

bool KVst3ParameterList::Replace(const vst3::ParameterInfo& info) {
    const int32_t index = IndexOf(info.id);
    if (index < 0) return false;
    Describe(entries_[static_cast<std::size_t>(index)], info);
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
    blocks_.clear();
    used_ = 0;
    lastRoom_ = 0;
    // The bucket array is kept for the next fill.
    index_.Clear(false, false);
}

bool KVst3ParameterList::InfoAt(int32_t index, vst3::ParameterInfo& out) const {
    if (index < 0 || index >= Count()) return false;
    Fill(entries_[static_cast<std::size_t>(index)], out);
    return true;
}

bool KVst3ParameterList::Find(vst3::ParamID id, vst3::ParameterInfo& out) const {
    const int32_t index = IndexOf(id);
    if (index < 0) return false;
    Fill(entries_[static_cast<std::size_t>(index)], out);
    return true;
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
