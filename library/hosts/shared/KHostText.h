#pragma once
// Texts written into a host's fixed-size buffers: 8-bit (a code unit below
// 256 is that byte, any other the base letter of its accented form when that
// fits), cut to the buffer and always terminated, so that no name, label or
// value text can run past what the host provided.
#include "core/text/strings/KString.h"

#include <cstdint>

// Writes at most size - 1 characters and a terminating 0; nothing for a
// null buffer or a size of 0 or less.
void WriteHostText(const KString& text, char* buffer, int32_t size);
