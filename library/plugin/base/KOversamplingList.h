#pragma once
// The oversampling choices of a plug-in: 15 items "1x" to "1024x" and the
// factor of each.
#include <cstdint>

inline constexpr int32_t kOversamplingItemCount = 15;

// The factor of an item (1 to 1024); items outside 0 .. 14 are clamped.
int32_t OversamplingFactorOfItem(int32_t item);
// The text of an item ("1x" ... "1024x"); items outside 0 .. 14 are clamped.
const char* OversamplingItemText(int32_t item);
// The 15 item texts in order.
const char* const* OversamplingItemTexts();
// The item a factor selects: at most 1 gives "1x", 2 to 8 their own item, 9
// to 16 "16x", then up to the next power of two, up to 1024; above 1024 "1x".
int32_t OversamplingItemForFactor(int32_t factor);
