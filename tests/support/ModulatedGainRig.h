#pragma once
// A plug-in whose gain parameter carries a real modulation attachment, with
// the modulators' block hook registered: output = input x the gain rendered
// per sample through its modulation, so tests hear a source through the
// block frame. Host blocks of up to kLongest samples.
#include <algorithm>
#include <memory>
#include <vector>

#include "modulation/attachment/KModulationContext.h"
#include "modulation/attachment/KModulatorList.h"
#include "modulation/attachment/KParameterModulation.h"
#include "modulation/modulators/KModulatorBlockHook.h"
#include "plugin/parameters/modulated/KModulatedBlock.h"
#include "support/HostParameterPlugin.h"
#include "support/ModulationTestSupport.h"
#include "support/TestHostAdapter.h"

namespace testsupport {

// Output = input x the gain parameter, rendered per sample through its
// modulation when it has one.
class ModulatedGainPlugin : public HostParameterPlugin {
public:
    ModulatedGainPlugin() : gains_(8192) {}
    void ProcessBasicPlugin(float** inputs, float** outputs, int32_t count) override {
        ++pieces;
        auto& gain = ValueAt(0);
        block_.Prepare(gain);
        if (block_.NeedsRendering()) {
            block_.RenderRamp(gain, count, gains_.data());
        } else {
            std::fill(gains_.begin(), gains_.begin() + count, static_cast<float>(block_.GetBlockStartValue(gain)));
        }
        for (int32_t c = 0; c < GetUsedHostChannelCount(); ++c) {
            for (int32_t i = 0; i < count; ++i) outputs[c][i] = inputs[c][i] * gains_[static_cast<size_t>(i)];
        }
    }

private:
    KModulatedBlock block_;
    std::vector<float> gains_;
};

struct ModulatedGainRig {
    static constexpr int32_t kLongest = 4096;

    // With a source, the gain is moved by it at full depth; without, the
    // attachment stays empty. The hook is registered from here on. A second
    // plain parameter (row 1) is added when extra names one.
    explicit ModulatedGainRig(KModulator* source, const char* extra = nullptr) {
        const bool withSource = source != nullptr;
        auto p = std::make_unique<ModulatedGainPlugin>();
        p->AddValue("Gain");
        if (extra != nullptr) p->AddValue(extra);
        plugin = p.get();
        host = std::make_unique<TestHostAdapter>(std::move(p));
        host->Configure(48000.0, 2, 2);
        if (withSource) {
            list.Add(KString("LFO 1"), source);
            context.Setup(list.Count(), 4);
            context.Reserve(kLongest);
        }
        KParameterModulation& m = CreateModulator(plugin->ValueAt(0), &list, nullptr, &context);
        m.Reserve(kLongest);
        if (withSource) UseSingleSource(m, 0, 1.0, 1.0);
        hook = std::make_unique<KModulatorBlockHook>(*plugin, context);
        in.assign(2, std::vector<float>(kLongest, 1.0f));
        out.assign(2, std::vector<float>(kLongest, 0.0f));
        ins = {in[0].data(), in[1].data()};
        outs = {out[0].data(), out[1].data()};
    }
    void Run(int32_t n) { host->Process(ins, outs, n); }

    KModulatorList list;
    KModulationContext context;
    ModulatedGainPlugin* plugin;
    std::unique_ptr<TestHostAdapter> host;
    std::unique_ptr<KModulatorBlockHook> hook;
    std::vector<std::vector<float>> in, out;
    std::vector<float*> ins, outs;
};

}  // namespace testsupport
