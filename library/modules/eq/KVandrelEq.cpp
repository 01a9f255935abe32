#include "modules/eq/KVandrelEq.h"

KVandrelEq::KVandrelEq()
    : processor_(KEqVariant::Compressor),
      moduleParameters_(processor_),
      gains_{KParameterDoubleOf<KValueDouble>(0.0, -24.0, 24.0), KParameterDoubleOf<KValueDouble>(0.0, -24.0, 24.0)},
      amounts_{KParameterDoubleOf<KValueDouble>(0.0, 0.0, 1.0), KParameterDoubleOf<KValueDouble>(0.0, 0.0, 1.0),
               KParameterDoubleOf<KValueDouble>(0.0, 0.0, 1.0), KParameterDoubleOf<KValueDouble>(0.0, 0.0, 1.0)},
      offset_(0.0, -12.0, 12.0) {
    for (KShapeFunction& s : shapers_) s.Setup(0, 0.0, false, false);
}

KVandrelEq::~KVandrelEq() = default;

void KVandrelEq::Setup(KParameterOwner* owner) {
    owner_ = owner;
    bandParameters_.CreateBandParameters(processor_, KString());
    for (KShapeFunction& s : shapers_) s.Setup(0, 0.0, false, false);
}

void KVandrelEq::DefineParameters(const KString& name) {
    name_ = name;
    moduleParameters_.DefineDryWet(owner_, KString());
    moduleParameters_.DefineShift(owner_, KString());
    moduleParameters_.DefineHighPass(owner_, KString());
    moduleParameters_.DefineLowPass(owner_, KString());
}
