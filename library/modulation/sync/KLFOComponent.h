#pragma once
// KLFOComponent: a modulator's synchronisation to the host tempo. The
// "Synchronization" panel's on/off value switches it on; Length (a note
// value from "128" to "1 / 128"), Type (straight, triplets, dotted, tuplets)
// and the optional Phase, Count and Modify set the cycle. The rate is in
// cycles per whole note: "1 / 4" straight is 4, so at 120 beats per minute
// one cycle lasts half a second.
//
// The settings are stored as attributes of the modulator's own node (not
// through the owner's parameter store); stored counts, indices and factors
// are limited to their ranges when read, so the rate is always finite.
#include <cstdint>

#include "plugin/host/KTransportInfo.h"
#include "plugin/parameters/kinds/KParameterDoubleOf.h"
#include "plugin/parameters/kinds/KParameterInt.h"
#include "plugin/parameters/kinds/KParameterList.h"
#include "plugin/parameters/sync/KHostSyncSettings.h"

class KXmlNode;
struct KStoreContext;

class KLFOComponent : public KHostSyncSettings {
public:
    // Option bits.
    static constexpr uint8_t kHasPhase = 0x01;
    static constexpr uint8_t kHasCount = 0x02;      // Count with version 110300
    static constexpr uint8_t kHasLateCount = 0x04;  // Count with version 160900 (without kHasCount)
    static constexpr uint8_t kHasModify = 0x08;
    static constexpr uint8_t kSecondLengthTable = 0x10;
    // The modulators' own component: Phase and Count.
    static constexpr uint8_t kModulatorOptions = kHasPhase | kHasCount | kHasLateCount;

    static constexpr int32_t kLengthCount = 15;
    static constexpr int32_t kDefaultLengthIndex = 9;
    static constexpr int32_t kStoredLengthOrigin = 7;

    explicit KLFOComponent(uint8_t options = kModulatorOptions);

    void DefineParameters(KParameterOwner* owner);
    // Recomputes the rate from the parameters.
    void Update();
    // The Phase parameter's processing value, or 0 without Phase.
    double GetPhaseOffset() const;
    // With synchronisation on and a tempo of 0 or more: increment = rate x
    // tempo / (sampleRate x 240) per sample, and, when the transport gives a
    // position, phase = position x 0.25 x rate + the phase offset. Otherwise
    // both outputs stay as they are.
    void GetSyncIncrement(const KTransportInfo& transport, double& phase, double& increment, double sampleRate) const;
    void Store(KXmlNode& node, const KStoreContext& context);

    void ComputeSyncLength() override { Update(); }
    void ApplySyncSettings() override { Update(); }

    double GetRate() const { return rate_; }
    bool HasPhase() const { return (options_ & kHasPhase) != 0; }
    bool HasCount() const { return (options_ & (kHasCount | kHasLateCount)) != 0; }
    bool HasModify() const { return (options_ & kHasModify) != 0; }
    int32_t GetColumnCount() const { return Head().Hints().layout; }

    KParameterList& Length() { return length_; }
    KParameterList& Type() { return type_; }
    KParameterDoubleOf<KValueDouble>& Phase() { return phase_; }
    KParameterInt& Count() { return count_; }
    KParameterDoubleOf<KValueDouble>& Modify() { return modify_; }

private:
    uint8_t options_;
    double rate_ = 1.0;
    KParameterList length_;
    KParameterList type_;
    KParameterDoubleOf<KValueDouble> phase_{0.25, 0.0, 1.0};
    KParameterInt count_{1, 1, 64};
    KParameterDoubleOf<KValueDouble> modify_{1.0, 0.5, 1.5};
};
