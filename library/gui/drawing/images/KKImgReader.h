#pragma once
// KIMG, the framework's own image container: a 36-byte header (all integers
// little-endian) and compressed pixels.
//   0 "KIMG"  4 i32 width  8 i32 height (each 0..262144)  12 i32 prediction
//   period  16 i32 type  20 i32 colour length  24 i32 alpha length  28 eight
//   reserved bytes
// Types: 0 one zlib stream of width x height x 4 bytes (blue, green, red,
// alpha); 1 a JPEG to the end (opaque); 2 a JPEG of colour-length bytes, then
// a zlib stream of alpha-length bytes of width x height alpha bytes, stored
// as differences from the first period rows when the period is positive.
//
// Read only; the files are outside input: every length is checked, an image
// above the readers' pixel bound or a type-2 JPEG of another size than the
// header's is refused, and every failure is a KException.
#include "gui/drawing/geometry/KRect.h"

#include <cstdint>

class KBitmap;
class KStream;

inline constexpr int32_t kKImgHeaderSize = 36;
inline constexpr int32_t kKImgMaxSide = 262144;

// Reads and checks the header only; the image's size.
KSize ReadKImgSize(KStream& stream);
// Reads one KIMG image from the stream's position into a 32-bit bitmap.
void LoadKImg(KBitmap& bitmap, KStream& stream);
// The bitmap holds its colour pixels: reads width x height alpha bytes and
// rebuilds rows period and below from the first period rows, (stored +
// reference + 128) mod 256. Palettized bitmaps are made 32-bit first.
void ReadAlphaWithRowPrediction(KBitmap& bitmap, int32_t period, KStream& stream);
// Removes a prediction applied to all four bytes of every pixel: each pixel
// from row period on becomes stored + the rebuilt pixel period rows above +
// 128, byte by byte. Palettized bitmaps are made 32-bit first.
void UndoRowPrediction(KBitmap& bitmap, int32_t period);
