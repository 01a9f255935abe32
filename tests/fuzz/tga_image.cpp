// Feeds arbitrary bytes to the TGA reader and converts what it read.
#include "core/errors/KException.h"
#include "gui/drawing/bitmaps/KBitmap.h"
#include "gui/drawing/images/KTgaReader.h"
#include "io/streams/KMemoryStream.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    KBitmap bitmap;
    try {
        KMemoryStream in;
        in.Attach(data, static_cast<std::int64_t>(size));
        LoadTga(bitmap, in);
        bitmap.ConvertToTrueColor();
    } catch (const KException&) {}
    return 0;
}
