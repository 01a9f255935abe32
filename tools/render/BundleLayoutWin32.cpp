#include "BundleLayout.h"

namespace render {

// The library keeps the bundle's name: X.vst3/Contents/x86_64-win/X.vst3.
std::filesystem::path BundleBinary(const std::filesystem::path& bundle) {
    return bundle / "Contents" / "x86_64-win" / bundle.filename();
}

}  // namespace render
