// The product's meter multiparameters after every block: each shows what its
// first enabled link maps its target's reading at the block's start (the
// step runs before the modules move their meters) to, worked out by the general
// road (the target looked up by row, its normalised value through the
// parameter's own call, the link's full inverse mapping), to the bit, in
// its value, its processing value and its glide state. The meter step reads
// its target and stores its value through shortcuts of its own. Each meter
// has a reader (a change handler, as the editor's meter views add): a meter
// nothing reads takes no step (ProductMeterRecordTest).
#include "core/events/KEventReceiver.h"
#include "plugin/product/plugin/CustomPlugin.h"
#include "support/ProductHost.h"
#include "support/SignalTestSupport.h"
#include "support/SlotMeterReaders.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <vector>

namespace {

// Decaying noise bursts at full scale, then near silence (the meters fall).
std::vector<float> MeterStepSignal(size_t n) {
    std::vector<float> x = testsupport::UniformNoise(static_cast<int>(n), 777);
    for (size_t i = 0; i < n; ++i) {
        const double t = static_cast<double>(i % 9000) / 48000.0;
        x[i] = i < n / 2 ? static_cast<float>(x[i] * std::exp(-t * 25.0)) : static_cast<float>(x[i] * 1e-4);
    }
    return x;
}

// The value the meter's step must leave: the general road's.
double ExpectedMeterValue(KMultiParameter& meter) {
    for (int32_t i = 0; i < meter.GetLinkCount(); ++i) {
        MultiParameterLink& link = meter.GetMultiLink(i);
        if (!link.IsEnabled()) continue;
        const KParameter* target = link.GetTarget();
        const double position = target != nullptr ? target->GetNormalizedValue() : 0.0;
        const double y = link.MapMeterValue(position);
        const KValueDouble& value = meter.Value().DoubleValue();
        return std::clamp(value.GetMin() + y * (value.GetMax() - value.GetMin()), value.GetMin(), value.GetMax());
    }
    return meter.Value().DoubleValue().Get();
}

uint64_t Bits(double x) { return std::bit_cast<uint64_t>(x); }

}  // namespace

TEST(ProductMeterStep, EveryMeterShowsItsLinksGeneralMappingAfterEveryBlock) {
    // Several block sizes, odd ones among them, each within one slice of the
    // product's modulation block (one meter step a block).
    for (const int32_t block : {32, 1, 97, 256}) {
        // Outlives the product, whose meters name it.
        testsupport::MeterReader reader;
        testsupport::ProductHost product;
        std::vector<KMultiParameter*> meters;
        for (int32_t i = 0; i < product.plugin->MultiParameters().GetMultiParameterCount(); ++i) {
            KMultiParameter* mp = product.plugin->MultiParameters().GetMultiParameter(i);
            if (mp->GetMode() == KMultiParameterMode::Meter) meters.push_back(mp);
        }
        // Input and Output, and the four models' reductions.
        ASSERT_EQ(meters.size(), 6u);
        for (KMultiParameter* mp : meters)
            mp->Value().OnChangeDeferred().AddHandler(&reader, &testsupport::MeterReader::OnMeter);
        const std::vector<float> x = MeterStepSignal(static_cast<size_t>(block) * (block < 32 ? 600 : 60));
        int32_t moved = 0;
        std::vector<double> last(meters.size(), 0.0);
        std::vector<double> expected(meters.size());
        for (size_t at = 0; at < x.size(); at += static_cast<size_t>(block)) {
            for (size_t m = 0; m < meters.size(); ++m) expected[m] = ExpectedMeterValue(*meters[m]);
            const size_t end = std::min(at + static_cast<size_t>(block), x.size());
            product.Render(std::vector<float>(x.begin() + static_cast<std::ptrdiff_t>(at),
                                              x.begin() + static_cast<std::ptrdiff_t>(end)),
                           block);
            for (size_t m = 0; m < meters.size(); ++m) {
                KMultiParameter& meter = *meters[m];
                const double shown = meter.Value().DoubleValue().Get();
                const uint64_t want = Bits(expected[m]);
                ASSERT_EQ(Bits(shown), want) << block << " " << at << " " << meter.GetName().ToUtf8();
                ASSERT_EQ(Bits(meter.Value().GetProcessingValue()), want) << block << " " << at << " " << m;
                ASSERT_EQ(Bits(meter.GetTargetValue()), want) << block << " " << at << " " << m;
                ASSERT_EQ(Bits(meter.GetCurrentValue()), want) << block << " " << at << " " << m;
                if (Bits(shown) != Bits(last[m])) ++moved;
                last[m] = shown;
            }
        }
        // The signal moves every meter, many times.
        EXPECT_GT(moved, 60) << block;
        for (KMultiParameter* mp : meters) mp->Value().OnChangeDeferred().RemoveReceiver(&reader);
    }
}
