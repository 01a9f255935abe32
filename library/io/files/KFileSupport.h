#pragma once
// Small helpers shared by the file layer's sources.
#include "core/text/strings/KString.h"

// Index of the last ch in text, or -1.
int32_t LastIndexOf(const KStringBase& text, char16_t ch);
// The message followed by one blank and the system's text for the calling
// thread's last error (call right after the failing system call).
KString WithSystemError(const KString& message);
