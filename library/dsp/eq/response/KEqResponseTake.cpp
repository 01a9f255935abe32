// The graphs' copy of an EQ's filters, taken without waiting for the lock.
#include "core/locks/KTryLockHold.h"
#include "dsp/eq/KEqShapeProcessor.h"
#include "dsp/eq/processing/KEqCompressorProcessing.h"
#include "dsp/eq/response/KEqResponseSnapshot.h"

bool KEqResponseSnapshot::TryTakeFrom(KEqShapeProcessor& eq, int32_t drawnChannel, const KEqBand* solo) {
    const bool soloSilent = solo != nullptr && (!solo->on || solo->mute);
    if (eq.Variant() == KEqVariant::SideChain) {
        const KTryLockHold hold = KTryLockHold::TryExclusive(&eq.CascadeLock());
        if (!hold.Held()) return false;
        CopySideChain(eq, drawnChannel, solo);
        if (soloSilent) countInUse = 0;
        // A band shown alone shows no module filter.
        if (solo != nullptr) highPass = lowPass = false;
        return true;
    }
    KEqCompressorProcessing* processing = eq.CompressorProcessing();
    const KTryLockHold hold = KTryLockHold::TryShared(processing ? processing->Cascade().OwnerLock() : nullptr);
    if (!hold.Held()) return false;
    CopyCompressor(eq, drawnChannel, soloSilent ? nullptr : solo);
    if (soloSilent) {
        soloBand = solo;
        countInUse = 0;
        highPass = lowPass = false;
    }
    return true;
}

void KEqResponseSnapshot::CopyCompressor(KEqShapeProcessor& eq, int32_t drawnChannel, const KEqBand* solo) {
    variant = KEqVariant::Compressor;
    channel = drawnChannel;
    SetSampleRate(eq.sampleRate);
    soloBand = solo;
    parallel = false;
    parallelMode = 0;
    countInUse = 0;
    highPass = lowPass = false;
    highPassCount = lowPassCount = 0;
    KEqCompressorProcessing* processing = eq.CompressorProcessing();
    if (processing == nullptr) return;
    KEqCascade& cascade = processing->Cascade();
    const int32_t n = cascade.Count();
    // The copies keep their storage from paint to paint.
    if (static_cast<int32_t>(copies.size()) < n) copies.resize(static_cast<size_t>(n));
    for (int32_t i = 0; i < n; ++i) {
        KEqBandSection& section = cascade.Section(i);
        if (solo != nullptr && section.band != solo) continue;
        KEqResponseCopy& c = copies[static_cast<size_t>(countInUse++)];
        c.perChannel = section.perChannel != 0;
        c.channelEnable[0] = section.channelEnable[0];
        c.channelEnable[1] = section.channelEnable[1];
        const auto groups = static_cast<size_t>(section.GroupCount());
        c.groups.resize(groups);
        for (size_t g = 0; g < groups; ++g) {
            c.groups[g].designType = section.groups[g].designType;
            c.groups[g].sections.assign(section.groups[g].sections.begin(), section.groups[g].sections.end());
            c.groups[g].weights.assign(section.groups[g].weights.begin(), section.groups[g].weights.end());
        }
    }
    if (solo != nullptr) return;
    CopyModuleFilters(cascade);
}
