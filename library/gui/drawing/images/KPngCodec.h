#pragma once
// PNG files through libpng: reading any PNG into a bitmap and writing a
// bitmap as PNG. Palette and grey images (colour types 3 and 0) become
// palettized bitmaps (grey: the opaque grey ramp as palette), all others
// 32-bit; 16-bit samples are scaled to 8 bits, low-bit samples unpacked,
// interlaced images de-interlaced, and grey with alpha becomes 32-bit.
//
// The file is outside input: every failure is a KException ("Error loading a
// PNG file." for anything libpng refuses, including a short read), the libpng
// structures are always freed, and the bitmap keeps what was filled in.
class KBitmap;
class KStream;

// Reads a PNG from the stream's position into the bitmap (released first).
void LoadPng(KBitmap& bitmap, KStream& stream);
// Writes the bitmap as PNG: compression level 9, 8-bit RGBA (colour type 6)
// or, for a palettized bitmap, all 256 palette entries (colour type 3) with a
// tRNS chunk of 256 alphas when any alpha is not 255.
void SavePng(const KBitmap& bitmap, KStream& stream);
