#pragma once
// Reading one required line of text from any stream.
#include "core/text/strings/KString.h"

class KStream;

// The next line (bytes up to LF, CR dropped, each byte one character); an
// empty line gives "". Throws "Could not load a line from stream." (code 256)
// when the stream is already at its end.
KString LoadLine(KStream& stream);
