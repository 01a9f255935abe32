#pragma once
// A modulation object for module tests: its tests answer what the fields
// say, and it moves positions by a fixed offset plus a per-sample slope, so
// a rendering has a known closed form. Helpers set a continuous parameter's
// value the way a host change does and attach an object.
#include <cstdint>
#include <memory>

#include "plugin/parameters/kinds/KParameterDouble.h"
#include "plugin/parameters/modulated/KBlockModulation.h"

namespace testsupport {

class TestBlockModulation : public KBlockModulation {
public:
    void Store(KXmlNode&, const KStoreContext&) override {}
    bool IsSwitchedOff() const override { return switchedOff; }
    int32_t GetLinkCount() const override { return links; }
    bool IsOwnSourceActive() const override { return ownSourceActive; }
    bool AreAllSourcesIdle() const override { return allIdle; }
    double ModulatePosition(double position) override { return position + offset; }
    void ModulatePositions(float* positions, int32_t count) override {
        for (int32_t t = 0; t < count; ++t) positions[t] += static_cast<float>(offset + slope * t);
    }

    bool switchedOff = false;
    int32_t links = 1;
    bool ownSourceActive = false;
    bool allIdle = false;
    double offset = 0.0;
    double slope = 0.0;
};

// A linked, active modulation that moves by offset + slope x t.
inline TestBlockModulation& AttachModulation(KParameterDouble& p, double offset, double slope = 0.0) {
    auto m = std::make_unique<TestBlockModulation>();
    m->offset = offset;
    m->slope = slope;
    TestBlockModulation& ref = *m;
    p.SetAttachment(std::move(m));
    return ref;
}

// The value and the processing value, as a host change leaves them.
inline void SetParameterValue(KParameterDouble& p, double value) {
    p.DoubleValue().Set(value);
    p.NotifyChanged(p.DoubleValue().ValueToNormalized(value));
}

}  // namespace testsupport
