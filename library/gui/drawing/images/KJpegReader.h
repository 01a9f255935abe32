#pragma once
// JPEG files through libjpeg-turbo, decode only. Every image becomes an
// opaque 32-bit bitmap: colour and grey images are decoded straight into
// blue, green, red, alpha rows; a colour space the library cannot turn into
// those (CMYK) is refused. The reader pulls its input in pieces of up to 4096
// bytes and stops after the image's end marker, so the stream is left where
// the last piece ended. A stream that ends early gives the rows decoded so
// far (libjpeg's end-of-file warning); one that gives no byte at all fails.
//
// The file is outside input: any libjpeg error becomes the KException "Error
// loading JPEG file - " with libjpeg's message; the decompressor is always
// destroyed first.
class KBitmap;
class KStream;

void LoadJpeg(KBitmap& bitmap, KStream& stream);
