#pragma once
// The modular container the modular tests, fuzz targets and benchmarks run:
// an empty grid of the default size under a test name, set up at 48 kHz.
#include "plugin/modular/KAudioPluginModular.h"

#include <memory>

namespace testsupport {

inline KPluginConstruction ModularConstruction() {
    KPluginConstruction c;
    c.typeIdentifier = KString("ModularTest");
    c.category = KString("Tools");
    return c;
}

class TestModular : public KAudioPluginModular {
public:
    TestModular() : KAudioPluginModular(ModularConstruction()) {
        SetClassName(KString("ModularTest"), KString("Tools"));
    }
};

// Initialised and set up; C is TestModular or a test's own subclass.
template <class C = TestModular>
std::unique_ptr<C> MakeModular(int32_t inputBuses = 1, int32_t outputBuses = 1) {
    auto modular = std::make_unique<C>();
    modular->SetBusCounts(inputBuses, outputBuses);
    modular->Initialize();
    modular->SetHostSampleRate(48000.0);
    modular->Setup();
    return modular;
}

}  // namespace testsupport
