#include "plugin/parameters/sync/KHostSyncSettings.h"

void KHostSyncSettings::DefineSyncGroup(KParameterOwner* owner) {
    KString name("Synchronization");
    if (!suffix_.IsEmpty()) {
        name.AppendChar(u' ');
        name.Append(suffix_);
    }
    KString identifier("sync");
    identifier.Append(suffix_);
    head_.Define(owner, name, identifier,
                 "<name>Synchronization panel</name> contains parameters for the to-host synchronization.", false,
                 false);
    head_.SetShortName(KString("Sync"));
    head_.Hints().color = 0xFF4F6C7Fu;
}
