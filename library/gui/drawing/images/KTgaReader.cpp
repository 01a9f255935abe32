#include "gui/drawing/images/KTgaReader.h"

#include "core/errors/KException.h"
#include "gui/drawing/bitmaps/KBitmap.h"
#include "gui/drawing/images/KImageLimits.h"
#include "io/streams/KStream.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

[[noreturn]] void FailTga(const char* message, int32_t code) { throw KException(KString::FromLatin1(message), code); }
[[noreturn]] void FailTgaCorrupt() { FailTga("TGA image file is corrupt.", KException::General); }
[[noreturn]] void FailTgaHeader() { FailTga("Invalid file contents. Invalid TGA header.", KException::InvalidData); }

// Reads as much of count bytes as the stream has.
int64_t ReadUpTo(KStream& stream, uint8_t* buffer, int64_t count) {
    int64_t done = 0;
    while (done < count) {
        const int64_t got = stream.Read(buffer + done, count - done);
        if (got <= 0) break;
        done += got;
    }
    return done;
}

void Skip(KStream& stream, int64_t count) {
    uint8_t scratch[256];
    while (count > 0) {
        const int64_t piece = std::min<int64_t>(count, sizeof scratch);
        ReadExact(stream, scratch, piece);
        count -= piece;
    }
}

KColor PixelOf(const uint8_t* v, int32_t depth) {
    switch (depth) {
    case 8: return KColor(0xFF000000u | 0x010101u * v[0]);
    case 16: {
        const uint32_t p = uint32_t{v[0]} | uint32_t{v[1]} << 8;
        return KColor::FromArgb((p & 0x8000) ? 128 : 0, static_cast<uint8_t>(((p >> 10) & 31) << 3),
                                static_cast<uint8_t>(((p >> 5) & 31) << 3), static_cast<uint8_t>((p & 31) << 3));
    }
    case 24: return KColor::FromArgb(255, v[2], v[1], v[0]);
    default: return KColor::FromArgb(v[3], v[2], v[1], v[0]);
    }
}

// Run-length packets of values of size bytes until count values exist; a
// packet that runs past the last value is cut off there (a literal packet's
// values beyond it are not read). Literal values must all arrive (else
// literalShort), repeated ones are read exactly.
template <typename Store>
void ReadPackets(KStream& stream, int64_t count, int32_t size, void (*literalShort)(), Store store) {
    uint8_t value[4];
    uint8_t literal[128 * 4];
    int64_t at = 0;
    while (at < count) {
        uint8_t packet;
        ReadExact(stream, &packet, 1);
        const int64_t n = (packet & 0x7F) + 1;
        const int64_t kept = std::min(n, count - at);
        if (packet & 0x80) {
            ReadExact(stream, value, size);
            for (int64_t i = 0; i < kept; ++i) store(at + i, value);
        } else {
            if (ReadUpTo(stream, literal, kept * size) != kept * size) literalShort();
            for (int64_t i = 0; i < kept; ++i) store(at + i, literal + i * size);
        }
        at += kept;
    }
}

void CorruptNow() { FailTgaCorrupt(); }

// Refuses, before anything is allocated, pixel data that the rest of a stream
// of known size cannot hold: raw data needs count x size bytes; run-length data
// at least one packet byte and one value per 128 values. The failure is the
// one the reading would have met.
void CheckDataFits(KStream& stream, int64_t count, int32_t size, bool runLength, void (*shortRaw)()) {
    const int64_t rest = RemainingBytes(stream);
    if (rest < 0) return;
    if (!runLength && rest < count * size) shortRaw();
    if (runLength && rest < (count + 127) / 128 * (1 + size)) ThrowStreamReadError();
}
void StreamErrorNow() { ThrowStreamReadError(); }

}  // namespace

void LoadTga(KBitmap& bitmap, KStream& stream) {
    bitmap.Release();
    uint8_t h[18];
    if (ReadUpTo(stream, h, 18) != 18)
        FailTga("Invalid file contents. No TGA header present.", KException::InvalidData);
    const int32_t idLength = h[0];
    const int32_t mapType = h[1];
    const bool runLength = (h[2] & 8) != 0;
    const int32_t mapLength = h[5] | h[6] << 8;
    const int32_t mapEntryBits = h[7];
    const int32_t width = h[12] | h[13] << 8;
    const int32_t height = h[14] | h[15] << 8;
    const int32_t depth = h[16];
    const bool topOrigin = (h[17] & 0x20) != 0;
    Skip(stream, idLength);
    const int64_t count = int64_t{width} * height;

    if (mapType != 0) {
        // Only 24- and 32-bit map entries are known; any other size would
        // leave the entries in the stream and read them as indices.
        if (mapLength > 256 || (mapEntryBits != 24 && mapEntryBits != 32)) FailTgaHeader();
        if (width == 0 || height == 0) return;
        if (count > kMaxDecodedPixels) FailTgaHeader();
        KColor palette[KBitmap::kPaletteSize];
        std::fill(palette, palette + KBitmap::kPaletteSize, KColor(0xFFFFFFFFu));
        const int32_t entryBytes = mapEntryBits / 8;
        for (int32_t i = 0; i < mapLength; ++i) {
            uint8_t e[4] = {0, 0, 0, 255};
            ReadExact(stream, e, entryBytes);
            palette[i] = KColor::FromArgb(e[3], e[2], e[1], e[0]);
        }
        CheckDataFits(stream, count, 1, runLength, CorruptNow);
        bitmap.ResizePalettized({width, height});
        std::copy(palette, palette + KBitmap::kPaletteSize, bitmap.Palette());
        uint8_t* indices = bitmap.Indices();
        if (!runLength) {
            if (ReadUpTo(stream, indices, count) != count) FailTgaCorrupt();
        } else {
            ReadPackets(stream, count, 1, CorruptNow, [indices](int64_t i, const uint8_t* v) { indices[i] = v[0]; });
        }
    } else {
        if (width == 0 || height == 0) return;
        if (count > kMaxDecodedPixels) FailTgaHeader();
        if (depth == 8 || depth == 16 || depth == 24 || depth == 32)
            CheckDataFits(stream, count, depth / 8, runLength, depth == 32 ? CorruptNow : StreamErrorNow);
        bitmap.Resize({width, height});
        KColor* pixels = bitmap.Pixels();
        if (depth == 8 || depth == 16 || depth == 24 || depth == 32) {
            const int32_t size = depth / 8;
            if (!runLength) {
                if (depth == 32) {
                    if (ReadUpTo(stream, reinterpret_cast<uint8_t*>(pixels), count * 4) != count * 4) FailTgaCorrupt();
                } else {
                    std::vector<uint8_t> row(static_cast<size_t>(width) * static_cast<size_t>(size));
                    for (int32_t y = 0; y < height; ++y) {
                        ReadExact(stream, row.data(), static_cast<int64_t>(row.size()));
                        KColor* out = bitmap.Row(y);
                        for (int32_t x = 0; x < width; ++x) out[x] = PixelOf(row.data() + x * size, depth);
                    }
                }
            } else {
                ReadPackets(stream, count, size, StreamErrorNow,
                            [pixels, depth](int64_t i, const uint8_t* v) { pixels[i] = PixelOf(v, depth); });
            }
        }
    }
    if (!topOrigin) bitmap.FlipVertical();
    bitmap.SetClip(bitmap.Bounds());
}
