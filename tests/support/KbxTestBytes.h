#pragma once
// Byte forms the reader tests build by hand: a deflated copy of some bytes
// (as the framework's own compressor writes it), and a plain KBX document
// whose root "r" holds one binary value of zero bytes.
#include "io/streams/KMemoryStream.h"
#include "io/streams/KZLIBStream.h"

#include <cstdint>
#include <vector>

namespace testsupport {

inline std::vector<std::uint8_t> Deflated(const std::vector<std::uint8_t>& plain) {
    KMemoryStream out;
    KZLIBStream deflater;
    deflater.Attach(&out, true, 100);
    deflater.Write(plain.data(), static_cast<std::int64_t>(plain.size()));
    deflater.Finish();
    deflater.Close();
    return std::vector<std::uint8_t>(out.GetData(), out.GetData() + out.GetSize());
}

inline std::vector<std::uint8_t> KbxWithZeroBinary(std::int32_t size) {
    std::vector<std::uint8_t> plain = {0x00, 'K', 'B', 'X', 'X', 'r', 0, 'V', 'b'};
    for (int i = 0; i < 4; ++i) plain.push_back(static_cast<std::uint8_t>(size >> (8 * i)));
    plain.resize(plain.size() + static_cast<std::size_t>(size), 0);
    plain.push_back('~');
    return plain;
}

}  // namespace testsupport
