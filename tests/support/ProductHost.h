#pragma once
// The product driven the way a host drives it: one CustomPlugin behind the
// test host adapter, set up at a rate (and optionally oversampled), its
// multiparameters set by index, mono signals run as both channels in blocks
// of 512. Shared by the product's tests, its benchmark, fuzz target and
// measuring tool.
#include "TestHostAdapter.h"
#include "plugin/product/plugin/CustomPlugin.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace testsupport {

struct ProductHost {
    explicit ProductHost(double rate = 48000.0, int32_t oversampling = 1) {
        auto p = std::make_unique<CustomPlugin>();
        plugin = p.get();
        host = std::make_unique<TestHostAdapter>(std::move(p));
        host->Configure(rate, 2, 2);
        if (oversampling > 1) {
            plugin->SetOversampling(oversampling);
            host->Configure(rate, 2, 2);
        }
    }
    // As a host's automation: the value, then its notification.
    void SetMulti(int32_t index, double x) {
        KMultiParameterValue& v = plugin->MultiParameters().GetMultiParameter(index)->Value();
        v.SetNormalizedValue(x);
        v.NotifyChanged(v.GetNormalizedValue());
    }
    // The signal on both inputs; the left output.
    std::vector<float> Render(const std::vector<float>& x, int32_t block = 512) {
        std::vector<float> l = x, r = x, ol(x.size()), orr(x.size());
        for (size_t i = 0; i < x.size(); i += static_cast<size_t>(block)) {
            const int32_t n = static_cast<int32_t>(std::min<size_t>(static_cast<size_t>(block), x.size() - i));
            host->Process({l.data() + i, r.data() + i}, {ol.data() + i, orr.data() + i}, n);
        }
        return ol;
    }

    CustomPlugin* plugin;
    std::unique_ptr<TestHostAdapter> host;
};

}  // namespace testsupport
