#pragma once
// The automation list of a plug-in: the sub-objects (KAutomationEntry) whose
// rows follow the plug-in's own parameters in its host table, in the order
// they were appended. The entries are the plug-in's members and outlive the
// list's use; the list owns none of them.
#include <cstdint>
#include <vector>

#include "plugin/hostparams/KAutomationEntry.h"

class KAutomationList {
public:
    // Appends entry; an entry already listed stays where it is.
    void Append(KAutomationEntry& entry);
    void Clear() { entries_.clear(); }
    int32_t Count() const { return static_cast<int32_t>(entries_.size()); }
    KAutomationEntry& At(int32_t index) const { return *entries_[static_cast<size_t>(index)]; }
    // Every entry's rows, in list order.
    void AddHostParameters(KAudioPluginBase& plugin, KHostRowSink& rows) const;

private:
    std::vector<KAutomationEntry*> entries_;
};
