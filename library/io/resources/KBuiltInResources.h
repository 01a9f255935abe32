#pragma once
// Data carried in the program: the built-in style resources (a resource
// library image) and the nine 32 by 32 icons of the file lists (KIMG type 0).
// The bytes are generated at build time by tools/gen_builtin_resources.py
// from the readable sources in data/builtin/.
#include <cstdint>

extern const std::uint8_t kBuiltInResourceImage[];
extern const std::int32_t kBuiltInResourceImageSize;

struct KBuiltInIcon {
    const char* name;
    const std::uint8_t* data;
    std::int32_t size;
};

// Home folder, documents, downloads, desktop, other folder, audio file,
// image file, text file, other file, in this order.
inline constexpr int kBuiltInIconCount = 9;
extern const KBuiltInIcon kBuiltInIcons[kBuiltInIconCount];
