#!/usr/bin/env python3
"""Generates the program's built-in data from data/builtin/:

  kBuiltInResourceImage  the built-in style resources, a resource library:
      reserved 0, index length 70, data length 31489; the 70-byte plain KBX
      index names one resource "kstyle" at offset 0 of size 31489, which is
      itself a resource library (index length 3157 of compressed KBX, data
      length 28320) holding the style tree (style.xml as compressed KBX).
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


# ---- the style library

def inner_index(style_size, filler):
    entries = [('resource', [('id', 'style'), ('offset', 0), ('size', style_size)], '', [])]
    root = ('resources', [('version', 1)], '', [('resources', [], '', entries)])
    if filler:
        # Reserved space that keeps the index at its fixed stored size.
        root[3].append(('reserved', [('data', filler)], '', []))
    return deflate(kbx(root))


def style_library(style_xml):
    style = deflate(kbx(from_xml(ET.parse(style_xml).getroot())))
    if len(style) > INNER_DATA_LENGTH:
        raise SystemExit('style too large')
    rng = random.Random(20261215)
    noise = bytes(rng.randrange(256) for _ in range(INNER_INDEX_LENGTH))
    index = None
    for n in range(0, INNER_INDEX_LENGTH):
        candidate = inner_index(len(style), noise[:n])
        if len(candidate) == INNER_INDEX_LENGTH:
            index = candidate
            break
        if len(candidate) > INNER_INDEX_LENGTH:
            break
    if index is None:
        raise SystemExit('could not size the style index')
    data = style + bytes(INNER_DATA_LENGTH - len(style))
    return library(index, data)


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
