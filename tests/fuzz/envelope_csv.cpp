// The envelope editor imports points from a CSV file the user picks, which
// may hold anything: every line is read or skipped, the points end up finite
// and sorted by X, as many as the import counts, and what is written back as
// CSV imports again as the same number of points.
#include "core/errors/KException.h"
#include "dsp/envelopes/KEnvelope.h"
#include "dsp/envelopes/KEnvelopePoint.h"
#include "gui/graphs/envelope/tools/KEnvelopeCsv.h"
#include "io/streams/KMemoryStream.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

void Check(bool ok) {
    if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    KEnvelope envelope;
    int32_t imported = 0;
    try {
        KMemoryStream in;
        in.Attach(data, static_cast<std::int64_t>(size));
        imported = ReadEnvelopeCsv(envelope, in, true);
    } catch (const KException&) { return 0; }
    Check(imported >= 0 && imported == envelope.GetPointCount());
    for (int32_t i = 0; i < envelope.GetPointCount(); ++i) {
        const KEnvelopePoint& p = envelope.GetPoint(i);
        Check(std::isfinite(p.x) && std::isfinite(p.y));
        if (i > 0) Check(envelope.GetPoint(i - 1).x <= p.x);
    }
    KMemoryStream written;
    WriteEnvelopeCsv(envelope, written);
    written.Seek(0, 0);
    KEnvelope again;
    Check(ReadEnvelopeCsv(again, written, true) == imported);
    return 0;
}
