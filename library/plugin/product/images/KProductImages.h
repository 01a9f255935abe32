#pragma once
// The product's embedded editor images: their table (name, stored size,
// pixel size, image type) and their registration by name in the framework's
// image registry, done when the first editor opens.
//
// The image blobs come with the editor: until an entry has its blob, its
// record carries the table's facts and no data, and the image code treats
// it as not loaded.
//
// Registration is idempotent and safe from any thread: an atomic flag makes
// repeated calls cheap, and a registry that lost the records (the image
// library torn down while this library stays loaded) gets them again.
#include "io/module/KGlobals.h"

#include <cstdint>

// The image types of the embedded images.
enum class KEmbeddedImageType : uint8_t {
    ZlibColourAndAlpha = 0,
    JpegOnly = 1,
    JpegColourZlibAlpha = 2,
};

struct KProductImageInfo {
    const char* name;
    int32_t bytes;  // size of the stored image
    int32_t width;
    int32_t height;
    KEmbeddedImageType type;
};

inline constexpr int32_t kProductImageCount = 26;
// In registration order.
extern const KProductImageInfo kProductImages[kProductImageCount];

// A registered image: the table's facts and the blob (null while it is not
// part of the build).
class KEmbeddedImage final : public KGlobalObject {
public:
    KEmbeddedImage(const KProductImageInfo& info, const void* data) : info_(info), data_(data) {}
    const KProductImageInfo& Info() const { return info_; }
    const void* Data() const { return data_; }

private:
    KProductImageInfo info_;
    const void* data_;
};

// Registers every table entry not yet in the registry, in table order.
void RegisterProductImages();
// Called when the image library is torn down: the next editor registers again.
void ResetProductImageRegistration();
// Whether the images are marked registered.
bool ProductImagesRegistered();
