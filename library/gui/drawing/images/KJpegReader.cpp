#include "gui/drawing/images/KJpegReader.h"

#include "core/errors/KException.h"
#include "core/text/formatting/KStringFormatter.h"
#include "gui/drawing/bitmaps/KBitmap.h"
#include "gui/drawing/images/KImageLimits.h"
#include "io/streams/KStream.h"

#include <csetjmp>
#include <cstddef>
#include <cstdio>
// jpeglib.h needs size_t and FILE declared first.
#include <jerror.h>
#include <jpeglib.h>

// libjpeg reports errors through an exit routine that must not return; ours
// long-jumps back to the frame that called setjmp. No C++ object with a
// destructor lives in a frame that the jump crosses: the callbacks below
// catch everything, and the jumping frames hold only trivial state.

namespace {

constexpr size_t kInputPiece = 4096;

struct ErrorManager {
    jpeg_error_mgr base;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

void ExitWithError(j_common_ptr cinfo) {
    auto* errors = reinterpret_cast<ErrorManager*>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, errors->message);
    std::longjmp(errors->jump, 1);
}

void Quiet(j_common_ptr) {}

struct StreamSource {
    jpeg_source_mgr base;
    KStream* stream;
    JOCTET* buffer;
    bool started;  // some byte has arrived
};

void InitSource(j_decompress_ptr cinfo) { reinterpret_cast<StreamSource*>(cinfo->src)->started = false; }

boolean FillInput(j_decompress_ptr cinfo) {
    auto* source = reinterpret_cast<StreamSource*>(cinfo->src);
    int64_t got = 0;
    try {
        got = source->stream->Read(source->buffer, static_cast<int64_t>(kInputPiece));
    } catch (...) {
        got = 0;  // a failing stream ends the input like its end does
    }
    if (got <= 0) {
        if (!source->started) ERREXIT(cinfo, JERR_INPUT_EMPTY);
        WARNMS(cinfo, JWRN_JPEG_EOF);
        source->buffer[0] = 0xFF;
        source->buffer[1] = JPEG_EOI;
        got = 2;
    }
    source->base.next_input_byte = source->buffer;
    source->base.bytes_in_buffer = static_cast<size_t>(got);
    source->started = true;
    return TRUE;
}

void SkipInput(j_decompress_ptr cinfo, long count) {
    if (count <= 0) return;
    jpeg_source_mgr* source = cinfo->src;
    while (count > static_cast<long>(source->bytes_in_buffer)) {
        count -= static_cast<long>(source->bytes_in_buffer);
        (*source->fill_input_buffer)(cinfo);
    }
    source->next_input_byte += count;
    source->bytes_in_buffer -= static_cast<size_t>(count);
}

void TermSource(j_decompress_ptr) {}

struct Decompressor {
    jpeg_decompress_struct cinfo;
    ErrorManager errors;
    bool created = false;
    ~Decompressor() {
        if (created) jpeg_destroy_decompress(&cinfo);
    }
};

// Header and start; false on a libjpeg error (message in errors).
bool Start(Decompressor& d, KStream& stream) {
    if (setjmp(d.errors.jump)) return false;
    jpeg_create_decompress(&d.cinfo);
    d.created = true;
    auto* source = static_cast<StreamSource*>(
        (*d.cinfo.mem->alloc_small)(reinterpret_cast<j_common_ptr>(&d.cinfo), JPOOL_PERMANENT, sizeof(StreamSource)));
    source->buffer = static_cast<JOCTET*>(
        (*d.cinfo.mem->alloc_small)(reinterpret_cast<j_common_ptr>(&d.cinfo), JPOOL_PERMANENT, kInputPiece));
    source->stream = &stream;
    source->started = false;
    source->base.init_source = InitSource;
    source->base.fill_input_buffer = FillInput;
    source->base.skip_input_data = SkipInput;
    source->base.resync_to_restart = jpeg_resync_to_restart;
    source->base.term_source = TermSource;
    source->base.bytes_in_buffer = 0;
    source->base.next_input_byte = nullptr;
    d.cinfo.src = &source->base;
    jpeg_read_header(&d.cinfo, TRUE);
    // Grey, YCbCr and RGB decode straight to blue, green, red, alpha 255;
    // libjpeg refuses the conversion for other colour spaces.
    d.cinfo.out_color_space = JCS_EXT_BGRA;
    jpeg_calc_output_dimensions(&d.cinfo);
    return true;
}

bool Decode(Decompressor& d, KBitmap& bitmap) {
    if (setjmp(d.errors.jump)) return false;
    jpeg_start_decompress(&d.cinfo);
    if (d.cinfo.output_components != 4) ERREXIT(&d.cinfo, JERR_CONVERSION_NOTIMPL);
    while (d.cinfo.output_scanline < d.cinfo.output_height) {
        const JDIMENSION y = d.cinfo.output_scanline;
        JSAMPROW row = reinterpret_cast<JSAMPROW>(bitmap.Row(static_cast<int32_t>(y)));
        if (jpeg_read_scanlines(&d.cinfo, &row, 1) != 1) break;
    }
    jpeg_finish_decompress(&d.cinfo);
    return true;
}

[[noreturn]] void FailJpeg(const char* message) {
    KStringFormatter f(KString::FromLatin1("Error loading JPEG file - {0}"));
    f.AddString(KString::FromLatin1(message));
    throw KException(f);
}

}  // namespace

void LoadJpeg(KBitmap& bitmap, KStream& stream) {
    Decompressor d;
    d.cinfo.err = jpeg_std_error(&d.errors.base);
    d.errors.base.error_exit = ExitWithError;
    d.errors.base.output_message = Quiet;
    d.errors.message[0] = 0;
    if (!Start(d, stream)) FailJpeg(d.errors.message);
    const int64_t pixels = int64_t{d.cinfo.output_width} * d.cinfo.output_height;
    if (d.cinfo.output_width == 0 || d.cinfo.output_height == 0 || pixels > kMaxDecodedPixels)
        FailJpeg("Image too large");
    bitmap.Resize({static_cast<int32_t>(d.cinfo.output_width), static_cast<int32_t>(d.cinfo.output_height)});
    if (!Decode(d, bitmap)) FailJpeg(d.errors.message);
}
