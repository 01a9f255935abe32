#pragma once
// What the controller records share: their numbered parameter names, the
// unit-range continuous parameters and the stored target name.
#include <cstdint>

#include "core/text/strings/KString.h"
#include "plugin/parameters/kinds/KParameterBool.h"
#include "plugin/parameters/kinds/KParameterDoubleOf.h"

class KAudioPluginBase;
class KXmlNode;
struct KStoreContext;

namespace controllerstore {

// The record number, a blank and the word: "1 Enabled".
KString Numbered(int32_t number, const char* word);

// A 0 .. 1 parameter named after the record, identifier "~", with the
// controllers' increments.
void DefineUnit(KParameterDoubleOf<KValueDouble>& p, int32_t number, const char* word, double defaultValue);

// "ParameterName": written always, read as the text or empty when absent.
void StoreName(KXmlNode& node, const KStoreContext& context, KString& name);

// The entries both records open with: "Enabled", "ParameterName", "Value"
// (default 0) and "MaxValue" (default 1). False when a read found no name:
// the caller resets its record and reads nothing more.
bool StoreHead(KXmlNode& node, const KStoreContext& context, KParameterBool& enabled, KString& name,
               KParameterDouble& value, KParameterDouble& maxValue);

// The host row of a stored name, -1 for an empty one.
int32_t Resolve(KAudioPluginBase& owner, KString& name);

}  // namespace controllerstore
