#include "gui/drawing/images/KKImgReader.h"

#include "core/errors/KException.h"
#include "gui/drawing/bitmaps/KBitmap.h"
#include "gui/drawing/images/KImageLimits.h"
#include "gui/drawing/images/KJpegReader.h"
#include "io/streams/KMemoryStream.h"
#include "io/streams/KSizeStream.h"
#include "io/streams/KStream.h"
#include "io/streams/KZLIBStream.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr int32_t kAlphaPiece = 4096;

struct KImgHeader {
    int32_t width = 0;
    int32_t height = 0;
    int32_t period = 0;
    int32_t type = 0;
    int32_t colourLength = 0;
    int32_t alphaLength = 0;
};

[[noreturn]] void FailCorrupt() { throw KException(KString::FromLatin1("KIMG file is corrupt.")); }

int32_t Int32At(const uint8_t* p) {
    return static_cast<int32_t>(uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24);
}

KImgHeader ReadHeader(KStream& stream) {
    uint8_t bytes[kKImgHeaderSize];
    ReadExact(stream, bytes, kKImgHeaderSize);
    if (std::memcmp(bytes, "KIMG", 4) != 0) FailCorrupt();
    KImgHeader h;
    h.width = Int32At(bytes + 4);
    h.height = Int32At(bytes + 8);
    h.period = Int32At(bytes + 12);
    h.type = Int32At(bytes + 16);
    h.colourLength = Int32At(bytes + 20);
    h.alphaLength = Int32At(bytes + 24);
    if (h.width < 0 || h.width > kKImgMaxSide || h.height < 0 || h.height > kKImgMaxSide) FailCorrupt();
    return h;
}

// The header allows sides of 262144, whose pixel count no bitmap holds.
void CheckDecodable(const KImgHeader& h) {
    if (int64_t{h.width} * h.height > kMaxDecodedPixels)
        throw KException(KString::FromLatin1("KIMG image is too large."), KException::InvalidData);
}

// Reads count alpha bytes in pieces into the alpha bytes of the pixels.
void ReadAlphaBytes(KStream& stream, KColor* pixels, int64_t count) {
    uint8_t piece[kAlphaPiece];
    for (int64_t at = 0; at < count;) {
        const int64_t n = std::min<int64_t>(kAlphaPiece, count - at);
        ReadExact(stream, piece, n);
        for (int64_t i = 0; i < n; ++i) pixels[at + i].SetAlpha(piece[i]);
        at += n;
    }
}

// alpha[i] = stored[i] + alpha[i mod n] + 128 for i from n to total - 1; the
// references are the first n alphas, which are stored as they are.
void RebuildAlpha(KColor* pixels, int64_t n, int64_t total) {
    // Period by period: a remainder per pixel cost more than the inflating.
    for (int64_t start = n; start < total; start += n) {
        KColor* period = pixels + start;
        const int64_t count = std::min(n, total - start);
        for (int64_t i = 0; i < count; ++i)
            period[i].SetAlpha(static_cast<uint8_t>(period[i].Alpha() + pixels[i].Alpha() + 128));
    }
}

}  // namespace

KSize ReadKImgSize(KStream& stream) {
    const KImgHeader h = ReadHeader(stream);
    return {h.width, h.height};
}

void LoadKImg(KBitmap& bitmap, KStream& stream) {
    const KImgHeader h = ReadHeader(stream);
    switch (h.type) {
    case 0: {
        CheckDecodable(h);
        // zlib inflates at most about 1032 bytes from one: a payload that
        // cannot hold the pixels fails before they are allocated.
        const int64_t rest = RemainingBytes(stream);
        if (rest >= 0 && rest * 1032 + 64 < int64_t{h.width} * h.height * 4) ThrowStreamReadError();
        bitmap.Resize({h.width, h.height});
        if (bitmap.IsEmpty()) return;
        KZLIBStream inflater;
        inflater.Attach(&stream, false);
        ReadExact(inflater, bitmap.Pixels(), bitmap.PixelCount() * 4);
        inflater.Close();
        return;
    }
    case 1:
        CheckDecodable(h);
        LoadJpeg(bitmap, stream);
        return;
    case 2: {
        CheckDecodable(h);
        if (h.colourLength < 0 || h.alphaLength < 0) FailCorrupt();
        KSizeStream colour;
        colour.Attach(&stream, h.colourLength, false);
        LoadJpeg(bitmap, colour);
        // The alpha fills the header's pixels; a picture of another size would
        // leave pixels without alpha or put alpha outside the bitmap.
        if (bitmap.Size() != KSize{h.width, h.height}) FailCorrupt();
        KSizeStream alpha;
        alpha.Attach(&stream, h.alphaLength, false);
        KZLIBStream inflater;
        inflater.Attach(&alpha, false);
        const int64_t total = bitmap.PixelCount();
        ReadAlphaBytes(inflater, bitmap.Pixels(), total);
        const int64_t n = int64_t{h.period} * h.width;
        if (h.period > 0 && n < total) RebuildAlpha(bitmap.Pixels(), n, total);
        inflater.Close();
        return;
    }
    default: throw KException(KString::FromLatin1("Unknown KIMG file type. Please update the software."));
    }
}

void ReadAlphaWithRowPrediction(KBitmap& bitmap, int32_t period, KStream& stream) {
    bitmap.ConvertToTrueColor();
    if (bitmap.Pixels() == nullptr) return;
    const int64_t total = bitmap.PixelCount();
    ReadAlphaBytes(stream, bitmap.Pixels(), total);
    const int64_t n = int64_t{period} * bitmap.Width();
    if (period < bitmap.Height() && n > 0) RebuildAlpha(bitmap.Pixels(), n, total);
    bitmap.SetChanged();
}

void UndoRowPrediction(KBitmap& bitmap, int32_t period) {
    bitmap.ConvertToTrueColor();
    if (bitmap.Pixels() == nullptr || period < 1) return;
    const int64_t total = bitmap.PixelCount();
    const int64_t n = int64_t{period} * bitmap.Width();
    if (n >= total) return;
    uint8_t* bytes = reinterpret_cast<uint8_t*>(bitmap.Pixels());
    for (int64_t i = 0; i < (total - n) * 4; ++i)
        bytes[i + n * 4] = static_cast<uint8_t>(bytes[i + n * 4] + bytes[i] + 128);
    bitmap.SetChanged();
}

void KBitmap::LoadFromMemory(const void* data, int32_t size) {
    KMemoryStream stream;
    stream.Attach(data, size);
    LoadKImg(*this, stream);
}
