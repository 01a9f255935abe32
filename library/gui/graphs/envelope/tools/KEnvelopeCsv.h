#pragma once
// Envelope points as plain CSV text: one point per line, X and Y. The writer
// always uses ';' and six decimals with '.'; the reader also takes ',' or a
// tab as separator, and ',' as decimal point when ';' separates.
#include "core/text/strings/KString.h"

#include <cstdint>

class KEnvelope;
class KStream;

// Every point of the envelope in order, "x;y" with CR LF, under the
// envelope's lock (shared) when it has one.
void WriteEnvelopeCsv(const KEnvelope& envelope, KStream& stream);

// Splits one line at its first ';', else its first ',', else its first tab.
// False (x and y untouched) when the line has none of them.
bool ParseCsvPoint(const KString& line, double& x, double& y);

// Reads every line of stream into points clamped into the envelope's ranges,
// under its lock (exclusive). With replace the envelope's points go first.
// The points end up sorted by X; the number of points read is returned.
// Points read before a stream error stay (the error passes on).
int32_t ReadEnvelopeCsv(KEnvelope& envelope, KStream& stream, bool replace);
