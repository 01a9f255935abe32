// Feeds arbitrary bytes to the KIMG readers: the header alone and the whole
// image, then the row-prediction operations on what was read.
#include "core/errors/KException.h"
#include "gui/drawing/bitmaps/KBitmap.h"
#include "gui/drawing/images/KKImgReader.h"
#include "io/streams/KMemoryStream.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    try {
        KMemoryStream in;
        in.Attach(data, static_cast<std::int64_t>(size));
        ReadKImgSize(in);
    } catch (const KException&) {}
    KBitmap bitmap;
    try {
        KMemoryStream in;
        in.Attach(data, static_cast<std::int64_t>(size));
        LoadKImg(bitmap, in);
    } catch (const KException&) {}
    if (bitmap.PixelCount() > 0 && bitmap.PixelCount() <= 65536 && size > 0) {
        UndoRowPrediction(bitmap, 1 + data[0] % 8);
        try {
            KMemoryStream in;
            in.Attach(data, static_cast<std::int64_t>(size));
            ReadAlphaWithRowPrediction(bitmap, data[size - 1] % 8, in);
        } catch (const KException&) {}
    }
    return 0;
}
