#pragma once
// A plug-in with the product's 23 multiparameters attached (stored with the
// state, listed in the host table, stepped per block) over a few continuous
// target parameters ("Gain", "Drive", "Mix", "Tone", "Width", "Depth"), for
// the tests of a plug-in's multiparameter state and host rows.
#include "HostParameterPlugin.h"
#include "modulation/multiparameters/KPluginMultiParameters.h"

#include <memory>

namespace testsupport {

class MultiParameterPlugin : public HostParameterPlugin {
public:
    static constexpr int32_t kProductCount = 23;
    static constexpr const char* kTargets[] = {"Gain", "Drive", "Mix", "Tone", "Width", "Depth"};

    explicit MultiParameterPlugin(int32_t count = kProductCount) {
        for (const char* name : kTargets) AddValue(name);
        multi_ = std::make_unique<KPluginMultiParameters>(*this, count);
        multi_->Attach();
    }

    KPluginMultiParameters& Multi() { return *multi_; }
    KMultiParameter& Mp(int32_t index) { return *multi_->GetMultiParameter(index); }

private:
    std::unique_ptr<KPluginMultiParameters> multi_;
};

}  // namespace testsupport
