#pragma once
// KVandrelEq: the dynamics engine's band EQ: the compressor variant of the
// shape EQ with its band parameters and its six module-level parameters
// (dry/wet, shift, high-pass and low-pass with their types), plus the
// engine-side extras it carries: two decibel gains, four 0..1 amounts, one
// -12..12 value, the two shaper states and the engine's dry/wet factor.
#include <array>

#include "dsp/eq/KEqShapeProcessor.h"
#include "dsp/saturation/KShapeFunction.h"
#include "plugin/parameters/eq/KEqModuleParameters.h"
#include "plugin/parameters/eq/KEqShapeParameters.h"
#include "plugin/parameters/kinds/KParameterDoubleOf.h"

class KVandrelEq {
public:
    KVandrelEq();
    ~KVandrelEq();
    KVandrelEq(const KVandrelEq&) = delete;
    KVandrelEq& operator=(const KVandrelEq&) = delete;

    // The set-up the engine runs once: the owner, its band parameters (no
    // name prefix), the channel states cleared and the shapers neutral.
    void Setup(KParameterOwner* owner);
    // Dry/Wet, Shift, high-pass pair, low-pass pair, in that order, owned by
    // the owner given to Setup.
    void DefineParameters(const KString& name);

    KEqShapeProcessor& Processor() { return processor_; }
    KEqShapeParameters& BandParameters() { return bandParameters_; }
    KEqModuleParameters& ModuleParameters() { return moduleParameters_; }
    const KString& GetName() const { return name_; }
    double GetDryWetFactor() const { return dryWetFactor_; }
    void SetDryWetFactor(double w) { dryWetFactor_ = w; }

private:
    KEqShapeProcessor processor_;
    KEqShapeParameters bandParameters_;
    KEqModuleParameters moduleParameters_;
    std::array<KParameterDoubleOf<KValueDouble>, 2> gains_;
    std::array<KParameterDoubleOf<KValueDouble>, 4> amounts_;
    KParameterDoubleOf<KValueDouble> offset_;
    KParameterOwner* owner_ = nullptr;
    std::array<KShapeFunction, 2> shapers_;
    double dryWetFactor_ = 1.0;
    KString name_;
};
