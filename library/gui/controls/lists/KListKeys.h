#pragma once
// The key codes (virtual keys of input events 13 and 14) and cursor ids the
// list, tree, menu and selector controls answer.
#include <cstdint>

namespace klistkeys {

inline constexpr int32_t kEnter = 13;
inline constexpr int32_t kEscape = 27;
inline constexpr int32_t kSpace = 32;
inline constexpr int32_t kPageUp = 33;
inline constexpr int32_t kPageDown = 34;
inline constexpr int32_t kEnd = 35;
inline constexpr int32_t kHome = 36;
inline constexpr int32_t kLeft = 37;
inline constexpr int32_t kUp = 38;
inline constexpr int32_t kRight = 39;
inline constexpr int32_t kDown = 40;

inline constexpr int32_t kCursorBusy = 1;
inline constexpr int32_t kCursorHand = 4;
inline constexpr int32_t kCursorNotAllowed = 5;

}  // namespace klistkeys
