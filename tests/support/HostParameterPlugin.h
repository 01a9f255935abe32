#pragma once
// A plug-in whose own parameters tests choose (continuous 0..1 values, named
// freely, public or hidden, optionally inside groups) and whose DSP is a gain:
// every output sample is the input times the first parameter's processing
// value, ramped linearly across each call from the value of the call before,
// so a change applied at a piece boundary shows on the exact sample.
#include "PassThroughPlugin.h"
#include "plugin/parameters/kinds/KParameterDoubleOf.h"
#include "plugin/parameters/kinds/KParameterGroup.h"

#include <memory>
#include <vector>

namespace testsupport {

class HostParameterPlugin : public PassThroughPlugin {
public:
    using Value = KParameterDoubleOf<KValueDouble>;

    // Never sleeps, so that every block is processed (and scheduled changes
    // are never applied at once for a sleeping plug-in).
    HostParameterPlugin() { Options().sleepSetting = false; }

    // A continuous parameter (default 0) in definition order; call before
    // the plug-in is attached.
    Value& AddValue(const char* name, bool isPublic = true) {
        auto p = std::make_unique<Value>(0.0, 0.0, 1.0);
        p->Define(this, KString::FromLatin1(name), KString(), KString());
        p->SetFlagA(KParameterBase::kPublic, isPublic);
        Value& ref = *p;
        owned_.push_back(std::move(p));
        return ref;
    }
    // A group head; the parameters defined after it are named inside it.
    KParameterGroup& AddGroup(const char* name, bool sectionStart = true) {
        auto g = std::make_unique<KParameterGroup>();
        g->Define(this, KString::FromLatin1(name), KString(), KString(), false, true);
        g->SetFlagE(KParameter::kSectionStart, sectionStart);
        g->SetFlagA(KParameterBase::kPublic, false);
        KParameterGroup& ref = *g;
        owned_.push_back(std::move(g));
        return ref;
    }
    Value& ValueAt(int32_t index) { return static_cast<Value&>(*GetParameter(index)); }
    // Rows from activeRows on are not in use (every row is while it is negative).
    bool IsParameterActive(int32_t row) override { return activeRows < 0 || row < activeRows; }
    int32_t activeRows = -1;

    void ProcessBasicPlugin(float** inputs, float** outputs, int32_t count) override {
        if (!applyGain || GetParameterCount() == 0) {
            PassThroughPlugin::ProcessBasicPlugin(inputs, outputs, count);
            return;
        }
        ++pieces;
        lastPieceLength = count;
        const double target = static_cast<Value*>(GetParameter(0))->GetProcessingValue();
        const double start = previousGain_;
        for (int32_t c = 0; c < GetUsedHostChannelCount(); ++c) {
            const float* in = inputs != nullptr ? inputs[c] : nullptr;
            float* out = outputs[c];
            if (out == nullptr) continue;
            for (int32_t i = 0; i < count; ++i) {
                const double g = start + (target - start) * (i + 1) / count;
                out[i] = static_cast<float>((in != nullptr ? in[i] : 0.0f) * g);
            }
        }
        previousGain_ = target;
    }

    bool applyGain = false;
    int32_t pieces = 0;
    int32_t lastPieceLength = 0;

private:
    std::vector<std::unique_ptr<KParameter>> owned_;
    double previousGain_ = 0.0;
};

}  // namespace testsupport
