#!/usr/bin/env python3
"""Generates the program's built-in data from data/builtin/:

  kBuiltInResourceImage  the built-in style resources, a resource library:
      reserved 0, index length 70, data length 31489; the 70-byte plain KBX
      index names one resource "kstyle" at offset 0 of size 31489, which is
      itself a resource library (index length 3157 of compressed KBX, data
      length 28320): its index tree is the style definition document
      (style.xml with the list of its resources), its data the pictures the
      document names (drawn here, zlib-packed TGA images and alpha masks)
      and "style", a short description of the style as compressed KBX.
  kBuiltInIcons  nine 32 by 32 KIMG images (type 0) from icons.txt.

Usage: gen_builtin_resources.py <data/builtin folder> <output .cpp>
"""
import struct
import sys
import xml.etree.ElementTree as ET
import zlib
import random

OUTER_INDEX_LENGTH = 70
OUTER_DATA_LENGTH = 31489
INNER_INDEX_LENGTH = 3157
INNER_DATA_LENGTH = 28320


# ---- KBX

def kbx_int(value):
    for tag, fmt, lo, hi in ((b'1', '<b', -128, 127), (b'2', '<h', -32768, 32767),
                             (b'4', '<i', -2**31, 2**31 - 1)):
        if lo <= value <= hi:
            return tag + struct.pack(fmt, value)
    return b'8' + struct.pack('<q', value)


def kbx_value(value):
    if isinstance(value, int):
        return kbx_int(value)
    if isinstance(value, bytes):
        return b'b' + struct.pack('<i', len(value)) + value
    if all(ord(c) < 256 for c in value):
        return b's' + value.encode('latin-1') + b'\0'
    data = value.encode('utf-8')
    return b'u' + struct.pack('<i', len(data)) + data


def kbx_node(node, depth):
    name, attributes, text, children = node
    out = b'X' + name.encode('latin-1') + b'\0'
    for key, value in attributes:
        out += b'A' + key.encode('latin-1') + b'\0' + kbx_value(value)
    if text:
        out += b'V' + kbx_value(text)
    for child in children:
        out += kbx_node(child, depth + 1)
    return out + (b'/' if depth >= 1 else b'~')


def kbx(node):
    return b'\0KBX' + kbx_node(node, 0)


def deflate(data):
    # The framework's compressor: zlib level 9, window 15, memory level 8.
    c = zlib.compressobj(9, zlib.DEFLATED, 15, 8)
    return c.compress(data) + c.flush()


def from_xml(element):
    text = (element.text or '').strip()
    return (element.tag, list(element.attrib.items()), text, [from_xml(c) for c in element])


def library(index_bytes, data):
    return struct.pack('<iii', 0, len(index_bytes), len(data)) + index_bytes + data


# ---- icons

