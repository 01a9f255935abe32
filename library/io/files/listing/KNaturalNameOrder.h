#pragma once
// The order in which folder listings show names.
#include "core/text/strings/KString.h"

#include <cstdint>

// Natural order of names: runs of digits compare by their value wherever they
// stand ("file2" before "file10"), everything else without regard to case
// and accents; negative, 0 or positive.
int32_t CompareNamesNatural(const KStringBase& a, const KStringBase& b);
