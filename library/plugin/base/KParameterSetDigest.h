#pragma once
// The digest by which a plug-in tells whether its set of host parameters
// changed: the MD5 of the UTF-8 full host names in row order, as 32
// upper-case hexadecimal digits.
#include "core/text/strings/KString.h"

#include <vector>

KString ComputeParameterSetDigest(const std::vector<KString>& hostNames);
