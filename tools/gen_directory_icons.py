#!/usr/bin/env python3
"""Draws the nine built-in icons of the file browsers (home, documents,
downloads, desktop and other folder; audio, image, text and other file) and
packs each as a KIMG image of type 0 (32 x 32 pixels, one zlib stream of
blue, green, red, alpha) into a C++ source.

The icons are shown at 16 style units, so they are 2x artwork: every edge
and stroke sits on even pixels, so that the 16-pixel picture at zoom 1 (each
2 x 2 block averaged) stays as crisp as the 32-pixel one at zoom 2. The
colours are the editor's: the accent blue for folders, the display grey for
pages. Plain Python (4 x 4 samples a pixel), so the output depends on
nothing but this file.

Usage:
  gen_directory_icons.py <output .cpp>
  gen_directory_icons.py --preview <folder>
      writes every icon as PNG at 32 and at 16 pixels, and a sheet of all
      nine on the file window's background, without packing.
"""
import os
import struct
import sys
import zlib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from gen_builtin_resources import blended, coverage, rounded, union, write_if_changed  # noqa: E402

SIZE = 32

# The editor's colours (data/product/images/look.json) and two shades of
# its accent for the folders' back and front.
FOLDER_BACK = (0x2A, 0x6C, 0xB8)
FOLDER_FRONT = (0x4D, 0xA3, 0xFF)
FOLDER_LIP = (0x8C, 0xC5, 0xFF)
EMBLEM = (0x12, 0x14, 0x18)
PAGE = (0xD3, 0xDC, 0xE4)
PAGE_EDGE = (0x9A, 0xAA, 0xB8)
FOLD = (0xB4, 0xC1, 0xCD)
INK = (0x5A, 0x64, 0x70)
ACCENT = (0x2A, 0x6C, 0xB8)
GREEN = (0x3C, 0xC9, 0x8A)
YELLOW = (0xF2, 0xC9, 0x4C)
WELL = (0x2E, 0x35, 0x3E)
BACKGROUND = (0x1B, 0x1F, 0x24)

ORDER = ('home', 'documents', 'downloads', 'desktop', 'folder', 'audio', 'image', 'text', 'file')


# ---- shapes: inside(x, y) tests in pixels

def box(x0, y0, x1, y1):
    return lambda x, y: x0 <= x < x1 and y0 <= y < y1


def polygon(points):
    def inside(x, y):
        hit = False
        n = len(points)
        for i in range(n):
            (ax, ay), (bx, by) = points[i], points[(i + 1) % n]
            if (ay > y) != (by > y) and x < ax + (y - ay) * (bx - ax) / (by - ay):
                hit = not hit
        return hit
    return inside


def minus(shape, cut):
    return lambda x, y: shape(x, y) and not cut(x, y)


def frame(x0, y0, x1, y1, w=2):
    return minus(box(x0, y0, x1, y1), box(x0 + w, y0 + w, x1 - w, y1 - w))


# ---- painting

def paint(layers):
    """(shape, colour) layers source-over on transparency: rows of (r, g, b, a)."""
    pixel = blended([(coverage(SIZE, SIZE, shape), colour) for shape, colour in layers])
    return [[tuple(int(round(v)) for v in pixel(x, y)) for x in range(SIZE)] for y in range(SIZE)]


def folder(emblem):
    layers = [
        (union(rounded(2, 4, 14, 10, 1.5), rounded(2, 6, 30, 28, 2)), FOLDER_BACK),
        (rounded(2, 12, 30, 28, 2), FOLDER_FRONT),
        (box(4, 12, 28, 14), FOLDER_LIP),
    ]
    return paint(layers + [(shape, EMBLEM) for shape in emblem])


def page(marks):
    layers = [
        (polygon([(6, 2), (20, 2), (26, 8), (26, 30), (6, 30)]), PAGE_EDGE),
        (polygon([(8, 4), (19, 4), (24, 9), (24, 28), (8, 28)]), PAGE),
        (polygon([(18, 2), (20, 2), (26, 8), (26, 10), (18, 10)]), PAGE_EDGE),
        (polygon([(20, 4), (24, 8), (20, 8)]), FOLD),
    ]
    return paint(layers + marks)


