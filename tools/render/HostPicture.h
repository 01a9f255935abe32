#pragma once
// The host window's pictures, whatever the window system: rows of RGB bytes
// written as an 8-bit PNG, and the measures that tell a drawn editor from an
// empty window.
#include <cstdint>
#include <string>
#include <vector>

namespace render {

bool WriteRgbPng(const std::string& path, int32_t width, int32_t height, const std::vector<uint8_t>& rgb,
                 std::string& error);
// Mean brightness (0..255) and the number of distinct colours (counted up to
// 4096); false for no pixels.
bool MeasureRgb(const std::vector<uint8_t>& rgb, double& meanBrightness, int32_t& colours);

}  // namespace render
