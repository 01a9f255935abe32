#pragma once
// The module types a container can build: one row per type with its names,
// its factory and the option integers the slots read, the alias map
// through which names of older versions still find their type, and the
// stored-chain alias map through which a stored chain's older plug-in names
// find the type that replaced them. Both maps are hash maps without regard
// to case; a name mapped again keeps both entries and answers the newer.
#include "core/containers/KStringMap.h"
#include "core/text/strings/KString.h"
#include "plugin/base/KAudioPlugin.h"

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

struct KModuleType {
    KString key;
    KString typeName;     // stored as "Name"; the key when registered empty
    KString displayName;  // shown and used for new instance names; the type name when empty
    KString category;
    std::unique_ptr<KAudioPlugin> (*factory)() = nullptr;
    int32_t inputMode = 1;   // input count; 0 none, 2 two inputs, negative: stored per slot
    int32_t outputMode = 1;  // output count is its magnitude; negative: stored per slot
    int32_t midiInput = 0;   // the slots' MIDI input switch to start with
};

class KModuleTypeRegistry {
public:
    // Fills the empty names from the ones before them.
    const KModuleType& Add(KModuleType type);
    void AddAlias(const KString& oldName, const KString& newName);
    void AddStoredChainAlias(const KString& oldName, const KString& newName);
    // The name a stored chain's plug-in name maps to, or the name itself.
    KString ResolveStoredChainName(const KString& name) const;

    // Type names first, then keys and display names, case folded.
    const KModuleType* FindByName(const KString& name) const;
    // FindByName, then the alias chain (bounded by the row count, stopping
    // when it comes back to the name asked for).
    const KModuleType* FindByNameOrAlias(const KString& name) const;
    int32_t GetCount() const { return static_cast<int32_t>(types_.size()); }

    static bool SameName(const KString& a, const KString& b);

private:
    std::vector<std::unique_ptr<KModuleType>> types_;
    // Lookups only read them; the map's find is not const.
    mutable KStringMap aliases_;
    mutable KStringMap storedChainAliases_;
};
