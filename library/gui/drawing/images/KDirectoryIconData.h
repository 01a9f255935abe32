#pragma once
// The built-in icons of the file browsers: nine 32 x 32 KIMG images (type 0:
// zlib-packed blue, green, red, alpha), drawn at build time by
// tools/gen_directory_icons.py.
#include <cstdint>

struct KStoredImage {
    const unsigned char* data;
    int32_t size;
};

enum class KDirectoryIconRole { Home, Documents, Downloads, Desktop, Folder, Audio, Image, Text, File };

const KStoredImage& DirectoryIconImage(KDirectoryIconRole role);
