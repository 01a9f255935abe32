#pragma once
// Byte forms of a text in a KBuffer.
#include "core/memory/KBuffer.h"
#include "core/text/strings/KString.h"

// 8-bit form: a borrowed (literal) text is attached without copying (size
// length, + 1 with terminate); otherwise each unit becomes one byte, base
// letter or low 8 bits for units from 256 up, and a 0 byte with terminate.
void ToAnsiBuffer(const KString& text, KBuffer& buffer, bool terminate);
// UTF-16 form: a 16-bit string is attached without copying (size 2 x length,
// + 2 with terminate), so it must outlive the buffer unchanged; a borrowed
// text is widened into an owned block.
void ToWideBuffer(const KString& text, KBuffer& buffer, bool terminate);
