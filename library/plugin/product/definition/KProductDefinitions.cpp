#include "plugin/product/definition/KProductDefinitions.h"

#include "io/streams/KMemoryStream.h"
#include "io/xml/KXmlInflate.h"
#include "io/xml/KXmlNode.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

namespace {

// A blob's inflated form, made by the first load of the process. The blobs
// are constant and every instance reads the same ones: the zlib set-up, its
// window and checksum cost an instance more than reading the tree itself.
struct InflatedBlob {
    // The packed bytes themselves, not their address: a blob built at run
    // time (a test's) may reuse the address of an earlier one.
    std::vector<std::uint8_t> packedBytes;
    bool packed;
    KMemoryStream bytes;
    std::int64_t inflatedSize;
};

// The inflated form of blob (bytes empty and packed false when the blob is
// not zlib-packed: it is then read as it is). Entries live as long as the
// library; the lock is taken by instance creation only.
const InflatedBlob& InflatedForm(const KEmbeddedBlob& blob) {
    static std::mutex lock;
    static std::vector<std::unique_ptr<InflatedBlob>> blobs;
    const std::lock_guard<std::mutex> hold(lock);
    const std::size_t size = static_cast<std::size_t>(std::max(blob.size, 0));
    for (const auto& entry : blobs) {
        if (entry->packedBytes.size() == size && std::memcmp(entry->packedBytes.data(), blob.data, size) == 0)
            return *entry;
    }
    auto entry = std::make_unique<InflatedBlob>();
    entry->packedBytes.assign(blob.data, blob.data + size);
    KMemoryStream packed;
    packed.Attach(blob.data, blob.size);
    entry->packed = kxml::InflateOnce(packed, entry->bytes);
    entry->inflatedSize = entry->bytes.GetSize();
    blobs.push_back(std::move(entry));
    return *blobs.back();
}

}  // namespace

void LoadEmbeddedDefinition(const KEmbeddedBlob& blob, KXmlNode& node) {
    const InflatedBlob& inflated = InflatedForm(blob);
    KMemoryStream stream;
    if (inflated.packed) {
        stream.Attach(inflated.bytes.GetData(), inflated.inflatedSize);
    } else {
        stream.Attach(blob.data, blob.size);
    }
    node.Load(stream);
}
