#pragma once
// TGA files, read by our own code. Colour-mapped images (24- or 32-bit map
// entries, one index byte per pixel) become palettized bitmaps; true-colour
// and grey images of 8, 16, 24 or 32 bits become 32-bit bitmaps (16-bit
// pixels take alpha 128 from their top bit, 0 without it). Raw and
// run-length data alike; rows arrive flipped unless the image says its
// origin is at the top. The format has no signature: any stream of at least
// 18 bytes whose header passes the checks is read.
//
// The file is outside input: every count and size is checked, run-length
// packets that run past the last pixel are cut off there, and every failure
// is a KException; the bitmap keeps what was filled in.
class KBitmap;
class KStream;

void LoadTga(KBitmap& bitmap, KStream& stream);
