// Stored envelope settings arrive in presets and host states: any tree the
// loader accepts must read into an ADSR or give a KException, and the ADSR
// it leaves must run a note without a fault or a run-away: positions finite,
// levels finite.
#include "core/errors/KException.h"
#include "io/xml/KXmlNode.h"
#include "modulation/modulators/adsr/KADSR.h"
#include "support/FuzzTreeInput.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    KXmlNode root;
    if (!testsupport::LoadFuzzTree(data, size, root)) return 0;
    KADSR adsr;
    adsr.SetSampleRate(48000.0);
    try {
        adsr.Store(root, KStoreContext{0u});
    } catch (const KException&) { return 0; }
    // The tempo byte: some synced tempos, the free -1 and 0.
    const double tempos[4] = {120.0, -1.0, 0.0, 97.0};
    adsr.SetTempo(adsr.SharedCurve(), tempos[size > 0 ? data[0] & 3 : 0]);
    const KADSRCurve& shape = adsr.SharedCurve();
    if (!std::isfinite(shape.releaseEnd) || shape.releaseEnd > 48000.0 * 100.0) std::abort();
    KADSRCurve c;
    adsr.Trigger(c, 3);
    for (int32_t i = 0; i < 64; ++i) {
        if (i == 40) adsr.StartRelease(c, 5, true);
        if (!std::isfinite(adsr.Step(c, 512))) std::abort();
    }
    KXmlNode written(KString("MIDIEnvelope"));
    adsr.Store(written, KStoreContext{1u});
    return 0;
}
