#pragma once
// Where a VST 3 bundle keeps its library for this system.
#include <filesystem>

namespace render {

std::filesystem::path BundleBinary(const std::filesystem::path& bundle);

}  // namespace render
