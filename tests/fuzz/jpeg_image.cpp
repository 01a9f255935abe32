// Feeds arbitrary bytes to the JPEG reader.
#include "core/errors/KException.h"
#include "gui/drawing/bitmaps/KBitmap.h"
#include "gui/drawing/images/KJpegReader.h"
#include "io/streams/KMemoryStream.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    KBitmap bitmap;
    try {
        KMemoryStream in;
        in.Attach(data, static_cast<std::int64_t>(size));
        LoadJpeg(bitmap, in);
    } catch (const KException&) {}
    return 0;
}
