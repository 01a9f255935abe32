// Feeds arbitrary bytes to the alpha-mask reader, plain and packed, and uses
// what it reads: a coloured bitmap and a rescaled copy.
#include "core/errors/KException.h"
#include "gui/drawing/masks/KAlphaMask.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    for (bool packed : {false, true}) {
        try {
            KAlphaMask mask;
            mask.LoadFromMemory(data, static_cast<std::int32_t>(size), packed);
            if (mask.Width() * static_cast<std::int64_t>(mask.Height()) <= 4096) {
                mask.GetColoredBitmap(KColor(0x80FF8040u));
                mask.Rescale({mask.Width() / 2 + 1, mask.Height() + 3}, 1);
            }
        } catch (const KException&) {}
    }
    return 0;
}
