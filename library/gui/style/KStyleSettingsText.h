#pragma once
// The text forms of the style settings node that are parsed by hand.
#include "core/text/strings/KString.h"

#include <cstdint>

// "ColorScheme": an optional '-', then decimal digits up to the first other
// character; no digits give 0 (a run too long for 32 bits saturates).
int32_t ParseSchemeIndex(const KStringBase& text);
