#pragma once
// The framework's table of named texts and the expansion of "{{{name}}}"
// placeholders inside them. Empty unless a product registers a table.
#include "core/text/strings/KString.h"

class KStringMap;

// The table (names compared without regard to case and accents).
KStringMap& NamedTextTable();
// Adds (name, text) pairs of constant 8-bit texts, a flat array that ends
// with a null name: {"name", "text", "name2", "text2", nullptr}.
void RegisterNamedTexts(const char* const* pairs);
// The named text with every placeholder replaced by the named text it names
// (expanded first); unknown names give the empty text. Texts that refer to
// themselves, directly or through others, stop expanding at a fixed depth.
KString ReplaceTemplateVariables(const KString& name);

inline constexpr int kNamedTextMaxDepth = 8;
