#pragma once
// The attribute forms of the plug-in's stored settings. Each call writes the
// value while the context is storing (nothing when it holds its default) and
// reads it otherwise; a missing attribute reads as the default, so a load
// from an old or partial document leaves a complete state.
#include "io/xml/KXmlName.h"
#include "io/xml/KXmlNode.h"

#include <cstdint>
#include <vector>

class KParameterList;

void StoreBoolAttribute(KXmlNode& node, const KStoreContext& context, KXmlKey key, bool& value, bool defaultValue);
void StoreIntAttribute(KXmlNode& node, const KStoreContext& context, KXmlKey key, int32_t& value, int32_t defaultValue);
// Written unless it lies within 1e-10 of the default (so a value that is not
// a number is written); a stored number that is not finite reads as the
// default.
void StoreDoubleAttribute(KXmlNode& node, const KStoreContext& context, KXmlKey key, double& value,
                          double defaultValue);
// Written when not empty; a missing text reads as empty.
void StoreTextAttribute(KXmlNode& node, const KStoreContext& context, const KXmlName& name, KString& value);

// An oversampling list stored as its factor (1, 2, ... 8, 16, ... 1024;
// nothing for item 0); a read takes the first item whose factor is at least
// the stored one, item 0 below 2 and above 1024.
void StoreOversamplingAttribute(KXmlNode& node, const KStoreContext& context, KXmlKey key, KParameterList& list);

// The array as attributes prefix + (first + i), each written when it differs
// from the default by 1e-10 or more. Reading also takes an older child element
// of that name with a "value" attribute; a child without one, or no entry at
// all, reads as the default, so one bad element never ends the load. Text
// reads with ',' as '.', text that is no number as 0, a value that is not
// finite as the default.
void StoreDoubleAttributes(KXmlNode& node, const KStoreContext& context, std::vector<double>& values,
                           const char* prefix, int32_t first, double defaultValue);
