// Feeds arbitrary bytes to the font reader as a font carried in a style, and
// uses what it loads: glyphs of a few code units, one-line measures and a
// laid-out text.
#include "core/errors/KException.h"
#include "gui/drawing/KFontLibrary.h"
#include "gui/drawing/fonts/KFont.h"
#include "gui/drawing/fonts/KTextLayout.h"
#include "io/streams/KMemoryStream.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool started = [] {
        AcquireFontLibrary();
        return true;
    }();
    (void)started;
    try {
        KMemoryStream stream;
        stream.Write(data, static_cast<std::int64_t>(size));
        stream.Seek(0, 0);
        KFont font;
        font.LoadFromStream(stream, size % 2 == 1, size % 3 == 1, 12.0, 0.0);
        const KString text(u"Ab \u0100\n\tyz");
        font.GetTextWidth(text);
        int32_t width = 0;
        font.GetWrapIndex(text, 30, &width);
        KStringGlyphSource source(text, &font);
        KTextLayout layout(KRect{0, 0, 40, 40}, &source, 3);
        KTextLayoutItem item;
        while (layout.NextGlyph(item)) {}
    } catch (const KException&) {}
    return 0;
}
