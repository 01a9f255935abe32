#include "gui/drawing/images/KImageFiles.h"

#include "core/errors/KException.h"
#include "core/text/comparison/KStringCompare.h"
#include "core/text/formatting/KStringFormatter.h"
#include "gui/drawing/bitmaps/KBitmap.h"
#include "gui/drawing/images/KJpegReader.h"
#include "gui/drawing/images/KKImgReader.h"
#include "gui/drawing/images/KPngCodec.h"
#include "gui/drawing/images/KTgaReader.h"
#include "io/files/streams/KFileStream.h"

namespace {

bool IsExtension(const KString& extension, const char* name) {
    return extension.Is8Bit() ? CompareTextNoCase(extension.Chars8(), name) == 0
                              : CompareTextNoCase(extension.Chars16(), name) == 0;
}

// One attempt: opens the file, reads it, closes it; false on a KException.
bool TryRead(KBitmap& bitmap, const KString& path, void (*reader)(KBitmap&, KStream&)) {
    try {
        KFileStream file(path, KFileStream::kRead);
        reader(bitmap, file);
        file.Close();
        return true;
    } catch (const KException&) { return false; }
}

}  // namespace

KString ImageFileExtension(const KString& path) {
    int32_t start = 0;
    for (int32_t i = path.Length() - 1; i >= 0; --i)
        if (path.At(i) == u'\\') {
            start = i + 1;
            break;
        }
    if (start == 0)
        for (int32_t i = path.Length() - 1; i >= 0; --i)
            if (path.At(i) == u'/') {
                start = i + 1;
                break;
            }
    for (int32_t i = path.Length() - 1; i >= start; --i)
        if (path.At(i) == u'.') return path.Mid(i + 1);
    return KString();
}

void LoadImageFile(KBitmap& bitmap, const KString& path) {
    const KString extension = ImageFileExtension(path);
    if (IsExtension(extension, "png") && TryRead(bitmap, path, LoadPng)) return;
    if (IsExtension(extension, "kimg") && TryRead(bitmap, path, LoadKImg)) return;
    if ((IsExtension(extension, "jpg") || IsExtension(extension, "jpeg")) && TryRead(bitmap, path, LoadJpeg)) return;
    if (TryRead(bitmap, path, LoadTga)) return;
    KStringFormatter f(KString::FromLatin1("Could not load image \"{0}\"."));
    f.AddString(path);
    throw KException(f);
}

void LoadPngFile(KBitmap& bitmap, const KString& path) {
    KFileStream file(path, KFileStream::kRead);
    LoadPng(bitmap, file);
    file.Close();
}

void SavePngFile(const KBitmap& bitmap, const KString& path) {
    KFileStream file(path, KFileStream::kCreateOrReplace);
    SavePng(bitmap, file);
    file.Close();
}
