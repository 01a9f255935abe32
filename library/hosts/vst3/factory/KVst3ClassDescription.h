#pragma once
// What a bundle registers with its VST 3 factory: the factory's vendor
// record, the one audio class it offers, and how an instance of the plug-in
// is made. The product's bundle and the test bundles each give one.
#include "platform/vst3/Vst3Base.h"

#include <cstdint>

// The class identifier of a vendor and a product code: the vendor's four
// characters as a 32-bit little-endian number (so in reverse order), "paor",
// then the product's four characters twice in order.
constexpr vst3::Uid MakeVst3ClassId(const char (&vendor)[5], const char (&product)[5]) {
    vst3::Uid id{};
    for (int i = 0; i < 4; ++i) {
        id.bytes[i] = vendor[3 - i];
        id.bytes[4 + i] = "paor"[i];
        id.bytes[8 + i] = product[i];
        id.bytes[12 + i] = product[i];
    }
    return id;
}

struct KVst3ClassDescription {
    // Factory record.
    const char* vendor;
    const char* url;
    const char* email;
    // The audio class.
    vst3::Uid classId;
    const char* name;
    const char* subCategories;
    const char* version;
    // The creation record's product name (it also names the framework
    // module) and category; the bundle's CreateProductPlugin builds the plug-in.
    const char* productName;
    const char* productCategory;
};

// The factory's fixed texts.
inline constexpr const char* kVst3SdkVersion = "VST 3.6.5";
inline constexpr const char* kVst3AudioModuleClass = "Audio Module Class";
