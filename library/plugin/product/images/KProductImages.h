#pragma once
// The product's embedded editor images: their table (name, pixel size, frame
// count, image type) and their registration by name in the framework's
// global image library, done when the first editor opens.
//
// The blobs are KIMG images drawn at build time from the readable sources in
// data/product/images/ (tools/gen_product_images.py); the library reads only
// their headers at registration and decodes the pixels on first use.
//
// Registration is idempotent and safe from any thread: an atomic flag makes
// repeated calls cheap, and a library that lost the entries (torn down while
// this library stays loaded) gets them again.
#include <cstdint>

// The image types of the embedded images.
enum class KEmbeddedImageType : uint8_t {
    ZlibColourAndAlpha = 0,
    JpegOnly = 1,
    JpegColourZlibAlpha = 2,
};

struct KProductImageInfo {
    const char* name;
    int32_t width;
    int32_t height;
    int32_t frames;  // a vertical strip of equal frames (knob steps, button states)
    KEmbeddedImageType type;
};

inline constexpr int32_t kProductImageCount = 28;
// In registration order.
extern const KProductImageInfo kProductImages[kProductImageCount];

// One generated KIMG blob; the table's entry of the same index and name.
struct KProductImageBlob {
    const char* name;
    const unsigned char* data;
    int32_t size;
};
extern const KProductImageBlob kProductImageBlobs[kProductImageCount];

// Registers every table entry not yet in the global image library, in table
// order.
void RegisterProductImages();
// Called when the image library is torn down: the next editor registers again.
void ResetProductImageRegistration();
// Whether the images are marked registered.
bool ProductImagesRegistered();
