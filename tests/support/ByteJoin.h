#pragma once
// Byte strings joined with +, for building image and file fixtures piece by piece.
#include <cstdint>
#include <vector>

namespace testsupport {

inline std::vector<uint8_t> operator+(std::vector<uint8_t> a, const std::vector<uint8_t>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

}  // namespace testsupport
