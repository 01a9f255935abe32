#pragma once
#include "core/text/strings/KStringArray.h"

// How many elements of names are equal to at least one element of other:
// same length and, character by character, the same base letter (letter case
// matters). An empty array on either side gives 0.
std::int32_t CountCommon(const KStringArray& names, const KStringArray& other);
