#pragma once
// The colour of a plug-in category text, as the order control paints its
// items: a known category name, else a known word inside the text, else the
// default colour (kUnknownCategoryColor), which tells callers that the text
// names no category so they can derive a colour of their own.
#include "core/text/strings/KString.h"

#include <cstdint>

// Alpha, red, green, blue in the framework's 32-bit colour form.
inline constexpr std::uint32_t kUnknownCategoryColor = 0xFF4F6C7Fu;

// Letter case is ignored; alpha is always 255.
std::uint32_t GetCategoryColor(const KString& category);