def icons():
    house = polygon([(16, 14), (24, 21), (22, 21), (22, 26), (10, 26), (10, 21), (8, 21)])
    sheet = minus(box(10, 14, 22, 26), union(box(12, 18, 20, 20), box(12, 22, 18, 24)))
    return {
        'home': folder([minus(house, box(14, 21, 18, 26))]),
        'documents': folder([sheet]),
        'downloads': folder([box(14, 14, 18, 18), polygon([(10, 17), (22, 17), (16, 23)]), box(10, 24, 22, 26)]),
        'desktop': folder([frame(10, 14, 22, 22), box(14, 22, 18, 24), box(12, 24, 20, 26)]),
        'folder': folder([]),
        'audio': page([(box(10, 14, 12, 22), ACCENT), (box(14, 10, 16, 26), ACCENT), (box(18, 12, 20, 24), ACCENT),
                       (box(22, 16, 24, 20), ACCENT)]),
        'image': page([(box(10, 12, 22, 24), WELL),
                       (polygon([(10, 24), (15, 17), (20, 24)]), GREEN),
                       (polygon([(16, 24), (19, 20), (22, 24)]), GREEN),
                       (lambda x, y: (x - 18.5) ** 2 + (y - 15.5) ** 2 <= 2.2 ** 2, YELLOW)]),
        'text': page([(box(10, 12, 22, 14), INK), (box(10, 16, 22, 18), INK), (box(10, 20, 22, 22), INK),
                      (box(10, 24, 18, 26), INK)]),
        'file': page([]),
    }


# ---- packing

def kimg(rows):
    pixels = bytes(v for row in rows for (r, g, b, a) in row for v in (b, g, r, a))
    packed = zlib.compress(pixels, 9)
    return b'KIMG' + struct.pack('<6i', SIZE, SIZE, 0, 0, len(packed), 0) + b'\xff' * 8 + packed


def c_bytes(data):
    out, line = [], ''
    for b in data:
        token = chr(b) if 32 <= b < 127 and b not in (34, 92, 63) else '\\%03o' % b
        line += token
        if len(line) >= 100:
            out.append('"%s"' % line)
            line = ''
    if line:
        out.append('"%s"' % line)
    return '\n    '.join(out)


def write_cpp(path):
    drawn = icons()
    parts = ['// Generated by tools/gen_directory_icons.py: do not edit.\n'
             '#include "gui/drawing/images/KDirectoryIconData.h"\n\n'
             'namespace {\n']
    for name in ORDER:
        data = kimg(drawn[name])
        parts.append('const unsigned char k_%s[] =\n    %s;\n' % (name, c_bytes(data)))
    parts.append('}  // namespace\n\nconst KStoredImage& DirectoryIconImage(KDirectoryIconRole role) {\n'
                 '    static const KStoredImage images[] = {\n')
    for name in ORDER:
        parts.append('        {k_%s, static_cast<int32_t>(sizeof(k_%s) - 1)},\n' % (name, name))
    parts.append('    };\n    return images[static_cast<int>(role)];\n}\n')
    write_if_changed(path, ''.join(parts))


def write_png(path, rows):
    height, width = len(rows), len(rows[0])
    raw = b''.join(b'\0' + bytes(v for px in row for v in px) for row in rows)

    def chunk(kind, data):
        return struct.pack('>I', len(data)) + kind + data + struct.pack('>I', zlib.crc32(kind + data) & 0xFFFFFFFF)
    open(path, 'wb').write(b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', width, height, 8, 6, 0, 0, 0))
                           + chunk(b'IDAT', zlib.compress(raw, 9)) + chunk(b'IEND', b''))


def halved(rows):
    """The 2 x 2 alpha-weighted average, as the drawer shows a 32-pixel icon at zoom 1."""
    out = []
    for y in range(0, len(rows), 2):
        row = []
        for x in range(0, len(rows[0]), 2):
            block = [rows[y][x], rows[y][x + 1], rows[y + 1][x], rows[y + 1][x + 1]]
            a = sum(p[3] for p in block)
            if a == 0:
                row.append((0, 0, 0, 0))
                continue
            row.append(tuple(int(round(sum(p[i] * p[3] for p in block) / a)) for i in range(3)) + (int(round(a / 4)),))
        out.append(row)
    return out


def preview(folder):
    os.makedirs(folder, exist_ok=True)
    drawn = icons()
    sheet = [[BACKGROUND + (255,) for _ in range(9 * 40 + 8)] for _ in range(60)]
    for i, name in enumerate(ORDER):
        write_png(os.path.join(folder, name + '.png'), drawn[name])
        small = halved(drawn[name])
        write_png(os.path.join(folder, name + '_16.png'), small)
        for picture, top, left in ((drawn[name], 4, 8 + 40 * i), (small, 42, 16 + 40 * i)):
            for y, row in enumerate(picture):
                for x, (r, g, b, a) in enumerate(row):
                    base = sheet[top + y][left + x]
                    k = a / 255
                    sheet[top + y][left + x] = tuple(int(round(c * k + bc * (1 - k))) for c, bc in
                                                     zip((r, g, b), base[:3])) + (255,)
    write_png(os.path.join(folder, 'sheet.png'), sheet)


def main():
    if len(sys.argv) == 3 and sys.argv[1] == '--preview':
        preview(sys.argv[2])
    elif len(sys.argv) == 2:
        write_cpp(sys.argv[1])
    else:
        raise SystemExit(__doc__)


if __name__ == '__main__':
    main()
