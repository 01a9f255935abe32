#include "HostPicture.h"

#include <png.h>

#include <cstdio>
#include <memory>
#include <set>

namespace render {

bool WriteRgbPng(const std::string& path, int32_t width, int32_t height, const std::vector<uint8_t>& rgb,
                 std::string& error) {
    std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "wb"), &std::fclose);
    if (!file) {
        error = "could not write " + path;
        return false;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    if (png == nullptr || info == nullptr || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        error = "could not encode " + path;
        return false;
    }
    png_init_io(png, file.get());
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8, PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int32_t y = 0; y < height; ++y) png_write_row(png, &rgb[static_cast<std::size_t>(y) * width * 3]);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

bool MeasureRgb(const std::vector<uint8_t>& rgb, double& meanBrightness, int32_t& colours) {
    if (rgb.empty()) return false;
    double sum = 0.0;
    std::set<uint32_t> seen;
    for (std::size_t i = 0; i < rgb.size(); i += 3) {
        sum += (rgb[i] + rgb[i + 1] + rgb[i + 2]) / 3.0;
        if (seen.size() < 4096) seen.insert(rgb[i] << 16 | rgb[i + 1] << 8 | rgb[i + 2]);
    }
    meanBrightness = sum / (static_cast<double>(rgb.size()) / 3.0);
    colours = static_cast<int32_t>(seen.size());
    return true;
}

}  // namespace render
