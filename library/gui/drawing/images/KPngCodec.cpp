#include "gui/drawing/images/KPngCodec.h"

#include "core/errors/KException.h"
#include "gui/drawing/bitmaps/KBitmap.h"
#include "gui/drawing/images/KImageLimits.h"
#include "io/streams/KStream.h"

#include <png.h>

#include <csetjmp>
#include <vector>

// libpng reports errors by a long jump. No C++ object with a destructor lives
// in a frame that a jump crosses: the jumping frames are libpng's and the
// callbacks below, which catch everything before they call png_error, and the
// frames that call setjmp keep only trivially destructible state (the row
// tables and the bitmap belong to the caller).

namespace {

[[noreturn]] void FailPng(const char* message, int32_t code = KException::General) {
    throw KException(KString::FromLatin1(message), code);
}

void SilentError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void SilentWarning(png_structp, png_const_charp) {}

void ReadFromStream(png_structp png, png_bytep data, size_t length) {
    auto* stream = static_cast<KStream*>(png_get_io_ptr(png));
    bool ok = true;
    try {
        size_t done = 0;
        while (done < length) {
            const int64_t got = stream->Read(data + done, static_cast<int64_t>(length - done));
            if (got <= 0) break;
            done += static_cast<size_t>(got);
        }
        ok = done == length;
    } catch (...) { ok = false; }
    if (!ok) png_error(png, "read error");
}

void WriteToStream(png_structp png, png_bytep data, size_t length) {
    auto* stream = static_cast<KStream*>(png_get_io_ptr(png));
    bool ok = true;
    try {
        stream->Write(data, static_cast<int64_t>(length));
    } catch (...) { ok = false; }
    if (!ok) png_error(png, "write error");
}

void FlushStream(png_structp png) {
    auto* stream = static_cast<KStream*>(png_get_io_ptr(png));
    bool ok = true;
    try {
        stream->Flush();
    } catch (...) { ok = false; }
    if (!ok) png_error(png, "flush error");
}

struct ReadStructs {
    png_structp png = nullptr;
    png_infop info = nullptr;
    ~ReadStructs() { png_destroy_read_struct(&png, info ? &info : nullptr, nullptr); }
};

struct WriteStructs {
    png_structp png = nullptr;
    png_infop info = nullptr;
    ~WriteStructs() { png_destroy_write_struct(&png, info ? &info : nullptr); }
};

// What the header says, after the transformations are set.
struct PngLayout {
    png_uint_32 width = 0;
    png_uint_32 height = 0;
    int colourType = 0;
    bool palettized = false;
};

// Reads the info and sets the transformations. False on a libpng error.
bool ReadHeader(png_structp png, png_infop info, PngLayout& layout) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_read_info(png, info);
    int depth = 0, interlace = 0;
    png_get_IHDR(png, info, &layout.width, &layout.height, &depth, &layout.colourType, &interlace, nullptr, nullptr);
    const int type = layout.colourType;
    layout.palettized = type == PNG_COLOR_TYPE_PALETTE || type == PNG_COLOR_TYPE_GRAY;
    if (depth == 16) png_set_scale_16(png);
    if (type == PNG_COLOR_TYPE_GRAY && depth < 8) png_set_expand_gray_1_2_4_to_8(png);
    if (type == PNG_COLOR_TYPE_PALETTE && depth < 8) png_set_packing(png);
    if (type == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
    if (type == PNG_COLOR_TYPE_RGB) png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    if (!layout.palettized) png_set_bgr(png);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    return true;
}

// Reads every row through the row table and the end. False on a libpng error.
bool ReadRows(png_structp png, png_infop info, png_bytepp rows) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_read_image(png, rows);
    png_read_end(png, info);
    return true;
}

bool WriteAll(png_structp png, png_infop info, const KBitmap& bitmap, png_bytepp rows, const png_color* palette,
              const png_byte* alphas, bool withAlphas) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_compression_level(png, 9);
    const bool palettized = bitmap.IsPalettized();
    png_set_IHDR(png, info, static_cast<png_uint_32>(bitmap.Width()), static_cast<png_uint_32>(bitmap.Height()), 8,
                 palettized ? PNG_COLOR_TYPE_PALETTE : PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (palettized) {
        png_set_PLTE(png, info, palette, KBitmap::kPaletteSize);
        if (withAlphas) png_set_tRNS(png, info, alphas, KBitmap::kPaletteSize, nullptr);
    }
    png_write_info(png, info);
    if (!palettized) png_set_bgr(png);
    png_write_image(png, rows);
    png_write_end(png, info);
    return true;
}

}  // namespace

