#pragma once
// The edit controller's parameter container: the descriptions the host
// reads through getParameterCount and getParameterInfo, in the order they
// were added, each with the normalised value the host last set, found by
// identifier. Filled on the controller thread before the host reads it.
//
// A description is kept small: its three texts live in pooled room of
// their own, each to its length, and the host's fixed record (three
// 128-unit texts, some 800 bytes) is filled only when asked for. A filled
// record holds zeros past each text's end, as a record built from zeros
// and then written does.
#include "core/containers/KHashTable.h"
#include "platform/vst3/Vst3EditController.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class KVst3ParameterList {
public:
    // Appends a description; its value starts at the default. An identifier
    // that is already present is not added again (answers false).
    bool Add(const vst3::ParameterInfo& info);
    // Replaces the description of info.id (texts, steps, default, unit,
    // flags); its value stays. False for an identifier that is not present.
    // Text that is no longer than the room of the text it replaces is
    // written in that room, so renaming again and again never grows the pool.
    bool Replace(const vst3::ParameterInfo& info);
    // Makes room for count descriptions, so that filling the list moves no
    // description and rehashes no index.
    void Reserve(int32_t count);
    void Clear();

    int32_t Count() const { return static_cast<int32_t>(entries_.size()); }
    // Fill out with the description at index, or with that of id; false
    // (and out untouched) outside 0..Count() - 1 or for an absent id.
    bool InfoAt(int32_t index, vst3::ParameterInfo& out) const;
    bool Find(vst3::ParamID id, vst3::ParameterInfo& out) const;
    bool Contains(vst3::ParamID id) const { return IndexOf(id) >= 0; }
    // Stores the value clamped to 0..1; false for an unknown identifier.
    bool SetNormalized(vst3::ParamID id, double value);
    // The stored value, 0 for an unknown identifier.
    double GetNormalized(vst3::ParamID id) const;

private:
    // One text in the pool: its units (nullptr while it has none), its
    // length and the room kept for it.
    struct Text {
        vst3::char16* units = nullptr;
        uint16_t length = 0;
        uint16_t room = 0;
    };
    struct Entry {
        vst3::ParamID id;
        int32_t stepCount;
        vst3::ParamValue defaultNormalizedValue;
        vst3::UnitID unitId;
        int32_t flags;
        double value;
        Text title;
        Text shortTitle;
        Text units;
    };
    // The entry of id, -1 when it is not present.
    int32_t IndexOf(vst3::ParamID id) const {
        const int32_t* index = index_.Find(id);
        return index != nullptr ? *index : -1;
    }
    // Sets text to the units of a 128-unit record text (up to its first
    // zero), in its own room when they fit.
    void Store(Text& text, const vst3::String128 from);
    // Room for n units that stays where it is until Clear: a host thread may
    // still be copying a text while another entry's text is stored.
    vst3::char16* Allocate(std::size_t n);
    void Fill(const Entry& entry, vst3::ParameterInfo& out) const;
    // Sets everything of entry but its identifier and value from info.
    void Describe(Entry& entry, const vst3::ParameterInfo& info);

    std::vector<Entry> entries_;
    // Identifiers to entries; Reserve gives it a bucket for each description.
    KHashTable<vst3::ParamID, int32_t> index_;
    // The texts' pool: blocks that never move, the last one filled up to used_.
    std::vector<std::unique_ptr<vst3::char16[]>> blocks_;
    std::size_t used_ = 0;
    std::size_t lastRoom_ = 0;
};
