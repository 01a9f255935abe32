#!/usr/bin/env python3
"""Whether two 8-bit RGB or RGBA PNG files hold the same pixels (their bytes
may differ by encoder). Prints the size and the number of differing pixels;
exits 0 when equal, 1 when not."""
import struct
import sys
import zlib


def pixels(path):
    data = open(path, "rb").read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise SystemExit(f"{path}: not a PNG")
    pos, idat, width, height, channels = 8, b"", 0, 0, 0
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour = struct.unpack(">IIBB", body[:10])
            if depth != 8 or colour not in (2, 6):
                raise SystemExit(f"{path}: only 8-bit RGB or RGBA")
            channels = 3 if colour == 2 else 4
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, previous, at = [], bytearray(stride), 0
    for _ in range(height):
        kind, line = raw[at], bytearray(raw[at + 1:at + 1 + stride])
        at += 1 + stride
        for i in range(stride):
            a = line[i - channels] if i >= channels else 0
            b = previous[i]
            c = previous[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + a) & 255
            elif kind == 2:
                line[i] = (line[i] + b) & 255
            elif kind == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(bytes(line[k] for k in range(stride) if channels == 3 or k % 4 != 3))
        previous = line
    return width, height, rows


w1, h1, a = pixels(sys.argv[1])
w2, h2, b = pixels(sys.argv[2])
if (w1, h1) != (w2, h2):
    print(f"sizes differ: {w1}x{h1} and {w2}x{h2}")
    sys.exit(1)
differ = sum(1 for ra, rb in zip(a, b) for x in range(w1) if ra[x * 3:x * 3 + 3] != rb[x * 3:x * 3 + 3])
print(f"{w1}x{h1}: {differ} pixels differ")
sys.exit(0 if differ == 0 else 1)
