#pragma once
// KADSRParameters: the fourteen host parameters of one ADSR envelope, each
// bound to one of its values (the parameter's value is the envelope's stored
// value, its processing value the working copy) with the envelope's current
// value as its default. A change of a parameter marks the envelope changed,
// so that its next update rebuilds the shape. They keep identifiers of their
// own ("Attack", "HoldLevel", ...), so they are persistent parameters.
#include <array>
#include <cstdint>
#include <memory>

#include "modulation/modulators/KADSR.h"
#include "plugin/parameters/kinds/KParameterDouble.h"

class KADSRParameters {
public:
    KADSRParameters();
    ~KADSRParameters();
    KADSRParameters(const KADSRParameters&) = delete;
    KADSRParameters& operator=(const KADSRParameters&) = delete;

    // Binds every parameter to envelope and defines it (no owner, empty
    // help, public, the set's version code).
    void Define(KADSR& envelope);

    KParameterDouble& At(KADSRValue which) { return *parameters_[static_cast<size_t>(which)]; }
    KADSR* GetEnvelope() const { return envelope_; }
    int32_t GetVersionCode() const { return versionCode_; }
    void SetVersionCode(int32_t code) { versionCode_ = code; }
    // A modulator's set is public and full (bit 0 set, bit 1 clear: no
    // placeholders).
    bool IsPublic() const { return public_ != 0; }
    void SetPublic(bool on) { public_ = on ? 1 : 0; }
    uint8_t GetFlags() const { return flags_; }
    void SetFlags(uint8_t flags) { flags_ = flags; }

    // What each parameter kind of the set carries beside its base.
    struct EnvelopeLink {
        KADSR* envelope = nullptr;
    };

private:
    KADSR* envelope_ = nullptr;
    std::array<std::unique_ptr<KParameterDouble>, KADSR::kValueCount> parameters_;
    std::array<EnvelopeLink*, KADSR::kValueCount> links_{};
    int32_t versionCode_ = 0;
    uint8_t public_ = 0;
    uint8_t flags_ = 0;
};
