// Compressed streams, binary texts, stored binary blocks and encoded text
// all arrive from presets, host chunks and resource files: any bytes must
// decode or give a KException, never a fault.
#include "core/errors/KException.h"
#include "io/codecs/BinaryText.h"
#include "io/codecs/KTextCodec.h"
#include "io/codecs/KVariant.h"
#include "io/streams/KBZIP2Stream.h"
#include "io/streams/KMemoryStream.h"
#include "io/streams/KZLIBStream.h"

#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace {

template <class Decompressor>
void Inflate(const uint8_t* data, size_t size, bool scramble) {
    KMemoryStream source;
    source.Attach(data, static_cast<int64_t>(size));
    Decompressor d;
    if constexpr (std::is_same_v<Decompressor, KZLIBStream>) d.SetScramble(scramble);
    d.Attach(&source, false, 100);
    uint8_t out[65536];
    int64_t total = 0;
    // Bounded: a small input may expand a lot.
    while (total < (8 << 20) && d.Read(out, sizeof out) == static_cast<int64_t>(sizeof out)) total += sizeof out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const uint8_t mode = data[0];
    ++data;
    --size;
    try {
        switch (mode % 6) {
        case 0: Inflate<KZLIBStream>(data, size, mode & 8); break;
        case 1: Inflate<KBZIP2Stream>(data, size, false); break;
        case 2: {
            KMemoryStream out;
            DecodeBinaryText(out, KString::FromLatin1(std::string_view(reinterpret_cast<const char*>(data), size)),
                             mode & 8);
            break;
        }
        case 3: {
            KBuffer block;
            block.Attach(data, static_cast<int64_t>(size));
            KVariant v;
            int64_t position = 0;
            while (position < block.GetSize()) {
                if (mode & 8)
                    v.LoadBinaryBlock64(block, position, false);
                else
                    v.LoadBinaryBlock(block, position, false);
            }
            break;
        }
        default: {
            static const char* const kNames[] = {"utf8", "utf16", "", "KOI8-R", "windows-1252"};
            const KString name = KString::FromLatin1(kNames[(mode >> 3) % 5]);
            KBuffer block;
            block.Attach(data, static_cast<int64_t>(size));
            (void)FindTextCodec(name).Decode(block).Length();
            KMemoryStream stream;
            stream.Attach(data, static_cast<int64_t>(size));
            KTextReader reader;
            reader.SetUp(stream, name);
            KString line;
            while (reader.ReadLine(line)) {}
            break;
        }
        }
    } catch (const KException&) {}
    return 0;
}
