#pragma once
// Test encoders for image files the framework only reads (or writes only in
// one form): PNG of any colour type, depth and interlacing through libpng,
// JPEG through libjpeg, and the KIMG container. For programs that link the
// drawing area, which brings these libraries.
#include <png.h>
#include <zlib.h>

#include <csetjmp>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include <jpeglib.h>

namespace imagetest {

struct PngSpec {
    uint32_t width = 1;
    uint32_t height = 1;
    int colourType = PNG_COLOR_TYPE_RGB_ALPHA;
    int bitDepth = 8;
    int interlace = PNG_INTERLACE_NONE;
    std::vector<uint8_t> rows;  // height rows of packed samples as the file stores them
    std::vector<png_color> palette;
    std::vector<uint8_t> alphas;  // tRNS of a palette image
};

inline void AppendBytes(png_structp png, png_bytep data, size_t length) {
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

// The PNG file of spec; empty when libpng refuses it.
inline std::vector<uint8_t> EncodePng(const PngSpec& spec) {
    std::vector<uint8_t> out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    std::vector<png_bytep> rows(spec.height);
    const size_t rowBytes = spec.rows.size() / spec.height;
    for (uint32_t y = 0; y < spec.height; ++y) rows[y] = const_cast<png_bytep>(spec.rows.data() + y * rowBytes);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return {};
    }
    png_set_write_fn(png, &out, AppendBytes, nullptr);
    png_set_IHDR(png, info, spec.width, spec.height, spec.bitDepth, spec.colourType, spec.interlace,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (!spec.palette.empty())
        png_set_PLTE(png, info, spec.palette.data(), static_cast<int>(spec.palette.size()));
    if (!spec.alphas.empty()) png_set_tRNS(png, info, spec.alphas.data(), static_cast<int>(spec.alphas.size()), nullptr);
    png_write_info(png, info);
    png_write_image(png, rows.data());
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return out;
}

// A baseline JPEG of width x height; components 1 (grey, samples) or 3
// (RGB, samples as red, green, blue), quality 95.
inline std::vector<uint8_t> EncodeJpeg(int width, int height, int components, const std::vector<uint8_t>& samples) {
    jpeg_compress_struct c;
    jpeg_error_mgr errors;
    c.err = jpeg_std_error(&errors);
    jpeg_create_compress(&c);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&c, &buffer, &size);
    c.image_width = static_cast<JDIMENSION>(width);
    c.image_height = static_cast<JDIMENSION>(height);
    c.input_components = components;
    c.in_color_space = components == 1 ? JCS_GRAYSCALE : JCS_RGB;
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, 95, TRUE);
    jpeg_start_compress(&c, TRUE);
    while (c.next_scanline < c.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(samples.data() + c.next_scanline * size_t(width) * size_t(components));
        jpeg_write_scanlines(&c, &row, 1);
    }
    jpeg_finish_compress(&c);
    std::vector<uint8_t> out(buffer, buffer + size);
    jpeg_destroy_compress(&c);
    std::free(buffer);
    return out;
}

// One zlib stream of the bytes.
inline std::vector<uint8_t> Deflate(const std::vector<uint8_t>& bytes) {
    uLongf size = compressBound(static_cast<uLong>(bytes.size()));
    std::vector<uint8_t> out(size);
    compress2(out.data(), &size, bytes.data(), static_cast<uLong>(bytes.size()), 9);
    out.resize(size);
    return out;
}

// A KIMG header; the reserved bytes 0xFF as the known images have them.
inline std::vector<uint8_t> KImgHeader(int32_t width, int32_t height, int32_t period, int32_t type,
                                       int32_t colourLength, int32_t alphaLength) {
    std::vector<uint8_t> h = {'K', 'I', 'M', 'G'};
    for (int32_t v : {width, height, period, type, colourLength, alphaLength})
        for (int i = 0; i < 4; ++i) h.push_back(uint8_t(uint32_t(v) >> (8 * i)));
    h.insert(h.end(), 8, 0xFF);
    return h;
}

// KIMG type 0 of blue, green, red, alpha pixel bytes.
inline std::vector<uint8_t> EncodeKImg0(int32_t width, int32_t height, const std::vector<uint8_t>& bgra) {
    const auto packed = Deflate(bgra);
    auto out = KImgHeader(width, height, 0, 0, int32_t(packed.size()), 0);
    out.insert(out.end(), packed.begin(), packed.end());
    return out;
}

// KIMG type 2: the JPEG of rgb (red, green, blue samples) and the alphas,
// stored predicted from the first period rows when period > 0.
inline std::vector<uint8_t> EncodeKImg2(int32_t width, int32_t height, int32_t period, const std::vector<uint8_t>& rgb,
                                        std::vector<uint8_t> alphas) {
    const int64_t n = int64_t{period} * width, total = int64_t{width} * height;
    if (period > 0 && n < total)
        for (int64_t i = total - 1; i >= n; --i) alphas[size_t(i)] = uint8_t(alphas[size_t(i)] - alphas[size_t(i % n)] + 128);
    const auto jpeg = EncodeJpeg(width, height, 3, rgb);
    const auto packed = Deflate(alphas);
    auto out = KImgHeader(width, height, period, 2, int32_t(jpeg.size()), int32_t(packed.size()));
    out.insert(out.end(), jpeg.begin(), jpeg.end());
    out.insert(out.end(), packed.begin(), packed.end());
    return out;
}

}  // namespace imagetest
