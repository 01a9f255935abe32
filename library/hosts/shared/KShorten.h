#pragma once
// Name shortening for hosts that want a name within a length: the words
// (split at every code unit of 32 or less) are capitalised and joined without
// blanks, and when that is still too long every word is cut to the longest
// common length that fits, down to one letter per word.
//   Shorten("Input gain", 9) == "InputGain", Shorten("Input gain", 6) == "InpGai"
#include "core/text/strings/KString.h"

#include <cstdint>

// The text unchanged when length is at least its length; an empty text for a
// negative length that is shorter than the text.
KString Shorten(const KString& text, int32_t length);
