#include "gui/graphs/envelope/tools/KEnvelopeCsv.h"

#include "core/locks/KLockGuard.h"
#include "core/text/formatting/KStringFormatter.h"
#include "dsp/envelopes/KEnvelope.h"
#include "io/streams/KStream.h"

#include <algorithm>
#include <cmath>

namespace {

// Below the last written decimal a coordinate prints as plain zero, never
// as "-0.000000".
double Printable(double value) { return std::fabs(value) < 0.000001 ? 0.0 : value; }

// Sorting, validation and the counter move once the points are in; also
// when the stream failed half way, so the points read so far are usable.
void FinishImport(KEnvelope& envelope) {
    envelope.SortPoints();
    envelope.Changed();
    envelope.AdvanceChangeCounter();
}

}  // namespace

void WriteEnvelopeCsv(const KEnvelope& envelope, KStream& stream) {
    KLockGuard guard = KLockGuard::LockIfPresent(envelope.GetLock(), true, false);
    for (const KEnvelopePoint* point : envelope.GetPoints())
        stream.WriteLine(KStringFormatter::Format(KString("{0.6};{1.6}"), Printable(point->x), Printable(point->y)));
}

bool ParseCsvPoint(const KString& line, double& x, double& y) {
    int32_t at = line.FindChar(u';');
    if (at < 0) at = line.FindChar(u',');
    if (at < 0) at = line.FindChar(u'\t');
    if (at < 0) return false;
    x = KString(line.Mid(0, at)).ToDouble();
    y = KString(line.Mid(at + 1)).ToDouble();
    return true;
}

int32_t ReadEnvelopeCsv(KEnvelope& envelope, KStream& stream, bool replace) {
    KLockGuard guard = KLockGuard::LockIfPresent(envelope.GetLock(), true, true);
    if (replace) {
        envelope.FreePoints();
        envelope.AdvanceChangeCounter();
    }
    int32_t imported = 0;
    try {
        KString line;
        while (stream.ReadTextLine(line)) {
            // A file written elsewhere may end its lines with CR LF.
            if (line.Length() > 0 && line[line.Length() - 1] == u'\r') line = KString(line.Mid(0, line.Length() - 1));
            double x = 0.0;
            double y = 0.0;
            if (!ParseCsvPoint(line, x, y)) continue;
            // Text that is no number reads as 0; a non-finite one has no
            // place on the curve and reads as 0 too.
            if (!std::isfinite(x)) x = 0.0;
            if (!std::isfinite(y)) y = 0.0;
            envelope.AddPoint(KEnvelopePoint(std::clamp(x, envelope.minX, envelope.maxX),
                                             std::clamp(y, envelope.minY, envelope.maxY), 0.0));
            ++imported;
        }
    } catch (...) {
        FinishImport(envelope);
        throw;
    }
    FinishImport(envelope);
    return imported;
}
