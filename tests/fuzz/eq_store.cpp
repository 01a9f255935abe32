// Stored "Eq" elements arrive in presets and host states: any tree the
// loader accepts must read into either EQ variant or give a KException, and
// must leave every band in range (positions, types, orders, dynamics
// keywords, link grids sized to the channels) so that the filter design and
// the response evaluation that follow run without a fault.
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "core/errors/KException.h"
#include "dsp/eq/KEqShapeProcessor.h"
#include "dsp/eq/design/KEqFilterDesign.h"
#include "dsp/eq/response/KEqResponseSnapshot.h"
#include "io/xml/KXmlNode.h"
#include "support/FuzzTreeInput.h"

namespace {

void Check(bool ok) {
    if (!ok) __builtin_trap();
}

void CheckBands(KEqShapeProcessor& eq, int32_t bands, int32_t channels) {
    Check(eq.BandPointCount() == bands);
    Check(eq.highPassFrequency >= eq.graph.minX && eq.highPassFrequency <= eq.graph.maxX);
    Check(eq.lowPassFrequency >= eq.graph.minX && eq.lowPassFrequency <= eq.graph.maxX);
    Check(eq.highPassType >= 0 && eq.highPassType < 12 && eq.lowPassType >= 0 && eq.lowPassType < 12);
    const int32_t types = EqTypeCount(eq.Variant());
    for (int32_t i = 0; i < eq.BandPointCount(); ++i) {
        const KEqBand& b = eq.Band(i);
        Check(b.x >= eq.graph.minX && b.x <= eq.graph.maxX);
        Check(b.y >= eq.graph.minY && b.y <= eq.graph.maxY);
        Check(b.q >= 0.0 && b.q <= 1.0);
        Check(b.type >= 0 && b.type < types);
        Check(b.order >= 0 && b.order <= KEqBand::kMaxOrder);
        if (!b.dynamics) continue;
        const KEqBandDynamics& d = *b.dynamics;
        Check(d.mode >= 0 && d.mode <= 2 && d.shape >= 0 && d.shape <= 2);
        const int32_t m = channels > 2 ? channels : 2;
        Check(d.LinkGridSize() == m);
        for (const auto& row : d.linkGrid) Check(static_cast<int32_t>(row.size()) == m);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    KXmlNode root;
    if (!testsupport::LoadFuzzTree(data, size, root)) return 0;
    // The first byte picks the variant, the band count and the channel count.
    const uint8_t mode = size > 0 ? data[0] : 0;
    const KEqVariant variant = (mode & 1) ? KEqVariant::SideChain : KEqVariant::Compressor;
    const int32_t bands = 1 + ((mode >> 1) & 7);
    const int32_t channels = 1 + ((mode >> 4) & 15);
    KEqShapeProcessor eq(variant);
    eq.SetBandCount(bands);
    ResetEqBands(eq, false);
    eq.SetupChannels(channels, 48000.0);
    try {
        eq.Store(root, KStoreContext{0u});
    } catch (const KException&) { return 0; }
    CheckBands(eq, bands, channels);

    KXmlNode written(KString("Eq"));
    eq.Store(written, KStoreContext{1u});

    KEqResponseSnapshot snapshot;
    snapshot.SetSampleRate(48000.0);
    for (int32_t i = 0; i < eq.BandPointCount(); ++i) {
        const KEqBand& b = eq.Band(i);
        const int32_t design = variant == KEqVariant::Compressor ? CompressorDesignType(b.type) : 0;
        KEqResponseCopy& copy = snapshot.copies.emplace_back();
        copy.groups.emplace_back();
        const double f = std::pow(10.0, b.x);
        KEqFilterDesign::DesignPrototype(copy.groups.back(), design, b.y, f, 48000.0, KEqBand::QOfWidth(b.q), b.q,
                                         b.order);
        Check(copy.groups.back().Count() >= 1 && copy.groups.back().Count() <= 64);
    }
    snapshot.countInUse = static_cast<int32_t>(snapshot.copies.size());
    try {
        for (double x = 1.3; x < 4.4; x += 0.25) Check(GetResponse(snapshot, x) >= -200.0);
    } catch (const KException&) {}
    if (variant == KEqVariant::SideChain) eq.Redesign();
    return 0;
}
