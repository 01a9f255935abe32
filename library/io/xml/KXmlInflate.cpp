#include "io/xml/KXmlInflate.h"

#include "core/errors/KException.h"
#include "io/streams/KMemoryStream.h"
#include "io/streams/KZLIBStream.h"

#include <memory>

namespace kxml {

namespace {

constexpr std::int64_t kPiece = 65536;

}  // namespace

void ReadRest(KStream& stream, KMemoryStream& out) {
    std::unique_ptr<std::uint8_t[]> piece(new std::uint8_t[kPiece]);
    for (;;) {
        const std::int64_t got = stream.Read(piece.get(), kPiece);
        if (got > 0) out.Write(piece.get(), got);
        if (got < kPiece) break;
    }
}

bool InflateOnce(KStream& stream, KMemoryStream& out) {
    // Without the zlib header (deflate, a valid check value) nothing
    // inflates: bytes in memory are told apart without setting up zlib.
    if (auto* memory = dynamic_cast<KMemoryStream*>(&stream)) {
        const std::int64_t at = memory->GetPosition();
        if (memory->GetSize() - at < 2) return false;
        const std::uint8_t* head = memory->GetData() + at;
        if ((head[0] & 0x0F) != 8 || (head[0] * 256 + head[1]) % 31 != 0) return false;
    }
    KZLIBStream inflater;
    inflater.SetReadLimit(KCompressionStream::OutsideInputLimit());
    try {
        inflater.Attach(&stream, false, 100);
        ReadRest(inflater, out);
    } catch (const KException&) {
        if (inflater.LimitPassed()) throw;
        out.Free();
        return false;
    }
    inflater.Close();
    out.Seek(0, 0);
    return true;
}

}  // namespace kxml
