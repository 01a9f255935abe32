#pragma once
// Which texts may name a preset type. A type names its preset file
// ("<type>.presets" in a data folder) and the top element of its preset tree
// ("<type>presets"), so a type name must be a name every stored form keeps
// (no blank, no markup character, nothing outside the 8-bit range; see
// io/xml/KXmlNameRules.h) and one step of a path (no separator, no ".."). A
// name with a blank would bind, read nothing and then fail every save.
// The empty text names no type: it leaves a manager unbound.
#include "core/text/strings/KString.h"

bool IsPresetTypeName(const KString& name);
// Throws KException "Invalid preset type name: <name>" (invalid argument)
// for a text that IsPresetTypeName refuses.
void RequirePresetTypeName(const KString& name);
