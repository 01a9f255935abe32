#pragma once
// What the adapters' product latency tests share: the product's Stress
// look-ahead and "Dry/wet" set as its editor would set them, quiet noise
// that keeps the product awake, and the check that an impulse comes out
// once, at the latency the host was told.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "modulation/multiparameters/KMultiParameter.h"
#include "plugin/base/KAudioPlugin.h"
#include "plugin/parameters/kinds/KParameterDouble.h"
#include "plugin/product/plugin/CustomPlugin.h"

namespace testsupport {

constexpr int32_t kDryWet = 3;  // "Dry/wet", 0-based among the multiparameters

// The host row's parameter of a stored name, or nullptr.
inline KParameter* ProductRow(KAudioPlugin& plugin, const char* name) {
    const int32_t row = plugin.ResolveParameterName(KString::FromLatin1(name), nullptr);
    if (row < 0 || row >= plugin.GetHostRowCount()) return nullptr;
    return &plugin.GetHostRow(row)->GetParameter();
}

// A value in the parameter's own unit, then its change as an edit reports it.
inline void EditValue(KParameter& parameter, double value) {
    auto& p = static_cast<KParameterDouble&>(parameter);
    p.DoubleValue().Set(value);
    p.SyncProcessingValue();
    p.NotifyChanged(p.GetNormalizedValue());
}

// "Dry/wet" at half and Stress's look-ahead at 2 ms (96 samples at 48 kHz).
inline void SetLookAheadAtHalfDryWet(KAudioPlugin& plugin) {
    // The multiparameter itself: the host row of that name is its "Enabled".
    KMultiParameter* dryWet = dynamic_cast<CustomPlugin&>(plugin).MultiParameters().GetMultiParameter(kDryWet);
    ASSERT_NE(dryWet, nullptr);
    dryWet->Value().SetNormalizedValue(0.5);
    dryWet->Value().NotifyChanged(0.5);
    KParameter* lookAhead = ProductRow(plugin, "Order 1 - Stress - General parameters - Look-ahead");
    ASSERT_NE(lookAhead, nullptr);
    EditValue(*lookAhead, 0.002);
}

inline std::vector<float> QuietNoise(int32_t count) {
    std::vector<float> noise(static_cast<std::size_t>(count));
    uint32_t seed = 1;
    for (float& x : noise) {
        seed = seed * 1664525u + 1013904223u;
        x = 1e-4f * (static_cast<float>(seed >> 8) / 8388608.0f - 1.0f);
    }
    return noise;
}

// The output of an impulse of 0.5 at sample 0: nothing of it before the
// latency, its peak exactly there.
inline void ExpectOneImpulseAt(const std::vector<float>& out, int32_t latency) {
    ASSERT_GT(latency, 0);
    ASSERT_LT(static_cast<std::size_t>(latency), out.size());
    float before = 0.0f;
    for (int32_t i = 0; i < latency; ++i) before = std::max(before, std::fabs(out[static_cast<std::size_t>(i)]));
    const auto peak =
        std::max_element(out.begin(), out.end(), [](float a, float b) { return std::fabs(a) < std::fabs(b); });
    EXPECT_LT(before, 0.01f) << "part of the impulse came out before the latency";
    EXPECT_EQ(peak - out.begin(), latency);
    EXPECT_GT(std::fabs(*peak), 0.1f);
}

}  // namespace testsupport
