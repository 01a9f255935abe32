#include "BundleLayout.h"

namespace render {

std::filesystem::path BundleBinary(const std::filesystem::path& bundle) {
    return bundle / "Contents" / "x86_64-linux" / (bundle.stem().string() + ".so");
}

}  // namespace render
