#pragma once
// Image files by type: the loader that picks a reader by the file's
// extension, and the two PNG file operations.
#include "core/text/strings/KString.h"

class KBitmap;

// Loads an image file by its extension (compared without regard to case):
// "png" reads PNG, "kimg" KIMG, "jpg" and "jpeg" JPEG; any other extension,
// and every failed attempt, falls back to TGA, whose format has no signature.
// When no reader accepts the file: KException "Could not load image "{0}"."
// with the path.
void LoadImageFile(KBitmap& bitmap, const KString& path);
// Reads a PNG file.
void LoadPngFile(KBitmap& bitmap, const KString& path);
// Writes the bitmap as a PNG file, creating or replacing it.
void SavePngFile(const KBitmap& bitmap, const KString& path);
// The extension of a path's file name: the text after the last '.' of the
// part after the last backslash (or, without one, the last slash); empty when
// the name has no '.'.
KString ImageFileExtension(const KString& path);