def read_icons(path):
    palette, shapes, marks, icons = {}, {}, {}, []
    lines = [l.rstrip('\n') for l in open(path, encoding='utf-8')]
    i = 0
    while i < len(lines):
        line = lines[i].strip()
        i += 1
        if not line or line.startswith('#'):
            continue
        words = line.split()
        if words[0] == 'palette':
            v = int(words[2], 16)
            palette[words[1]] = ((v >> 24) & 255, (v >> 16) & 255, (v >> 8) & 255, v & 255)
        elif words[0] in ('shape', 'mark'):
            size = 16 if words[0] == 'shape' else 8
            rows = [lines[i + k].strip() for k in range(size)]
            i += size
            if any(len(r) != size for r in rows):
                raise SystemExit('%s %s: rows must be %d characters' % (words[0], words[1], size))
            (shapes if words[0] == 'shape' else marks)[words[1]] = rows
        elif words[0] == 'icon':
            icons.append((words[1], words[2], words[3]))
    images = []
    for name, shape, mark in icons:
        grid = [list(r) for r in shapes[shape]]
        for y, row in enumerate(marks[mark]):
            for x, ch in enumerate(row):
                if ch != '.':
                    grid[6 + y][6 + x] = ch
        pixels = bytearray()
        for y in range(32):
            for x in range(32):
                r, g, b, a = palette[grid[y // 2][x // 2]]
                pixels += bytes((b, g, r, a))
        packed = deflate(bytes(pixels))
        header = b'KIMG' + struct.pack('<iiiiii', 32, 32, 0, 0, len(packed), 0) + b'\xff' * 8
        images.append((name, header + packed))
    return images


# ---- the built-in style's pictures

ACCENT = (0x4A, 0x9E, 0xFF)


def coverage(width, height, inside, samples=4):
    """Per-pixel coverage of a shape (supersampled); inside(x, y) in pixels."""
    out = []
    for y in range(height):
        row = []
        for x in range(width):
            hits = 0
            for sy in range(samples):
                for sx in range(samples):
                    if inside(x + (sx + 0.5) / samples, y + (sy + 0.5) / samples):
                        hits += 1
            row.append(hits / (samples * samples))
        out.append(row)
    return out


def tga(width, height, pixel):
    """Uncompressed 32-bit TGA, top-left origin; pixel(x, y) gives (r, g, b, a)."""
    header = struct.pack('<BBBHHBHHHHBB', 0, 0, 2, 0, 0, 0, 0, 0, width, height, 32, 0x28)
    body = bytearray()
    for y in range(height):
        for x in range(width):
            r, g, b, a = pixel(x, y)
            body += bytes((int(b), int(g), int(r), int(a)))
    return header + bytes(body)


def mask(width, height, cover):
    data = bytes(int(round(255 * cover[y][x])) for y in range(height) for x in range(width))
    return b'MASK' + struct.pack('<iiii', width, height, 0, 0) + data


def layers(width, height, shapes):
    """Paints (coverage, colour) layers over transparency, source-over."""
    return tga(width, height, blended(shapes))


def blended(shapes):
    """pixel(x, y) of (coverage, colour) layers painted source-over on
    transparency: (r, g, b, a), unrounded, alpha 0..255."""
    def pixel(x, y):
        r = g = b = a = 0.0
        for cover, colour in shapes:
            k = cover[y][x] * (colour[3] / 255.0 if len(colour) > 3 else 1.0)
            if k <= 0:
                continue
            na = k + a * (1 - k)
            r = (colour[0] * k + r * a * (1 - k)) / na
            g = (colour[1] * k + g * a * (1 - k)) / na
            b = (colour[2] * k + b * a * (1 - k)) / na
            a = na
        return r, g, b, a * 255
    return pixel


def disc(cx, cy, radius):
    return lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= radius * radius


def ring(cx, cy, outer, inner):
    return lambda x, y: inner * inner < (x - cx) ** 2 + (y - cy) ** 2 <= outer * outer


def rounded(left, top, right, bottom, radius):
    def inside(x, y):
        if not (left <= x <= right and top <= y <= bottom):
            return False
        cx = min(max(x, left + radius), right - radius)
        cy = min(max(y, top + radius), bottom - radius)
        return (x - cx) ** 2 + (y - cy) ** 2 <= radius * radius
    return inside


def segment(x1, y1, x2, y2, width):
    def inside(x, y):
        dx, dy = x2 - x1, y2 - y1
        t = max(0.0, min(1.0, ((x - x1) * dx + (y - y1) * dy) / (dx * dx + dy * dy)))
        px, py = x1 + t * dx, y1 + t * dy
        return (x - px) ** 2 + (y - py) ** 2 <= (width / 2) ** 2
    return inside


def union(*shapes):
    return lambda x, y: any(s(x, y) for s in shapes)


def knob_picture(size):
    """A matte knob: shadow ring, body, a lighter rim and an accent pointer
    toward the lower left, where the sweep starts (the painter turns the
    whole picture by the value)."""
    c = size / 2
    body = coverage(size, size, disc(c, c, c - 2))
    rim = coverage(size, size, ring(c, c, c - 2, c - 3.2))
    cap = coverage(size, size, disc(c, c - 0.8, c - 7))
    shade = coverage(size, size, ring(c, c, c - 0.5, c - 2))
    d = 0.7071067811865476
    near, far = 0.16 * size, c - 5.0
    pointer = coverage(size, size, segment(c - near * d, c + near * d, c - far * d, c + far * d, max(2.4, size / 16)))
    return layers(size, size, [(shade, (0, 0, 0, 110)), (body, (0x2C, 0x32, 0x39)), (rim, (0x58, 0x61, 0x6C)),
                               (cap, (0x34, 0x3B, 0x44)), (pointer, ACCENT)])


def style_pictures():
    pictures = {}
    pictures['knob'] = knob_picture(48)
    pictures['rotator'] = knob_picture(64)
    box = coverage(14, 14, rounded(0.5, 0.5, 13.5, 13.5, 3))
    inner = coverage(14, 14, rounded(1.5, 1.5, 12.5, 12.5, 2))
    tick = coverage(14, 14, union(segment(3.6, 7.2, 6, 9.8, 2.2), segment(6, 9.8, 10.6, 4.2, 2.2)))
    dash = coverage(14, 14, segment(4, 7, 10, 7, 2.2))
    pictures['checkoff'] = layers(14, 14, [(box, (0x50, 0x58, 0x63)), (inner, (0x17, 0x1A, 0x1E))])
    pictures['checkoffhl'] = layers(14, 14, [(box, (0x6A, 0x74, 0x80)), (inner, (0x17, 0x1A, 0x1E))])
    pictures['checkon'] = layers(14, 14, [(box, ACCENT), (tick, (255, 255, 255))])
    pictures['checkgrayed'] = layers(14, 14, [(box, ACCENT), (inner, (0x2C, 0x32, 0x39)), (dash, ACCENT)])
    round_box = coverage(14, 14, disc(7, 7, 6.5))
    round_inner = coverage(14, 14, disc(7, 7, 5.4))
    dot = coverage(14, 14, disc(7, 7, 2.8))
    pictures['radiooff'] = layers(14, 14, [(round_box, (0x50, 0x58, 0x63)), (round_inner, (0x17, 0x1A, 0x1E))])
    pictures['radioon'] = layers(14, 14, [(round_box, ACCENT), (round_inner, (0x17, 0x1A, 0x1E)), (dot, ACCENT)])
    thumb = coverage(14, 14, disc(7, 7, 6.5))
    thumb_edge = coverage(14, 14, ring(7, 7, 6.5, 5.2))
    pictures['thumb'] = layers(14, 14, [(thumb, (0xE6, 0xE9, 0xEE)), (thumb_edge, (0x4A, 0x9E, 0xFF))])
    pictures['markon'] = mask(9, 9, coverage(9, 9, union(segment(1.5, 4.6, 3.7, 6.9, 1.8),
                                                         segment(3.7, 6.9, 7.6, 2.0, 1.8))))
    pictures['markoff'] = mask(9, 9, coverage(9, 9, lambda x, y: False))
    pictures['markgrayed'] = mask(9, 9, coverage(9, 9, segment(2, 4.5, 7, 4.5, 1.8)))
    return pictures


# ---- the style library

def style_index(document, entries, filler):
    """The style definition document with its resource list (and, to keep
    the index at its fixed stored size, a reserved filler element)."""
    name, attributes, text, children = document
    # The pictures are zlib streams read through the inflater; "style" is
    # compressed KBX that the tree reader unpacks itself.
    listed = [('resource', [('id', id_), ('offset', offset), ('size', size)] +
               ([] if id_ == 'style' else [('compressed', 1)]), '', [])
              for id_, offset, size in entries]
    children = children + [('resources', [], '', listed)]
    if filler:
        children.append(('reserved', [('data', filler)], '', []))
    return deflate(kbx((name, attributes, text, children)))


def style_library(style_xml):
    document = from_xml(ET.parse(style_xml).getroot())
    blobs = [('style', deflate(kbx(('Style', [('Name', 'Default'), ('Version', 2)], '', []))))]
    blobs += [(id_, deflate(data)) for id_, data in sorted(style_pictures().items())]
    entries, data = [], b''
    for id_, blob in blobs:
        entries.append((id_, len(data), len(blob)))
        data += blob
    if len(data) > INNER_DATA_LENGTH:
        raise SystemExit('style pictures too large: %d bytes' % len(data))
    rng = random.Random(20261215)
    noise = bytes(rng.randrange(256) for _ in range(INNER_INDEX_LENGTH))
    index = None
    for n in range(0, INNER_INDEX_LENGTH):
        candidate = style_index(document, entries, noise[:n])
        if len(candidate) == INNER_INDEX_LENGTH:
            index = candidate
            break
        if len(candidate) > INNER_INDEX_LENGTH:
            break
    if index is None:
        raise SystemExit('could not size the style index')
    return library(index, data + bytes(INNER_DATA_LENGTH - len(data)))


def outer_index():
    entry = ('resource', [('id', 'kstyle'), ('offset', 0), ('size', OUTER_DATA_LENGTH)], '', [])
    return kbx(('resources', [], '', [('resources', [], '', [entry])]))


def c_array(name, data):
    lines = []
    for i in range(0, len(data), 20):
        lines.append('    ' + ', '.join('0x%02X' % b for b in data[i:i + 20]) + ',')
    return 'const std::uint8_t %s[] = {\n%s\n};\n' % (name, '\n'.join(lines))


def main():
    folder, output = sys.argv[1], sys.argv[2]
    inner = style_library(folder + '/style.xml')
    index = outer_index()
    assert len(index) == OUTER_INDEX_LENGTH and len(inner) == OUTER_DATA_LENGTH
    image = library(index, inner)
    icons = read_icons(folder + '/icons.txt')
    assert len(icons) == 9
    text = ['// Generated by tools/gen_builtin_resources.py from data/builtin/. Do not edit.',
            '#include "io/resources/KBuiltInResources.h"', '']
    text.append(c_array('kBuiltInResourceImage', image))
    text.append('const std::int32_t kBuiltInResourceImageSize = %d;\n' % len(image))
    text.append('namespace {')
    for i, (name, blob) in enumerate(icons):
        text.append(c_array('kIcon%d' % i, blob))
    text.append('} // namespace\n')
    text.append('const KBuiltInIcon kBuiltInIcons[kBuiltInIconCount] = {')
    for i, (name, blob) in enumerate(icons):
        text.append('    {"%s", kIcon%d, %d},' % (name, i, len(blob)))
    text.append('};')
    write_if_changed(output, '\n'.join(text) + '\n')


def c_byte_lines(data):
    """The bytes as string literal lines of about 100 characters: compiles
    far quicker than a list of numbers. Octal escapes are always three
    digits, so a digit after one never joins it; '?' is escaped too, so no
    trigraph forms."""
    lines, line, length = [], [], 0
    for b in data:
        token = chr(b) if 32 <= b < 127 and b not in (34, 92, 63) else '\\%03o' % b
        line.append(token)
        length += len(token)
        if length >= 100:
            lines.append('"%s"' % ''.join(line))
            line, length = [], 0
    if line:
        lines.append('"%s"' % ''.join(line))
    return lines


def write_if_changed(path, content):
    """Writes content unless the file holds it already, so builds stay quiet."""
    try:
        if open(path).read() == content:
            return
    except OSError:
        pass
    open(path, 'w').write(content)


if __name__ == '__main__':
    main()
