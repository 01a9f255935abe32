#pragma once
// Splits a text such as a bank's "1,2,5" list of multiparameter numbers into
// integers: an empty field between separators gives the default, a field
// reads an optional '-' and the digits up to the first other character.
#include "core/text/KString.h"

#include <cstdint>
#include <vector>

// Appends the integers of the fields of text (separated by separator) to out.
void SplitToIntegers(const KString& text, char16_t separator, std::vector<int32_t>& out, int32_t defaultValue);
