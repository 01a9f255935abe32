#include "plugin/hostparams/KAutomationList.h"

#include <algorithm>

void KAutomationList::Append(KAutomationEntry& entry) {
    if (std::find(entries_.begin(), entries_.end(), &entry) == entries_.end()) entries_.push_back(&entry);
}

void KAutomationList::AddHostParameters(KAudioPluginBase& plugin, KHostRowSink& rows) const {
    for (KAutomationEntry* entry : entries_) entry->AddHostParameters(plugin, rows);
}
