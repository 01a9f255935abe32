#pragma once
// Splits a text such as a bank's "1,2,5" list of multiparameter numbers into
// integers: an empty field between separators gives the default, a field
// reads an optional '-' and the digits up to the first other character.
#include "core/containers/KAlignedArray.h"
#include "core/text/strings/KString.h"

#include <cstdint>

// The integers of a split: 32 inline (a bank's list needs no heap block),
// heap storage 32-byte aligned.
using KIntegerList = KAlignedArray<int32_t, 32>;

// Appends the integers of the fields of text (separated by separator) to out.
void SplitToIntegers(const KString& text, char16_t separator, KIntegerList& out, int32_t defaultValue);
