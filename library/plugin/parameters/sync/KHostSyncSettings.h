#pragma once
// KHostSyncSettings: the base of a modulator's synchronisation settings. It
// holds the head of the "Synchronization" panel (a group whose value is the
// panel's open state), a name suffix, the synchronisation length in whole
// notes that the derived settings compute (-1 until then) and a change event.
// The derived settings call DefineSyncGroup first and then define their own
// parameters (length, type, phase, ...), which form the panel's content.
#include "core/events/KEvent.h"
#include "plugin/parameters/kinds/KParameterGroup.h"

class KHostSyncSettings {
public:
    KHostSyncSettings() = default;
    virtual ~KHostSyncSettings() = default;
    KHostSyncSettings(const KHostSyncSettings&) = delete;
    KHostSyncSettings& operator=(const KHostSyncSettings&) = delete;

    // Recomputes the synchronisation length from the derived parameters.
    virtual void ComputeSyncLength() = 0;
    // Applies a change of the derived settings.
    virtual void ApplySyncSettings() = 0;

    // Defines the head: name "Synchronization" (plus one space and the suffix
    // when there is one), identifier "sync" + suffix, closed and collapsible,
    // short name "Sync", colour 0xFF4F6C7F.
    void DefineSyncGroup(KParameterOwner* owner);

    KParameterGroup& Head() { return head_; }
    const KParameterGroup& Head() const { return head_; }
    const KString& GetSuffix() const { return suffix_; }
    void SetSuffix(const KString& suffix) { suffix_ = suffix; }
    double GetSyncLength() const { return syncLength_; }

    KEvent<KEventPayload> OnChange;

protected:
    void SetSyncLength(double length) { syncLength_ = length; }

    void* firstReference_ = nullptr;
    void* secondReference_ = nullptr;

private:
    double syncLength_ = -1.0;
    KParameterGroup head_;
    KString suffix_;
};
