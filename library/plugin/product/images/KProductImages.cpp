#include "plugin/product/images/KProductImages.h"

#include "core/locks/KCriticalSectionLock.h"
#include "core/locks/KLockGuard.h"
#include "core/text/strings/KString.h"
#include "gui/drawing/images/KImageLibrary.h"

#include <atomic>

namespace {

using T = KEmbeddedImageType;

std::atomic<bool> gRegistered{false};

// The library locks each of its own calls; this keeps two editors opening at
// once from adding the same name twice.
KCriticalSectionLock& RegistrationLock() {
    static KCriticalSectionLock lock;
    return lock;
}

}  // namespace

// Knob strips hold one frame per value step; buttons and switches their
// normal or off state on top of the pressed or on state.
// clang-format off
const KProductImageInfo kProductImages[kProductImageCount] = {
    {"a",            64,   128,   2,  T::ZlibColourAndAlpha},
    {"b",            64,   128,   2,  T::ZlibColourAndAlpha},
    {"bypass",       128,  128,   2,  T::ZlibColourAndAlpha},
    {"Bypass76",     55,   520,   2,  T::JpegColourZlibAlpha},
    {"BypassDB160",  62,   518,   2,  T::JpegColourZlibAlpha},
    {"BypassStress", 68,   520,   2,  T::JpegColourZlibAlpha},
    {"BypassVarimu", 79,   520,   2,  T::JpegColourZlibAlpha},
    {"copy",         128,  128,   2,  T::ZlibColourAndAlpha},
    {"gainin",       96,   128,   1,  T::ZlibColourAndAlpha},
    {"gainout",      96,   128,   1,  T::ZlibColourAndAlpha},
    {"gear",         64,   128,   2,  T::ZlibColourAndAlpha},
    {"knob",         128,  8094,  71, T::JpegColourZlibAlpha},
    {"knobsmall",    64,   4544,  71, T::JpegColourZlibAlpha},
    {"knobwet",      256,  14030, 61, T::JpegColourZlibAlpha},
    {"logo",         256,  256,   2,  T::JpegColourZlibAlpha},
    {"meter",        48,   472,   1,  T::JpegColourZlibAlpha},
    {"meter76",      48,   224,   1,  T::ZlibColourAndAlpha},
    {"meterdb160",   48,   224,   1,  T::ZlibColourAndAlpha},
    {"meterstress",  48,   224,   1,  T::ZlibColourAndAlpha},
    {"metervarimu",  48,   224,   1,  T::ZlibColourAndAlpha},
    {"order",        110,  192,   4,  T::ZlibColourAndAlpha},
    {"oversampling", 168,  184,   4,  T::ZlibColourAndAlpha},
    {"plugin",       1280, 1180,  1,  T::JpegOnly},
    {"presetnext",   64,   128,   2,  T::ZlibColourAndAlpha},
    {"presetprev",   64,   128,   2,  T::ZlibColourAndAlpha},
    {"redo",         64,   128,   2,  T::ZlibColourAndAlpha},
    {"undo",         64,   128,   2,  T::ZlibColourAndAlpha},
    {"xy",           19,   19,    1,  T::ZlibColourAndAlpha},
};
// clang-format on

void RegisterProductImages() {
    KImageLibrary& library = KImageLibrary::Global();
    KLockGuard guard(RegistrationLock());
    if (gRegistered.load(std::memory_order_acquire) && library.Find(KString::FromLatin1(kProductImages[0].name)))
        return;
    for (const KProductImageBlob& blob : kProductImageBlobs) {
        const KString name = KString::FromLatin1(blob.name);
        if (library.Find(name) == nullptr) library.AddEmbeddedImage(name, blob.data, blob.size);
    }
    gRegistered.store(true, std::memory_order_release);
}

void ResetProductImageRegistration() { gRegistered.store(false, std::memory_order_release); }

bool ProductImagesRegistered() { return gRegistered.load(std::memory_order_acquire); }
