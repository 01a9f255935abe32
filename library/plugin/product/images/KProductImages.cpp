#include "plugin/product/images/KProductImages.h"

#include "core/locks/KLockGuard.h"

#include <atomic>
#include <memory>

namespace {

using T = KEmbeddedImageType;

std::atomic<bool> gRegistered{false};

}  // namespace

// clang-format off
const KProductImageInfo kProductImages[kProductImageCount] = {
    {"a",            6079,   64,   128,   T::ZlibColourAndAlpha},
    {"b",            5880,   64,   128,   T::ZlibColourAndAlpha},
    {"bypass",       18402,  128,  128,   T::ZlibColourAndAlpha},
    {"Bypass76",     3058,   55,   520,   T::JpegColourZlibAlpha},
    {"BypassDB160",  3477,   62,   518,   T::JpegColourZlibAlpha},
    {"BypassStress", 3640,   68,   520,   T::JpegColourZlibAlpha},
    {"BypassVarimu", 3774,   79,   520,   T::JpegColourZlibAlpha},
    {"copy",         15834,  128,  128,   T::ZlibColourAndAlpha},
    {"gainin",       10716,  96,   128,   T::ZlibColourAndAlpha},
    {"gainout",      10607,  96,   128,   T::ZlibColourAndAlpha},
    {"knob",         285849, 128,  8094,  T::JpegColourZlibAlpha},
    {"knobsmall",    94645,  64,   4544,  T::JpegColourZlibAlpha},
    {"knobwet",      868392, 256,  14030, T::JpegColourZlibAlpha},
    {"logo",         10114,  256,  256,   T::JpegColourZlibAlpha},
    {"meter",        5112,   48,   472,   T::JpegColourZlibAlpha},
    {"meter76",      367,    48,   224,   T::ZlibColourAndAlpha},
    {"meterdb160",   367,    48,   224,   T::ZlibColourAndAlpha},
    {"meterstress",  367,    48,   224,   T::ZlibColourAndAlpha},
    {"metervarimu",  367,    48,   224,   T::ZlibColourAndAlpha},
    {"order",        3540,   110,  192,   T::ZlibColourAndAlpha},
    {"plugin",       213527, 1280, 1180,  T::JpegOnly},
    {"presetnext",   6271,   64,   128,   T::ZlibColourAndAlpha},
    {"presetprev",   5951,   64,   128,   T::ZlibColourAndAlpha},
    {"redo",         6557,   64,   128,   T::ZlibColourAndAlpha},
    {"undo",         6494,   64,   128,   T::ZlibColourAndAlpha},
    {"xy",           218,    19,   19,    T::ZlibColourAndAlpha},
};
// clang-format on

void RegisterProductImages() {
    KGlobals& globals = KGlobals::Get();
    KHashMap<KGlobalObject>& registry = globals.ImageRegistry();
    KLockGuard guard(globals.RegistryLock());
    if (gRegistered.load(std::memory_order_acquire) && registry.Get(KString::FromLatin1(kProductImages[0].name)))
        return;
    for (const KProductImageInfo& info : kProductImages) {
        const KString name = KString::FromLatin1(info.name);
        if (registry.Get(name) == nullptr)
            registry.Set(name, std::make_unique<KEmbeddedImage>(info, nullptr).release());  // the registry owns it
    }
    gRegistered.store(true, std::memory_order_release);
}

void ResetProductImageRegistration() { gRegistered.store(false, std::memory_order_release); }

bool ProductImagesRegistered() { return gRegistered.load(std::memory_order_acquire); }
