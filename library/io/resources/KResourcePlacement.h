#pragma once
// Reading where a resource lies: offsets and sizes of the library indexes are
// read at full 64-bit width and must hold exactly a whole number, so that a
// stored -2^63, 2^32 or NaN is refused rather than taken as some other
// offset.
#include "io/xml/KXmlNode.h"

#include <cstdint>

// The required attribute as a whole number: an integer of any width, a float
// or double that is finite and whole and fits 64 bits, or a text of
// decimal digits with an optional '-' that fits 64 bits. Anything else throws
// "Resource library file is corrupt." (code 0); a missing attribute throws
// the required-attribute error.
std::int64_t ReadResourcePlacement(const KXmlNode& element, const KXmlName& name);
