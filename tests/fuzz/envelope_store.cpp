// Stored envelopes arrive in presets and host states: any tree the loader
// accepts must read into an envelope or give a KException, and whatever was
// read must evaluate without a fault.
#include "core/errors/KException.h"
#include "dsp/envelopes/KCurve.h"
#include "dsp/envelopes/KEnvelope.h"
#include "dsp/envelopes/KEnvelopeEvaluator.h"
#include "io/xml/KXmlNode.h"
#include "support/FuzzTreeInput.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    KXmlNode root;
    if (!testsupport::LoadFuzzTree(data, size, root)) return 0;
    // The first byte picks the owner's options: variable ranges, host mode, import mark.
    const uint8_t mode = size > 0 ? data[0] : 0;
    KEnvelope envelope;
    if (mode & 1) envelope.optionFlags |= kEnvelopeVariableRanges;
    if (mode & 2) envelope.optionFlags |= kEnvelopeHostParameterMode;
    root.SetFlags(static_cast<std::uint8_t>((mode >> 2) & 1));
    try {
        envelope.Store(root, KStoreContext{0u}, (mode & 8) != 0);
    } catch (const KException&) { return 0; }
    KEnvelopeEvaluator evaluator;
    try {
        envelope.Evaluate(evaluator);
    } catch (const KException&) { return 0; }
    float out[64];
    KCurve::EvaluateRamp(evaluator, out, envelope.minX - 0.1, (envelope.maxX - envelope.minX + 0.2) / 64.0, 64);
    KCurve::Evaluate(evaluator, out, out, 64);
    return 0;
}
