#pragma once
// BankNameMatchScore: how well a typed text matches a bank name. A text
// contained in the name (or the name in the text) scores above any match of
// word prefixes, so "med" picks "Medium" over a name that only shares a letter.
#include <cstdint>

#include "core/text/strings/KString.h"

int32_t BankNameMatchScore(const KString& name, const KString& text);
