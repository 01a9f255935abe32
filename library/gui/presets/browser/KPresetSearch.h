#pragma once
// What the preset list shows of a folder: the search filter of the search
// field, the names made unique within one listing, and the folder captions
// with their preset counts.
#include "core/containers/KHashMap.h"
#include "core/text/comparison/KStringSearch.h"
#include "core/text/strings/KString.h"
#include "io/xml/KXmlNode.h"

#include <cstdint>
#include <memory>
#include <vector>

// Alternatives (split at '|') of words (split at '&'); a text matches when
// every word of one alternative is in it, letter case aside. Empty pieces
// are dropped; an empty filter matches every text.
class KSearchFilter {
public:
    void Build(const KString& text);
    bool Matches(const KString& text) const;
    bool IsEmpty() const { return alternatives_.empty(); }
    void Clear() { alternatives_.clear(); }

private:
    std::vector<std::vector<std::unique_ptr<KStringSearch>>> alternatives_;
};

// The search text of the field: blanks are word separators.
KString PresetSearchText(const KString& fieldText);

// The names one listing has placed, letter case aside.
class KPresetNameSet {
public:
    // Adds name; false when it was there already.
    bool Add(const KString& name);
    bool Contains(const KString& name);

private:
    KHashMap<KPresetNameSet, false> names_;
};

// The name that follows a taken one: "" → "X", a last letter A..Y → the next
// letter, anything else → name + " A".
KString NextPresetNameCandidate(const KString& name);
// A free name for name within the set (at most 100 changes), added to it;
// changed tells whether it differs from name.
KString MakeUniquePresetName(KPresetNameSet& names, const KString& name, bool& changed);

// The presets below folder, and those of them whose "name" or "info"
// matches the filter (all of them without one).
void CountFolderPresets(const KXmlNode& folder, const KSearchFilter* filter, int32_t& total, int32_t& matching);
// The caption markup of a folder row.
KString PresetFolderCaption(const KString& name, int32_t matching, int32_t total, bool filtered);
