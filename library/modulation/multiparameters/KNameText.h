#pragma once
// Text utilities that live with the multiparameters: the letter-case
// normalisation of a preset or control name, and markup to plain text for
// the preset browser's questions.
#include "core/text/strings/KString.h"

// Trims characters with codes of 32 or less from both ends and upper-cases
// a leading a-z; then, unless the first letter or digit after the first
// character is a lower-case a-z, lower-cases every A-Z from the second
// character on ("GAIN" -> "Gain", "dB gain" -> "Db gain").
KString NormalizeNameCase(const KString& text);

// "<br />", "<br/>" and "<br>" (any case) become line feeds, every other tag
// and stray '>' goes, the six XML entities are decoded and "&nbsp;" becomes
// a blank.
void MarkupToPlainText(KString& text);
