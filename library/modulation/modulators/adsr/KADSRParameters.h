#pragma once
// KADSRParameters: the fourteen host parameters of one ADSR envelope, each
// bound to one of its values (the parameter's value is the envelope's stored
// value, its processing value the working copy) with the envelope's current
// value as its default. A change of a parameter marks the envelope changed,
// so that its next update rebuilds the shape, and makes the envelope's
// common change event due; a value's event from the envelope (a load, the
// randomizer's post-processing) refreshes its parameter. They keep
// identifiers of their own ("Attack", "HoldLevel", ...), so they are
// persistent parameters.
#include <array>
#include <cstdint>
#include <memory>

#include "core/events/KEventReceiver.h"
#include "core/text/strings/KString.h"
#include "modulation/modulators/adsr/KADSR.h"
#include "plugin/parameters/kinds/KParameterDouble.h"

class KAudioPluginBase;

class KADSRParameters {
public:
    // Flag bits: the full set (tremolo, its fade-in and rate, hold level)
    // and the placeholder rows.
    static constexpr uint8_t kFull = 0x01;
    static constexpr uint8_t kPlaceholders = 0x02;

    KADSRParameters();
    ~KADSRParameters();
    KADSRParameters(const KADSRParameters&) = delete;
    KADSRParameters& operator=(const KADSRParameters&) = delete;

    // Binds every parameter to envelope and defines it (no owner, empty
    // help, public, the set's version code).
    void Define(KADSR& envelope);

    KParameterDouble& At(KADSRValue which) { return *parameters_[static_cast<size_t>(which)]; }
    // The set's seven reserved percent rows ("Reserved 6" ... "Reserved 20"),
    // bound to nothing and never published: they keep the set's rows in the
    // order other sets of the envelope count them.
    static constexpr int32_t kReservedCount = 7;
    KParameterDouble& Reserved(int32_t i) { return *reserved_[static_cast<size_t>(i)]; }
    KADSR* GetEnvelope() const { return envelope_; }
    int32_t GetVersionCode() const { return versionCode_; }
    void SetVersionCode(int32_t code) { versionCode_ = code; }
    // A modulator's set is public and full (bit 0 set, bit 1 clear: no
    // placeholders).
    bool IsPublic() const { return public_ != 0; }
    void SetPublic(bool on) { public_ = on ? 1 : 0; }
    uint8_t GetFlags() const { return flags_; }
    void SetFlags(uint8_t flags) { flags_ = flags; }

    // The group the rows are named under ("Modulators - Mod 1 - Envelope").
    const KString& GetGroupName() const { return groupName_; }
    void SetGroupName(const KString& name) { groupName_ = name; }
    // Appends the rows of the set to plugin's host table in the hosts' order
    // (shapes after the levels; the full set adds the tremolo and the hold
    // level) and marks the envelope registered. Codes and the public flag
    // stay as they are.
    void RegisterHostParameters(KAudioPluginBase& plugin);

    // What each parameter kind of the set carries beside its base.
    struct EnvelopeLink {
        KADSR* envelope = nullptr;
    };

private:
    // Refreshes one parameter when its value's event fires.
    class ValueListener final : public KEventReceiver {
    public:
        KParameter* parameter = nullptr;
        int32_t OnValue(const KEventPayload&);
    };

    KADSR* envelope_ = nullptr;
    KString groupName_;
    std::array<std::unique_ptr<KParameterDouble>, KADSR::kValueCount> parameters_;
    std::array<EnvelopeLink*, KADSR::kValueCount> links_{};
    std::array<std::unique_ptr<KParameterDouble>, kReservedCount> reserved_;
    int32_t versionCode_ = 0;
    uint8_t public_ = 0;
    uint8_t flags_ = 0;
    // Declared after the parameters: they stop listening first.
    std::array<ValueListener, KADSR::kValueCount> listeners_;
};