void LoadPng(KBitmap& bitmap, KStream& stream) {
    bitmap.Release();
    ReadStructs s;
    s.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, SilentError, SilentWarning);
    if (!s.png) FailPng("Could not initialize libpng.");
    s.info = png_create_info_struct(s.png);
    if (!s.info) FailPng("Could not initialize libpng info structure.");
    png_set_read_fn(s.png, &stream, ReadFromStream);

    PngLayout layout;
    if (!ReadHeader(s.png, s.info, layout)) FailPng("Error loading a PNG file.");
    const int64_t pixels = int64_t{layout.width} * layout.height;
    if (layout.width == 0 || layout.height == 0 || pixels > kMaxDecodedPixels || layout.width > 0x7FFFFFFF ||
        layout.height > 0x7FFFFFFF)
        FailPng("Error loading a PNG file.");
    const KSize size{static_cast<int32_t>(layout.width), static_cast<int32_t>(layout.height)};
    const size_t rowBytes = png_get_rowbytes(s.png, s.info);
    const size_t expected = static_cast<size_t>(layout.width) * (layout.palettized ? 1 : 4);
    if (rowBytes != expected) FailPng("Error loading a PNG file.");

    std::vector<png_bytep> rows(static_cast<size_t>(layout.height));
    if (layout.palettized) {
        KColor palette[KBitmap::kPaletteSize];
        for (KColor& c : palette) c = KColor(0xFFFFFFFFu);
        if (layout.colourType == PNG_COLOR_TYPE_PALETTE) {
            png_colorp entries = nullptr;
            int count = 0;
            if (png_get_PLTE(s.png, s.info, &entries, &count) & PNG_INFO_PLTE) {
                if (count > KBitmap::kPaletteSize) FailPng("Error loading PNG palette.");
                for (int i = 0; i < count; ++i)
                    palette[i] = KColor::FromArgb(255, entries[i].red, entries[i].green, entries[i].blue);
            }
            png_bytep alphas = nullptr;
            int alphaCount = 0;
            if (png_get_tRNS(s.png, s.info, &alphas, &alphaCount, nullptr) & PNG_INFO_tRNS) {
                for (int i = 0; i < alphaCount && i < KBitmap::kPaletteSize; ++i) palette[i].SetAlpha(alphas[i]);
            }
        } else {
            for (int i = 0; i < KBitmap::kPaletteSize; ++i) palette[i] = KColor(0xFF000000u | 0x010101u * uint32_t(i));
        }
        bitmap.ResizePalettized(size);
        std::copy(palette, palette + KBitmap::kPaletteSize, bitmap.Palette());
        // Indices beyond the palette's entries show as opaque white; the rows
        // start at 0 so that a file that ends early leaves defined pixels.
        std::fill(bitmap.Indices(), bitmap.Indices() + pixels, uint8_t{0});
        for (int32_t y = 0; y < size.height; ++y) rows[static_cast<size_t>(y)] = bitmap.IndexRow(y);
    } else {
        bitmap.Resize(size);
        for (int32_t y = 0; y < size.height; ++y)
            rows[static_cast<size_t>(y)] = reinterpret_cast<png_bytep>(bitmap.Row(y));
    }
    if (!ReadRows(s.png, s.info, rows.data())) FailPng("Error loading a PNG file.");
}

void SavePng(const KBitmap& bitmap, KStream& stream) {
    if (bitmap.Width() < 1 || bitmap.Height() < 1 || (!bitmap.Pixels() && !bitmap.Indices()))
        FailPng("Empty image cannot be saved to PNG.");
    WriteStructs s;
    s.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, SilentError, SilentWarning);
    if (!s.png) FailPng("Could not initialize libpng.");
    s.info = png_create_info_struct(s.png);
    if (!s.info) FailPng("Could not initialize libpng info structure.");
    png_set_write_fn(s.png, &stream, WriteToStream, FlushStream);

    png_color palette[KBitmap::kPaletteSize] = {};
    png_byte alphas[KBitmap::kPaletteSize] = {};
    bool withAlphas = false;
    std::vector<png_bytep> rows(static_cast<size_t>(bitmap.Height()));
    // libpng reads rows through non-const pointers but never writes them.
    auto& source = const_cast<KBitmap&>(bitmap);
    if (bitmap.IsPalettized()) {
        for (int i = 0; i < KBitmap::kPaletteSize; ++i) {
            const KColor c = bitmap.Palette()[i];
            palette[i] = {c.Red(), c.Green(), c.Blue()};
            alphas[i] = c.Alpha();
            withAlphas |= c.Alpha() != 255;
        }
        for (int32_t y = 0; y < bitmap.Height(); ++y) rows[static_cast<size_t>(y)] = source.IndexRow(y);
    } else {
        for (int32_t y = 0; y < bitmap.Height(); ++y)
            rows[static_cast<size_t>(y)] = reinterpret_cast<png_bytep>(source.Row(y));
    }
    if (!WriteAll(s.png, s.info, bitmap, rows.data(), palette, alphas, withAlphas))
        FailPng("Error loading a PNG file.");
}
