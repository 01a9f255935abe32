#pragma once
// The numbered lists of a generator's stored form ("Item0", "Types3",
// "X12" ...): entry i of a list is the attribute prefix + (first + i) or, in
// the older form, a child element of that name whose "value" attribute is
// then required. The generator's own store and the step sequence window's
// presets read and write them the same way.
#include "core/text/strings/KString.h"

#include <cstdint>

class KXmlNode;

namespace knumbered {

KString Key(const char* prefix, int32_t number);
// The entry's text; false when neither form is there.
bool ReadText(KXmlNode& node, const KString& key, KString& text);

// Reading: a missing entry becomes defaultValue. Writing: every entry, or
// with skipDefaults only those at least 1e-10 away from defaultValue.
void StoreDoubles(KXmlNode& node, bool writing, double* values, int32_t count, const char* prefix, int32_t first,
                  double defaultValue, bool skipDefaults);
// Every entry is written; a missing one reads 0.
void StoreFloats(KXmlNode& node, bool writing, float* values, int32_t count, const char* prefix, int32_t first);
// Only entries other than defaultValue are written; a missing one reads it.
void StoreIntegers(KXmlNode& node, bool writing, int32_t* values, int32_t count, const char* prefix, int32_t first,
                   int32_t defaultValue);

}  // namespace knumbered
