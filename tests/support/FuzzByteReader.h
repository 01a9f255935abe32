#pragma once
// The fuzz targets' way of reading their input as a small program: bytes one
// by one (0 past the end) and 32-bit integers that are mostly small values
// near the ranges a target checks, sometimes anything.
#include <cstddef>
#include <cstdint>

namespace testsupport {

class FuzzByteReader {
public:
    FuzzByteReader(const uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    bool More() const { return at_ < size_; }
    uint8_t Byte() { return at_ < size_ ? data_[at_++] : 0; }
    // With the top bit of the four bytes set, any value; otherwise one of
    // span values from low upwards.
    int32_t Int(uint32_t span, int32_t low) {
        uint32_t v = 0;
        for (int i = 0; i < 4; ++i) v = v << 8 | Byte();
        return (v & 0x80000000u) != 0 ? static_cast<int32_t>(v) : static_cast<int32_t>(v % span) + low;
    }

private:
    const uint8_t* data_;
    std::size_t size_;
    std::size_t at_ = 0;
};

}  // namespace testsupport
