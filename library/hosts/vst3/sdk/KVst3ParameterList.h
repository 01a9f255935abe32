#pragma once
// The edit controller's parameter container: the descriptions the host
// reads through getParameterCount and getParameterInfo, in the order they
// were added, each with the normalised value the host last set, found by
// identifier. Filled on the controller thread before the host reads it.
#include "core/containers/KHashTable.h"
#include "platform/vst3/Vst3EditController.h"

#include <cstdint>
#include <vector>

class KVst3ParameterList {
public:
    // Appends a description; its value starts at the default. An identifier
    // that is already present is not added again (answers false).
    bool Add(const vst3::ParameterInfo& info);
    // Makes room for count descriptions, so that filling the list moves no
    // description (each is some 800 bytes) and rehashes no index.
    void Reserve(int32_t count);
    void Clear();

    int32_t Count() const { return static_cast<int32_t>(entries_.size()); }
    // nullptr outside 0..Count() - 1.
    const vst3::ParameterInfo* InfoAt(int32_t index) const;
    vst3::ParameterInfo* InfoAt(int32_t index);
    // nullptr for an identifier that is not present.
    vst3::ParameterInfo* Find(vst3::ParamID id);
    bool Contains(vst3::ParamID id) const { return IndexOf(id) >= 0; }
    // Stores the value clamped to 0..1; false for an unknown identifier.
    bool SetNormalized(vst3::ParamID id, double value);
    // The stored value, 0 for an unknown identifier.
    double GetNormalized(vst3::ParamID id) const;

private:
    struct Entry {
        vst3::ParameterInfo info;
        double value;
    };
    // The entry of id, -1 when it is not present.
    int32_t IndexOf(vst3::ParamID id) const {
        const int32_t* index = index_.Find(id);
        return index != nullptr ? *index : -1;
    }

    std::vector<Entry> entries_;
    // Identifiers to entries; Reserve gives it a bucket for each description.
    KHashTable<vst3::ParamID, int32_t> index_;
};
