#!/usr/bin/env python3
"""Generates the small artwork the image control tests paint with: PNG files
(8-bit RGBA, no interlace) under tests/data/gui/image_controls/. Each picture
comes at 1x (name.png) and 2x (name2.png), drawn from the same geometry, so
the 2x pictures are the same marks at twice the size.

  knob     a 24-frame filmstrip of a dial with a pointer (frames of 24 x 24)
  meter    a vertical level bar, green at the bottom to red at the top (8 x 64)
  switch   a two-frame switch, off and on, with transparent corners (32 x 16 each)
  handle   a fader cap (16 x 8)
  track    a fader groove with round ends, a nine-patch (8 x 64, corners 4)
  band     a strip of four bands of distinct colours (40 x 16 each)
  picture  a still picture with a diagonal gradient and a frame (32 x 24)
  panel    a rounded value panel, a nine-patch (40 x 16, corners 4)
  dot      an X/Y pad handle, a ring (12 x 12)

Usage: gen_image_control_art.py [output folder]  (default tests/data/gui/image_controls)
"""
import math
import os
import struct
import sys
import zlib


def png(width, height, pixel):
    """The PNG bytes of a picture whose pixel(x, y) gives (r, g, b, a)."""
    raw = bytearray()
    for y in range(height):
        raw.append(0)
        for x in range(width):
            raw.extend(bytes(max(0, min(255, int(round(c)))) for c in pixel(x, y)))

    def chunk(kind, data):
        body = kind + data
        return struct.pack('>I', len(data)) + body + struct.pack('>I', zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack('>IIBBBBB', width, height, 8, 6, 0, 0, 0)
    return (b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', header) + chunk(b'IDAT', zlib.compress(bytes(raw), 9)) +
            chunk(b'IEND', b''))


def coverage(distance):
    """Antialiased edge: 1 inside, 0 outside, a ramp of one pixel."""
    return max(0.0, min(1.0, 0.5 - distance))


def knob(s):
    size, frames = 24 * s, 24

    def pixel(x, y):
        k, fy = divmod(y, size)
        cx = cy = size / 2.0
        px, py = x + 0.5 - cx, fy + 0.5 - cy
        r = math.hypot(px, py)
        a = coverage(r - (size / 2.0 - 1))
        # The pointer sweeps 300 degrees clockwise from lower left.
        angle = math.radians(-150 + 300.0 * k / (frames - 1))
        ux, uy = math.sin(angle), -math.cos(angle)
        along = px * ux + py * uy
        across = abs(px * uy - py * ux)
        pointer = along > 0 and along < size / 2.0 - 2 * s and across < 1.2 * s
        shade = 70 + 60 * (1 - r / (size / 2.0))
        if pointer:
            return (255, 220, 120, 255 * a)
        return (shade, shade, shade + 15, 255 * a)

    return size, size * frames, pixel


def meter(s):
    w, h = 8 * s, 64 * s

    def pixel(x, y):
        t = y / (h - 1)
        return (60 + 195 * (1 - t), 200 * t + 40, 40, 255)

    return w, h, pixel


def switch(s):
    w, h = 32 * s, 16 * s

    def pixel(x, y):
        frame, fy = divmod(y, h)
        # A rounded box with corner radius h / 2: transparent corners.
        r = h / 2.0
        cx = min(max(x + 0.5, r), w - r)
        d = math.hypot(x + 0.5 - cx, fy + 0.5 - r) - (r - 0.5)
        a = coverage(d)
        knob_x = w - r if frame else r
        on_knob = math.hypot(x + 0.5 - knob_x, fy + 0.5 - r) < r - 2 * s
        if on_knob:
            return (240, 240, 240, 255 * a)
        return ((40, 180, 90) if frame else (90, 90, 100)) + (255 * a,)

    return w, 2 * h, pixel


def handle(s):
    w, h = 16 * s, 8 * s

    def pixel(x, y):
        line = abs(y + 0.5 - h / 2.0) < 0.75 * s
        edge = x < s or x >= w - s or y < s or y >= h - s
        if line:
            return (255, 255, 255, 255)
        return (120, 120, 130, 255) if edge else (180, 180, 190, 255)

    return w, h, pixel


def track(s):
    w, h = 8 * s, 64 * s

    def pixel(x, y):
        r = w / 2.0
        cy = min(max(y + 0.5, r), h - r)
        d = math.hypot(x + 0.5 - r, y + 0.5 - cy) - (r - 0.5)
        return (25, 25, 30, 255 * coverage(d))

    return w, h, pixel


BAND_COLOURS = [(200, 70, 60), (220, 170, 50), (70, 170, 90), (70, 110, 200)]


def band(s):
    w, h = 40 * s, 16 * s

    def pixel(x, y):
        k, fy = divmod(y, h)
        r, g, b = BAND_COLOURS[k]
        # One bar per band number, so each band is told apart without colour.
        bar = fy >= 4 * s and fy < h - 4 * s and (x // (3 * s)) % 2 == 1 and x // (3 * s) <= 2 * k + 1
        return (255, 255, 255, 255) if bar else (r, g, b, 255)

    return w, 4 * h, pixel


def picture(s):
    w, h = 32 * s, 24 * s

    def pixel(x, y):
        if x < s or y < s or x >= w - s or y >= h - s:
            return (250, 250, 250, 255)
        t = (x / w + y / h) / 2
        return (40 + 180 * t, 90, 220 - 150 * t, 255)

    return w, h, pixel


def panel(s):
    w, h = 40 * s, 16 * s

    def pixel(x, y):
        r = 4.0 * s
        cx = min(max(x + 0.5, r), w - r)
        cy = min(max(y + 0.5, r), h - r)
        d = math.hypot(x + 0.5 - cx, y + 0.5 - cy) - (r - 0.5)
        return (30, 40, 60, 255 * coverage(d))

    return w, h, pixel


def dot(s):
    w = h = 12 * s

    def pixel(x, y):
        d = math.hypot(x + 0.5 - w / 2.0, y + 0.5 - h / 2.0)
        ring = coverage(abs(d - (w / 2.0 - 2 * s)) - s)
        return (255, 200, 60, 255 * ring)

    return w, h, pixel


PICTURES = {'knob': knob, 'meter': meter, 'switch': switch, 'handle': handle, 'track': track, 'band': band,
            'picture': picture, 'panel': panel, 'dot': dot}


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join('tests', 'data', 'gui', 'image_controls')
    os.makedirs(folder, exist_ok=True)
    for name, make in PICTURES.items():
        for scale, suffix in ((1, ''), (2, '2')):
            w, h, pixel = make(scale)
            with open(os.path.join(folder, name + suffix + '.png'), 'wb') as out:
                out.write(png(w, h, pixel))


if __name__ == '__main__':
    main()
