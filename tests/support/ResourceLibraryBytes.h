#pragma once
// The bytes of a resource library as the framework stores one: three
// little-endian words (0, the index size, the data size), the index tree as
// compressed KBX, then the data the index's entries point into.
#include "io/streams/KMemoryStream.h"
#include "io/xml/KXmlNode.h"

#include <cstdint>
#include <vector>

namespace testsupport {

inline void PutLittleEndianWord(std::vector<uint8_t>& out, int32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i)));
}

inline std::vector<uint8_t> ResourceLibraryBytes(KXmlNode& index, const std::vector<uint8_t>& data) {
    KMemoryStream encoded;
    index.SaveKBX(encoded, true);
    std::vector<uint8_t> out;
    PutLittleEndianWord(out, 0);
    PutLittleEndianWord(out, static_cast<int32_t>(encoded.GetSize()));
    PutLittleEndianWord(out, static_cast<int32_t>(data.size()));
    out.insert(out.end(), encoded.GetData(), encoded.GetData() + encoded.GetSize());
    out.insert(out.end(), data.begin(), data.end());
    return out;
}

}  // namespace testsupport
