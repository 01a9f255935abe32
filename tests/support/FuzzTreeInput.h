#pragma once
// The fuzz targets' way from input bytes to a stored tree: the bytes read as
// an XML document into root; false when the reader refuses them (a
// KException), and the target then stops.
#include <cstddef>
#include <cstdint>

#include "core/errors/KException.h"
#include "io/streams/KMemoryStream.h"
#include "io/xml/KXmlNode.h"

namespace testsupport {

inline bool LoadFuzzTree(const uint8_t* data, size_t size, KXmlNode& root) {
    try {
        KMemoryStream stream;
        stream.Attach(data, static_cast<std::int64_t>(size));
        root.Load(stream);
    } catch (const KException&) { return false; }
    return true;
}

}  // namespace testsupport
