// Feeds arbitrary bytes to the resource library readers: the copying and the
// in-place loader, every resource's stream, and the large-library reader
// with each packed element.
#include "core/errors/KException.h"
#include "io/resources/KLargeResourceLibrary.h"
#include "io/resources/KResourceLibrary.h"
#include "io/streams/KMemoryStream.h"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace {
void Drain(KStream& stream) {
    std::uint8_t piece[4096];
    std::int64_t total = 0;
    while (total < (64 << 20)) {
        const std::int64_t got = stream.Read(piece, sizeof piece);
        if (got <= 0) break;
        total += got;
    }
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    try {
        KMemoryStream source;
        source.Attach(data, static_cast<std::int64_t>(size));
        KResourceLibrary library;
        library.Load(source);
        for (std::int32_t i = 0; i < library.GetResourceCount(); ++i) Drain(library.GetResourceAt(i)->GetStream());
    } catch (const KException&) {}
    try {
        KMemoryStream source;
        source.Attach(data, static_cast<std::int64_t>(size));
        KResourceLibrary library;
        library.LoadFromMemoryStream(source);
    } catch (const KException&) {}
    try {
        KMemoryStream source;
        source.Attach(data, static_cast<std::int64_t>(size));
        KLargeResourceLibrary library;
        library.Load(source);
        for (KXmlNode* child = library.GetFirstChild(); child; child = child->GetNextSibling()) {
            try {
                std::unique_ptr<KResourcePacker> packer(library.OpenResource(*child));
                Drain(packer->GetStream());
            } catch (const KException&) {}
        }
    } catch (const KException&) {}
    return 0;
}
