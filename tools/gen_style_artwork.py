#!/usr/bin/env python3
"""Generates library/gui/style/KStyleArtwork.cpp: the 16 standard cursors
(64 x 64 uncompressed 32-bit TGA pictures, top-left origin, zlib-packed) and
the 138 standard icons in two sizes (13 x 13 and 26 x 26 "MASK" alpha-mask
streams, zlib-packed). What binds is their size, format, hot spot and index
order; the pictures are drawn here.

Every icon is drawn once on a 13 x 13 grid of design units whose strokes sit
on whole pixels, and rasterised at one and at two pixels a unit with 4 x 4
samples a pixel: crisp where edges follow the grid, smooth on curves and
slants, and at 26 pixels a real drawing at that size, not an enlargement.
Plain Python, so the output depends on nothing but this file.

Usage: gen_style_artwork.py <output .cpp>
"""
import math
import struct
import sys
import zlib

HOT_SPOTS = [(1, 1), (14, 22), (25, 22), (13, 19), (19, 1), (25, 18), (8, 0), (14, 5),
             (10, 0), (35, 33), (30, 18), (30, 23), (36, 16), (10, 0), (1, 1), (1, 1)]

ICON_NAMES = (
    'left right up down leftthin rightthin upthin downthin righttriangle lefttriangle uptriangle '
    'downtriangle add delete duplicate report list eye rotate-left rotate-right reorder sort sortdown '
    'minus mul div close maximize unmaximize minimize help collapse collapseh fullscreen showpopup load '
    'save saveas download upload export import directory directoryup drive ok cancel enable pencil '
    'selector eraser hand aim arrow undo redo snaphorizontal snapvertical grid fadeout fadein lock '
    'unlock clipboardcopy clipboardpaste play mute pause record start stop repeat rewindleft '
    'rewindright nextsong prevsong input sidechain output invertphase panic sound zoomin zoomout '
    'zoomdefault parallel serial swap feedback bullet1 bullet2 bullet3 checkboxoff checkboxon '
    'checkboxgrayed www mail message phone video audio midi facebook twitter youtube thumbup thumbdown '
    'starfull starempty heartfull heartempty presets randomize process settings menu reset meters '
    'metervu analyse normalize search dragndrop keyboard tap eq graph clock layout morphing network '
    'link bypass user signal pin bell stepsequencer').split()
assert len(ICON_NAMES) == 138

SAMPLES = 4  # per pixel and axis


# ---- shapes: (bounding box in design units, inside test)

def rect(x0, y0, x1, y1):
    return (x0, y0, x1, y1), lambda x, y: x0 <= x < x1 and y0 <= y < y1


def px(x0, y0, x1=None, y1=None):
    """The whole pixels x0..x1, y0..y1 of the design grid (inclusive)."""
    x1 = x0 if x1 is None else x1
    y1 = y0 if y1 is None else y1
    return rect(x0, y0, x1 + 1, y1 + 1)


def box(x0, y0, x1, y1, w=1):
    """A frame whose outer pixels are x0..x1, y0..y1."""
    return [px(x0, y0, x1, y0 + w - 1), px(x0, y1 - w + 1, x1, y1), px(x0, y0, x0 + w - 1, y1),
            px(x1 - w + 1, y0, x1, y1)]


def rrect(x0, y0, x1, y1, r):
    def inside(x, y):
        if not (x0 <= x < x1 and y0 <= y < y1):
            return False
        cx = min(max(x, x0 + r), x1 - r)
        cy = min(max(y, y0 + r), y1 - r)
        return (x - cx) ** 2 + (y - cy) ** 2 <= r * r
    return (x0, y0, x1, y1), inside


def circle(cx, cy, r):
    return (cx - r, cy - r, cx + r, cy + r), lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def ellipse(cx, cy, rx, ry):
    return (cx - rx, cy - ry, cx + rx, cy + ry), lambda x, y: ((x - cx) / rx) ** 2 + ((y - cy) / ry) ** 2 <= 1


def ring(cx, cy, r, w=1.0):
    return (cx - r, cy - r, cx + r, cy + r), lambda x, y: (r - w) ** 2 <= (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def arc(cx, cy, r, w, a0, a1):
    """A ring from angle a0 to a1 (degrees, clockwise on screen from the right)."""
    span = (a1 - a0) % 360 or 360

    def inside(x, y):
        d2 = (x - cx) ** 2 + (y - cy) ** 2
        if not (r - w) ** 2 <= d2 <= r * r:
            return False
        return (math.degrees(math.atan2(y - cy, x - cx)) - a0) % 360 <= span
    return (cx - r, cy - r, cx + r, cy + r), inside


def at_angle(cx, cy, r, a):
    return cx + r * math.cos(math.radians(a)), cy + r * math.sin(math.radians(a))


def seg(x0, y0, x1, y1, w=1.0, round_caps=True):
    dx, dy = x1 - x0, y1 - y0
    length2 = dx * dx + dy * dy or 1e-9
    h = w / 2

    def inside(x, y):
        t = ((x - x0) * dx + (y - y0) * dy) / length2
        if not round_caps and not 0 <= t <= 1:
            return False
        t = min(max(t, 0.0), 1.0)
        return (x - x0 - t * dx) ** 2 + (y - y0 - t * dy) ** 2 <= h * h
    return (min(x0, x1) - h, min(y0, y1) - h, max(x0, x1) + h, max(y0, y1) + h), inside


def line(points, w=1.0):
    return [seg(*points[i], *points[i + 1], w) for i in range(len(points) - 1)]


def poly(points):
    xs, ys = [p[0] for p in points], [p[1] for p in points]
    n = len(points)

    def inside(x, y):
        c = False
        j = n - 1
        for i in range(n):
            xi, yi = points[i]
            xj, yj = points[j]
            if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
                c = not c
            j = i
        return c
    return (min(xs), min(ys), max(xs), max(ys)), inside


def head(tx, ty, dx, dy, length=3.5, half=3.0):
    """A filled arrow head with its tip at (tx, ty), pointing along (dx, dy)."""
    n = math.hypot(dx, dy)
    dx, dy = dx / n, dy / n
    bx, by = tx - dx * length, ty - dy * length
    return poly([(tx, ty), (bx - dy * half, by + dx * half), (bx + dy * half, by - dx * half)])


def star(cx, cy, r, inner):
    pts = []
    for k in range(10):
        rr = r if k % 2 == 0 else r * inner
        a = math.radians(-90 + 36 * k)
        pts.append((cx + rr * math.cos(a), cy + rr * math.sin(a)))
    return poly(pts)


def heart(cx, cy, s):
    """A heart s units wide centred on cx, its top lobes at cy."""
    r = s / 4
    return [circle(cx - r, cy, r), circle(cx + r, cy, r),
            poly([(cx - 2 * r + 0.05, cy + r * 0.25), (cx, cy + 2.25 * r), (cx + 2 * r - 0.05, cy + r * 0.25),
                  (cx, cy)])]


def flatten(shapes):
    for s in shapes:
        if isinstance(s, list):
            yield from flatten(s)
        else:
            yield s


class Picture:
    """Shapes added and cut in order, rasterised with coverage sampling."""

    def __init__(self):
        self.ops = []

    def add(self, *shapes):
        self.ops += [(True, s) for s in flatten(shapes)]

    def cut(self, *shapes):
        self.ops += [(False, s) for s in flatten(shapes)]

    def coverage(self, width, height, unit):
        n = SAMPLES
        out = []
        for py in range(height):
            y_lo, y_hi = py / unit, (py + 1) / unit
            row_ops = [(m, b, f) for m, (b, f) in self.ops if b[1] <= y_hi and b[3] >= y_lo]
            for pxx in range(width):
                x_lo, x_hi = pxx / unit, (pxx + 1) / unit
                ops = [(m, f) for m, b, f in row_ops if b[0] <= x_hi and b[2] >= x_lo]
                if not ops:
                    out.append(0.0)
                    continue
                hits = 0
                for sy in range(n):
                    y = (py + (sy + 0.5) / n) / unit
                    for sx in range(n):
                        x = (pxx + (sx + 0.5) / n) / unit
                        v = False
                        for m, f in ops:
                            if m != v and f(x, y):
                                v = m
                        hits += v
                out.append(hits / (n * n))
        return out


# ---- the icons, on a 13 x 13 grid; c is the centre line of the middle pixel

c = 6.5


def chevron(p, direction, w, reach=4.0, depth=2.0):
    """A '>' shape pointing along direction (0 right, 1 down, 2 left, 3 up)."""
    pts = [(c - depth, c - reach), (c + depth, c), (c - depth, c + reach)]
    p.add(line([rotate(q, direction) for q in pts], w))


def rotate(q, quarter):
    x, y = q[0] - c, q[1] - c
    for _ in range(quarter % 4):
        x, y = -y, x
    return (x + c, y + c)


def rotated(shape_points, quarter):
    return [rotate(q, quarter) for q in shape_points]


def triangle(p, direction, reach=4.5, depth=2.5):
    pts = [(c - depth, c - reach), (c + depth + 0.5, c), (c - depth, c + reach)]
    p.add(poly(rotated(pts, direction)))


def check(p, w=1.9, points=((2.6, 6.8), (5.2, 9.4), (10.6, 3.6))):
    p.add(line(list(points), w))


def magnifier(p, r=4.2, cx=5.5, cy=5.5):
    p.add(ring(cx, cy, r, 1.2))
    p.add(seg(cx + r * 0.68, cy + r * 0.68, 11.6, 11.6, 2.0))


def folder(p):
    p.add(rrect(1, 3, 5.5, 5, 0.6), px(1, 4, 12, 11))


def page(p, x0=2, y0=1, x1=10, y1=12, fold=3):
    """A sheet with its top-right corner folded."""
    p.add(poly([(x0, y0), (x1 + 1 - fold, y0), (x1 + 1, y0 + fold), (x1 + 1, y1 + 1), (x0, y1 + 1)]))
    p.cut(poly([(x0 + 1, y0 + 1), (x1 - fold, y0 + 1), (x1 - fold, y0 + fold + 1), (x1, y0 + fold + 1),
                (x1, y1), (x0 + 1, y1)]))


def speaker(p):
    p.add(px(1, 5, 3, 8), poly([(3, 5), (7, 1.5), (7, 11.5), (3, 8)]))


def floppy(p, x0=1, y0=1, x1=11, y1=11):
    p.add(poly([(x0, y0), (x1 - 1, y0), (x1 + 1, y0 + 2), (x1 + 1, y1 + 1), (x0, y1 + 1)]))
    p.cut(px(x0 + 3, y0, x1 - 3, y0 + 3), px(x0 + 2, y1 - 4, x1 - 2, y1 - 1))
    p.add(px(x1 - 5, y0 + 1, x1 - 4, y0 + 2))


def gear(p, cx, cy, r, teeth, hole):
    p.add(circle(cx, cy, r * 0.74))
    for k in range(teeth):
        a = 360.0 * k / teeth
        x0, y0 = at_angle(cx, cy, r * 0.45, a)
        x1, y1 = at_angle(cx, cy, r - 0.6, a)
        p.add(seg(x0, y0, x1, y1, r * 0.5))
    p.cut(circle(cx, cy, hole))


def turn_arrow(p, cx, cy, r, w=1.2):
    """A clockwise arrow round (cx, cy), open at the top right, its head at the top."""
    a0, a1 = -20, 250
    p.add(arc(cx, cy, r, w, a0, a1))
    bx, by = at_angle(cx, cy, r - w / 2, a1)
    tx, ty = -math.sin(math.radians(a1)), math.cos(math.radians(a1))
    p.add(head(bx + tx * 3.0, by + ty * 3.0, tx, ty, 3.4, 2.8))


def draw_icon(index, big):
    p = Picture()
    name = ICON_NAMES[index]
    if index <= 3:
        chevron(p, (2, 0, 3, 1)[index], 2.0, 3.8, 2.0)
    elif index <= 7:
        chevron(p, (2, 0, 3, 1)[index - 4], 1.1, 4.0, 2.0)
    elif index <= 11:
        triangle(p, (0, 2, 3, 1)[index - 8])
    elif name == 'add':
        p.add(px(2, 6, 10, 6), px(6, 2, 6, 10))
    elif name == 'delete':
        p.add(px(1, 2, 11, 2), px(4, 1, 8, 1), px(2, 3, 10, 12))
        p.cut(px(3, 3, 9, 11))
        p.add(px(6, 4, 6, 10), px(4, 4, 4, 10), px(8, 4, 8, 10))
    elif name == 'duplicate':
        p.add(box(1, 1, 8, 8))
        p.add(px(4, 4, 11, 11))
        p.cut(px(5, 5, 10, 10))
    elif name == 'report':
        page(p)
        p.add(px(4, 6, 8, 6), px(4, 8, 8, 8), px(4, 10, 7, 10))
    elif name == 'list':
        for y in (2, 6, 10):
            p.add(px(1, y, 2, y + 1), px(4, y, 11, y))
    elif name == 'eye':
        p.add(ellipse(c, c, 6.0, 3.8))
        p.cut(ellipse(c, c, 4.9, 2.7))
        p.add(circle(c, c, 2.2))
    elif name in ('rotate-left', 'rotate-right'):
        turn_arrow(p, c, 7.0, 5.0)
        if name == 'rotate-left':
            mirror(p)
    elif name == 'reorder':
        p.add(px(3, 3, 3, 11), head(3.5, 1, 0, -1, 3, 2.8))
        p.add(px(9, 1, 9, 9), head(9.5, 12, 0, 1, 3, 2.8))
    elif name in ('sort', 'sortdown'):
        lengths = (2, 4, 6, 8)
        for k, n in enumerate(lengths if name == 'sort' else lengths[::-1]):
            p.add(px(1, 2 + 3 * k, n, 2 + 3 * k))
        if name == 'sort':
            p.add(px(10, 3, 10, 11), head(10.5, 1, 0, -1, 3, 2.4))
        else:
            p.add(px(10, 1, 10, 9), head(10.5, 12, 0, 1, 3, 2.4))
    elif name == 'minus':
        p.add(px(2, 6, 10, 6))
    elif name == 'mul':
        p.add(seg(3.2, 3.2, 9.8, 9.8, 1.3), seg(3.2, 9.8, 9.8, 3.2, 1.3))
    elif name == 'div':
        p.add(px(2, 6, 10, 6), circle(c, 3.3, 1.25), circle(c, 9.7, 1.25))
    elif name == 'close':
        p.add(seg(2.5, 2.5, 10.5, 10.5, 1.5), seg(2.5, 10.5, 10.5, 2.5, 1.5))
    elif name == 'maximize':
        p.add(box(1, 1, 11, 11), px(1, 2, 11, 2))
    elif name == 'unmaximize':
        p.add(box(4, 1, 11, 8), px(4, 2, 11, 2))
        p.add(px(1, 4, 8, 11))
        p.cut(px(2, 6, 7, 10))
    elif name == 'minimize':
        p.add(px(2, 9, 10, 10))
    elif name == 'help':
        p.add(circle(c, c, 6.3))
        p.cut(arc(c, 5.0, 2.6, 1.5, 180, 70), seg(7.2, 7.3, c, 8.0, 1.5, False), px(6, 8, 6, 8),
              circle(c, 10.2, 0.95))
        p.cut(seg(8.0, 6.8, 6.3, 7.8, 1.5))
    elif name == 'collapse':
        p.add(line([(3, 1), (c, 4), (10, 1)], 1.3), line([(3, 12), (c, 9), (10, 12)], 1.3), px(1, 6, 11, 6))
    elif name == 'collapseh':
        p.add(line([(1, 3), (4, c), (1, 10)], 1.3), line([(12, 3), (9, c), (12, 10)], 1.3), px(6, 1, 6, 11))
    elif name == 'fullscreen':
        for qx, qy in ((1, 1), (-1, 1), (1, -1), (-1, -1)):
            x = 1 if qx > 0 else 11
            y = 1 if qy > 0 else 11
            p.add(px(min(x, x + 3 * qx), y, max(x, x + 3 * qx), y), px(x, min(y, y + 3 * qy), x, max(y, y + 3 * qy)))
    elif name == 'showpopup':
        p.add(box(0, 2, 12, 10))
        p.add(poly([(4, 5), (9, 5), (6.5, 8)]))
    elif name == 'load':
        p.add(rrect(1, 2, 5.5, 4, 0.6), px(1, 3, 10, 11))
        p.cut(px(2, 5, 9, 10))
        p.add(poly([(3, 6), (13, 6), (10.5, 12), (1, 12)]))
    elif name == 'save':
        floppy(p)
    elif name == 'saveas':
        floppy(p, 0, 0, 9, 9)
        p.cut(seg(6.2, 12.6, 12.6, 6.2, 4.2))
        p.add(seg(7.5, 11.5, 11.5, 7.5, 1.6, False), poly([(5.6, 13), (6.4, 10.6), (8.0, 12.2)]))
    elif name in ('download', 'upload'):
        p.add(px(1, 9, 1, 12), px(11, 9, 11, 12), px(1, 12, 11, 12))
        if name == 'download':
            p.add(px(6, 0, 6, 6), head(6.5, 10, 0, 1, 4, 3.5))
        else:
            p.add(px(6, 4, 6, 10), head(6.5, 0, 0, -1, 4, 3.5))
    elif name in ('export', 'import'):
        p.add(px(1, 1, 7, 1), px(1, 11, 7, 11), px(1, 1, 1, 11), px(7, 1, 7, 3), px(7, 9, 7, 11))
        if name == 'export':
            p.add(px(4, 6, 9, 6), head(13, c, 1, 0, 3.5, 3.3))
        else:
            p.add(px(7, 6, 12, 6), head(3.5, c, -1, 0, 3.5, 3.3))
    elif name == 'directory':
        folder(p)
    elif name == 'directoryup':
        folder(p)
        p.cut(px(6, 7, 6, 10), head(6.5, 5, 0, -1, 2.5, 2.6))
    elif name == 'drive':
        p.add(rrect(0.5, 4, 12.5, 10, 1.2))
        p.cut(px(2, 6, 6, 7), circle(9.5, 7, 0.9))
    elif name == 'ok':
        check(p, 2.0, ((1.8, 6.8), (4.9, 9.9), (11.2, 3.2)))
    elif name == 'cancel':
        p.add(seg(2.5, 2.5, 10.5, 10.5, 2.0), seg(2.5, 10.5, 10.5, 2.5, 2.0))
    elif name == 'enable':
        p.add(arc(c, 7, 5.5, 1.3, -50, 230), rrect(5.85, 0.5, 7.15, 7, 0.65))
    elif name == 'pencil':
        p.add(seg(3.5, 9.5, 10.2, 2.8, 2.6, False))
        p.add(poly([(1, 12), (1.6, 8.8), (4.2, 11.4)]))
        p.cut(seg(8.3, 3.2, 9.9, 4.8, 0.7, False))
    elif name == 'selector':
        for k in range(1, 12):
            for x, y in ((k, 1), (k, 11), (1, k), (11, k)):
                if (x + y) % 2 == 0:
                    p.add(px(x, y))
    elif name == 'eraser':
        band = [(1.5, 8.5), (7, 3), (11.5, 7.5), (6, 13)]
        p.add(poly(band))
        p.cut(poly([(3.2, 8.5), (5.2, 6.5), (9.7, 11.0), (7.7, 13.0)]))
        p.add(px(7, 12, 12, 12))
    elif name == 'hand':
        for x, top in ((3.8, 3.5), (5.9, 1.3), (8.0, 2.0), (10.1, 3.8)):
            p.add(rrect(x - 0.9, top, x + 0.9, 8, 0.9))
        p.add(rrect(2.9, 6, 11.0, 12.5, 2.2), seg(1.4, 6.6, 3.6, 9.6, 1.8))
        if big:
            p.cut(rect(4.8, 4.8, 5.0, 8), rect(6.9, 4.8, 7.1, 8), rect(9.0, 4.8, 9.2, 8))
    elif name == 'aim':
        p.add(ring(c, c, 4.6, 1.1), px(6, 0, 6, 4), px(6, 8, 6, 12), px(0, 6, 4, 6), px(8, 6, 12, 6))
    elif name == 'arrow':
        p.add(poly([(2.5, 0.5), (10.5, 8.0), (6.8, 8.2), (8.8, 12.0), (7.2, 12.8), (5.2, 9.0), (2.5, 11.5)]))
    elif name in ('undo', 'redo'):
        p.add(arc(7.0, 8.0, 4.6, 1.3, 190, 90), px(5, 11, 7, 11))
        p.add(poly([(0.8, 7.6), (5.8, 6.6), (2.6, 3.4)]))
        if name == 'redo':
            mirror(p)
    elif name == 'snaphorizontal':
        p.add(px(0, 6, 12, 6), px(6, 0, 6, 2), head(6.5, 5, 0, 1, 2.5, 2.5), px(6, 10, 6, 12),
              head(6.5, 8, 0, -1, 2.5, 2.5))
    elif name == 'snapvertical':
        p.add(px(6, 0, 6, 12), px(0, 6, 2, 6), head(5, 6.5, 1, 0, 2.5, 2.5), px(10, 6, 12, 6),
              head(8, 6.5, -1, 0, 2.5, 2.5))
    elif name == 'grid':
        for k in (1, 4, 8, 11):
            p.add(px(1, k, 11, k), px(k, 1, k, 11))
    elif name == 'fadeout':
        p.add(poly([(1, 1.5), (12, 11.5), (1, 11.5)]))
    elif name == 'fadein':
        p.add(poly([(1, 11.5), (12, 1.5), (12, 11.5)]))
    elif name in ('lock', 'unlock'):
        if name == 'lock':
            p.add(arc(c, 5, 3.2, 1.3, 180, 0), px(3, 5, 4, 6), px(8, 5, 9, 6))
        else:
            p.add(arc(9.0, 4.0, 2.8, 1.3, 180, 0), px(10, 4, 11, 6))
        p.add(rrect(1.5, 6, 11.5, 12.5, 0.8))
        p.cut(circle(c, 8.6, 1.2), px(6, 9, 6, 10))
    elif name == 'clipboardcopy':
        p.add(box(1, 1, 8, 9))
        p.add(px(4, 4, 11, 12))
        p.cut(px(5, 5, 10, 11))
        p.add(px(6, 7, 9, 7), px(6, 9, 9, 9))
    elif name == 'clipboardpaste':
        p.add(rrect(1, 2, 12, 13, 1))
        p.cut(px(2, 3, 10, 11))
        p.add(rrect(4, 0.5, 9, 4, 0.8), px(4, 5, 8, 5), px(4, 7, 8, 7), px(4, 9, 7, 9))
    elif name == 'play':
        p.add(poly([(2.5, 1), (11.5, 6.5), (2.5, 12)]))
    elif name == 'mute':
        speaker(p)
        p.add(seg(8.6, 4.6, 12.2, 8.4, 1.4), seg(8.6, 8.4, 12.2, 4.6, 1.4))
    elif name == 'pause':
        p.add(px(3, 2, 5, 10), px(8, 2, 10, 10))
    elif name == 'record':
        p.add(circle(c, c, 4.8))
    elif name == 'start':
        p.add(px(2, 2, 3, 10), poly([(11, 2), (4, c), (11, 11)]))
    elif name == 'stop':
        p.add(px(2, 2, 10, 10))
    elif name == 'repeat':
        p.add(px(3, 3, 9, 3), px(1, 3, 1, 7), px(3, 9, 9, 9), px(11, 5, 11, 9), px(2, 3, 2, 3),
              px(10, 9, 10, 9))
        p.add(head(12.5, 3.5, 1, 0, 3.5, 2.8), head(0.5, 9.5, -1, 0, 3.5, 2.8))
    elif name in ('rewindleft', 'rewindright', 'nextsong', 'prevsong'):
        if name in ('rewindright', 'nextsong'):
            p.add(poly([(0.5, 2.5), (6, c), (0.5, 10.5)]), poly([(5.5, 2.5), (11, c), (5.5, 10.5)]))
            if name == 'nextsong':
                p.ops = []
                p.add(poly([(0, 2.5), (5, c), (0, 10.5)]), poly([(4.5, 2.5), (9.5, c), (4.5, 10.5)]))
                p.add(px(10, 2, 11, 10))
        else:
            p.add(poly([(12.5, 2.5), (7, c), (12.5, 10.5)]), poly([(7.5, 2.5), (2, c), (7.5, 10.5)]))
            if name == 'prevsong':
                p.ops = []
                p.add(poly([(13, 2.5), (8, c), (13, 10.5)]), poly([(8.5, 2.5), (3.5, c), (8.5, 10.5)]))
                p.add(px(1, 2, 2, 10))
    elif name == 'input':
        p.add(px(10, 1, 11, 11), px(0, 6, 5, 6), head(9, c, 1, 0, 3.5, 3.3))
    elif name == 'output':
        p.add(px(1, 1, 2, 11), px(3, 6, 8, 6), head(12.5, c, 1, 0, 3.5, 3.3))
    elif name == 'sidechain':
        p.add(px(0, 3, 12, 3), px(6, 7, 6, 12), head(6.5, 4.5, 0, -1, 3.2, 3.0))
    elif name == 'invertphase':
        p.add(ring(c, c, 4.6, 1.2), seg(1.8, 11.2, 11.2, 1.8, 1.2))
    elif name == 'panic':
        p.add(poly([(c, 0.6), (12.8, 12), (0.2, 12)]))
        p.cut(poly([(5.8, 4.3), (7.2, 4.3), (6.9, 8.6), (6.1, 8.6)]), px(6, 10, 6, 10))
    elif name == 'sound':
        speaker(p)
        p.add(arc(7, c, 2.8, 1.0, -50, 50), arc(7, c, 5.3, 1.0, -55, 55))
    elif name in ('zoomin', 'zoomout', 'zoomdefault'):
        magnifier(p)
        if name != 'zoomdefault':
            p.add(px(4, 5, 6, 5))
        if name == 'zoomin':
            p.add(px(5, 4, 5, 6))
        if name == 'zoomdefault':
            p.add(circle(5.5, 5.5, 1.3))
    elif name == 'parallel':
        p.add(px(0, 6, 1, 6), px(11, 6, 12, 6), px(2, 2, 2, 10), px(10, 2, 10, 10), px(2, 2, 10, 2),
              px(2, 10, 10, 10), px(4, 1, 8, 3), px(4, 9, 8, 11))
    elif name == 'serial':
        p.add(box(0, 4, 4, 8), box(8, 4, 12, 8), px(5, 6, 7, 6))
    elif name == 'swap':
        p.add(px(1, 3, 9, 3), head(12.5, 3.5, 1, 0, 3.5, 3.0), px(3, 9, 11, 9), head(0.5, 9.5, -1, 0, 3.5, 3.0))
    elif name == 'feedback':
        p.add(px(0, 3, 6, 3), head(10.5, 3.5, 1, 0, 3.5, 3.0), px(11, 3, 12, 3), px(12, 3, 12, 10),
              px(3, 10, 12, 10), px(3, 7, 3, 10), head(3.5, 5.0, 0, -1, 2.5, 2.4))
    elif name == 'bullet1':
        p.add(circle(c, c, 3.0))
    elif name == 'bullet2':
        p.add(ring(c, c, 3.2, 1.2))
    elif name == 'bullet3':
        p.add(px(4, 4, 8, 8))
    elif name == 'checkboxoff':
        p.add(box(1, 1, 11, 11))
    elif name == 'checkboxon':
        p.add(rrect(1, 1, 12, 12, 0.8))
        p.cut(line([(3.4, 6.6), (5.5, 8.7), (9.6, 4.2)], 1.7))
    elif name == 'checkboxgrayed':
        p.add(box(1, 1, 11, 11), px(4, 4, 8, 8))
    elif name == 'www':
        p.add(ring(c, c, 6.0, 1.0), ellipse(c, c, 3.0, 6.0), px(1, 6, 11, 6))
        p.cut(ellipse(c, c, 2.0, 5.0))
        p.add(px(1, 6, 11, 6))
    elif name == 'mail':
        p.add(box(0, 2, 12, 10), line([(0.8, 2.8), (c, 7.4), (12.2, 2.8)], 1.1))
    elif name == 'message':
        p.add(rrect(0.5, 1, 12.5, 9.5, 1.8), poly([(3, 8), (3, 12.5), (7, 8)]))
        p.cut(rrect(1.6, 2.1, 11.4, 8.4, 0.9))
        p.add(poly([(3, 8.4), (3, 12.5), (7, 8.4)]))
        p.cut(poly([(4, 8.4), (4, 10.2), (5.7, 8.4)]))
    elif name == 'phone':
        p.add(rrect(3, 0.5, 10, 12.5, 1.4))
        p.cut(px(4, 2, 8, 9))
        p.cut(circle(c, 10.9, 0.7))
    elif name == 'video':
        p.add(rrect(0.5, 3, 8.5, 10, 1.0), poly([(9, 6.5), (12.5, 3.5), (12.5, 9.5)]))
    elif name == 'audio':
        p.add(ellipse(4.0, 10.0, 2.4, 1.8), px(5, 1, 6, 9), poly([(5, 1), (10, 3.5), (10, 6), (6, 4)]))
    elif name == 'midi':
        p.add(ring(c, c, 6.3, 1.1), px(6, 0, 6, 1))
        for a in (180, 225, 270, 315, 0):
            x, y = at_angle(c, c + 0.5, 3.3, a)
            p.add(circle(x, y, 0.75))
    elif name == 'facebook':
        p.add(circle(4.0, 4.0, 2.0), rrect(0.5, 7, 7.5, 12.5, 2.0))
        p.add(circle(9.5, 5.0, 1.8), rrect(8.3, 8.0, 12.5, 12.5, 1.6))
    elif name == 'twitter':
        p.add(rrect(0.5, 1, 12.5, 9.5, 2.0), poly([(8.5, 9), (11, 12.5), (11, 9)]))
        for x in (3.5, c, 9.5):
            p.cut(circle(x, 5.3, 1.0))
    elif name == 'youtube':
        p.add(rrect(0, 2, 13, 11, 2.2))
        p.cut(poly([(5, 4), (9.2, 6.5), (5, 9)]))
    elif name in ('thumbup', 'thumbdown'):
        p.add(px(0, 6, 2, 12))
        p.add(poly([(3.5, 6), (6.3, 1.0), (7.8, 1.3), (7.2, 5.2), (11.4, 5.2), (12.4, 6.4), (11.2, 12.4),
                    (3.5, 12.4)]))
        if name == 'thumbdown':
            flip(p)
    elif name == 'starfull':
        p.add(star(c, 7.0, 6.4, 0.42))
    elif name == 'starempty':
        p.add(star(c, 7.0, 6.4, 0.42))
        p.cut(star(c, 7.1, 4.3, 0.42))
    elif name == 'heartfull':
        p.add(heart(c, 4.6, 12.0))
    elif name == 'heartempty':
        p.add(heart(c, 4.6, 12.0))
        p.cut(heart(c, 5.2, 8.6 if big else 8.8))
    elif name == 'presets':
        p.add(rrect(1, 1, 12, 4, 0.8), rrect(1, 5, 12, 8, 0.8), rrect(1, 9, 12, 12, 0.8))
        p.cut(px(3, 2, 7, 2), px(3, 6, 8, 6), px(3, 10, 6, 10))
    elif name == 'randomize':
        p.add(rrect(0.5, 0.5, 12.5, 12.5, 2.0))
        for x, y in ((3.5, 3.5), (9.5, 3.5), (c, c), (3.5, 9.5), (9.5, 9.5)):
            p.cut(circle(x, y, 1.2))
    elif name == 'process':
        p.add(box(0, 1, 12, 11))
        p.add([seg(1.5 + k * 0.5, c - 3.0 * math.sin(k * 0.5 * 2 * math.pi / 9),
                   2.0 + k * 0.5, c - 3.0 * math.sin((k + 1) * 0.5 * 2 * math.pi / 9), 1.1)
               for k in range(18)])
    elif name == 'settings':
        gear(p, c, c, 6.3, 8, 1.9)
    elif name == 'menu':
        p.add(px(1, 3, 11, 3), px(1, 6, 11, 6), px(1, 9, 11, 9))
    elif name == 'reset':
        turn_arrow(p, c, 7.0, 5.0)
        mirror(p)
        p.add(circle(c, 7.0, 1.3))
    elif name == 'meters':
        p.add(px(1, 6, 3, 12), px(5, 2, 7, 12), px(9, 8, 11, 12))
    elif name == 'metervu':
        p.add(arc(c, 11.5, 8.5, 1.2, 218, 322), seg(c, 11.5, 9.6, 4.4, 1.2), circle(c, 11.5, 1.5))
    elif name == 'analyse':
        p.add(px(0, 0, 0, 12), px(0, 12, 12, 12))
        p.add(line([(1.8, 9.5), (3.5, 5), (5.2, 8), (7.2, 2.5), (9.0, 7), (10.5, 5.5), (12.2, 9.0)], 1.1))
    elif name == 'normalize':
        p.add(px(0, 0, 12, 0), px(0, 12, 12, 12))
        for x, h in ((1, 2), (4, 4), (7, 3), (10, 1)):
            p.add(px(x, 6 - h, x + 1, 6 + h))
    elif name == 'search':
        magnifier(p, 4.5, 5.3, 5.3)
    elif name == 'dragndrop':
        for k in range(0, 9, 2):
            p.add(px(k, 0), px(0, k), px(k, 8), px(8, k))
        p.add(poly([(5, 5), (12.5, 9.5), (9.5, 10.3), (11.5, 12.8), (10.6, 13), (8.5, 10.8), (6.5, 12.5)]))
    elif name == 'keyboard':
        p.add(box(0, 1, 12, 11))
        for x in (3, 6, 9):
            p.add(px(x, 2, x, 10))
        p.add(px(2, 2, 4, 6), px(8, 2, 10, 6))
    elif name == 'tap':
        p.add(circle(c, c, 2.0), ring(c, c, 5.6, 1.1))
    elif name == 'eq':
        for x, y in ((2, 7), (6, 3), (10, 8)):
            p.add(px(x, 0, x, 12), rrect(x - 1.5, y, x + 2.5, y + 3, 0.8))
    elif name == 'graph':
        p.add(px(0, 0, 0, 12), px(0, 12, 12, 12))
        p.add([seg(1 + k, 10.5 - 8 * (1 - math.exp(-k / 3.2)), 2 + k, 10.5 - 8 * (1 - math.exp(-(k + 1) / 3.2)), 1.2)
               for k in range(11)])
    elif name == 'clock':
        p.add(ring(c, c, 6.2, 1.1), px(6, 2, 6, 6), seg(c, c, 9.3, 8.3, 1.1, False), circle(c, c, 0.9))
    elif name == 'layout':
        p.add(box(0, 1, 12, 11), px(0, 4, 12, 4), px(5, 4, 5, 11))
    elif name == 'morphing':
        p.add(ring(4.5, 6.5, 4.0, 1.1), box(6, 3, 12, 10))
    elif name == 'network':
        p.add(px(4, 0, 8, 3), px(0, 9, 4, 12), px(8, 9, 12, 12), px(6, 4, 6, 6), px(2, 6, 10, 6),
              px(2, 7, 2, 8), px(10, 7, 10, 8))
    elif name == 'link':
        for (x0, y0, x1, y1) in ((2.6, 10.4, 5.6, 7.4), (7.4, 5.6, 10.4, 2.6)):
            p.add(seg(x0, y0, x1, y1, 4.6))
            p.cut(seg(x0, y0, x1, y1, 2.2))
        p.add(seg(4.6, 8.4, 8.4, 4.6, 1.3))
    elif name == 'bypass':
        p.add(px(0, 9, 2, 9), px(10, 9, 12, 9), arc(c, 9.5, 4.5, 1.1, 180, 0), px(5, 8, 7, 10))
    elif name == 'user':
        p.add(circle(c, 3.8, 3.0), ellipse(c, 13.2, 5.8, 5.0))
        p.cut(rect(0, 13, 13, 14))
    elif name == 'signal':
        p.add([seg(k * 0.5, c - 4.5 * math.sin(k * 0.5 * 2 * math.pi / 12.5),
                   (k + 1) * 0.5, c - 4.5 * math.sin((k + 1) * 0.5 * 2 * math.pi / 12.5), 1.2)
               for k in range(26)])
    elif name == 'pin':
        p.add(circle(c, 5.0, 4.3), poly([(2.7, 7.2), (c, 12.8), (10.3, 7.2)]))
        p.cut(circle(c, 5.0, 1.6))
    elif name == 'bell':
        p.add(poly([(1, 10), (2.6, 8.2), (3.0, 4.8), (4.4, 2.5), (c, 1.8), (8.6, 2.5), (10.0, 4.8), (10.4, 8.2),
                    (12, 10)]), rrect(0.5, 9, 12.5, 10.5, 0.6))
        p.add(circle(c, 1.3, 1.1), ellipse(c, 11.6, 1.6, 1.1))
    elif name == 'stepsequencer':
        for k, on in enumerate((1, 0, 1, 1)):
            x = k * 3 + 1
            p.add(px(x, 3, x + 1, 9) if on else px(x, 8, x + 1, 9))
        p.add(px(0, 11, 12, 11))
    else:
        raise ValueError(name)
    return p


def mirror(p):
    p.ops = [(m, mirrored(s)) for m, s in p.ops]


def mirrored(shape):
    (x0, y0, x1, y1), f = shape
    return (13 - x1, y0, 13 - x0, y1), lambda x, y: f(13 - x, y)


def flip(p):
    p.ops = [(m, flipped(s)) for m, s in p.ops]


def flipped(shape):
    (x0, y0, x1, y1), f = shape
    return (x0, 13 - y1, x1, 13 - y0), lambda x, y: f(x, 13 - y)


def icon_alpha(index, size):
    cover = draw_icon(index, size > 13).coverage(size, size, size / 13)
    return bytes(min(255, int(v * 255 + 0.5)) for v in cover)


def icon_mask(index, size):
    return b'MASK' + struct.pack('<iiii', size, size, 0, 0) + icon_alpha(index, size)


# ---- the cursors: white shapes with a one-pixel dark outline, 64 x 64

def double_arrow(p, cx, cy, dx, dy, reach, shaft=1.5, length=5.0, half=4.5):
    n = math.hypot(dx, dy)
    dx, dy = dx / n, dy / n
    p.add(seg(cx - dx * (reach - length + 0.5), cy - dy * (reach - length + 0.5),
              cx + dx * (reach - length + 0.5), cy + dy * (reach - length + 0.5), shaft * 2, False))
    p.add(head(cx + dx * reach, cy + dy * reach, dx, dy, length, half))
    p.add(head(cx - dx * reach, cy - dy * reach, -dx, -dy, length, half))


def pointer(p, x, y, s=1.25):
    pts = [(0, 0), (0, 16), (3.8, 12.4), (6.4, 18.2), (9.0, 17.0), (6.5, 11.4), (11.6, 11.4)]
    p.add(poly([(x + s * a, y + s * b) for a, b in pts]))


def draw_cursor(index):
    p = Picture()
    hx, hy = HOT_SPOTS[index]
    cx, cy = hx + 0.5, hy + 0.5
    if index == 0:
        pointer(p, hx + 0.5, hy + 0.5)
    elif index == 1:  # an hourglass
        p.add(rect(cx - 6.5, cy - 9.5, cx + 6.5, cy - 8), rect(cx - 6.5, cy + 8, cx + 6.5, cy + 9.5))
        p.add(poly([(cx - 5.5, cy - 8), (cx + 5.5, cy - 8), (cx + 1.2, cy), (cx + 5.5, cy + 8), (cx - 5.5, cy + 8),
                    (cx - 1.2, cy)]))
    elif index == 2:  # a thin cross
        p.add(rect(cx - 9.5, cy - 0.5, cx - 1.5, cy + 0.5), rect(cx + 1.5, cy - 0.5, cx + 9.5, cy + 0.5),
              rect(cx - 0.5, cy - 9.5, cx + 0.5, cy - 1.5), rect(cx - 0.5, cy + 1.5, cx + 0.5, cy + 9.5))
    elif index == 3:  # a text beam
        p.add(rect(cx - 0.5, cy - 8, cx + 0.5, cy + 8), rect(cx - 3.5, cy - 9, cx + 3.5, cy - 8),
              rect(cx - 3.5, cy + 8, cx + 3.5, cy + 9))
    elif index == 4:  # a pointing hand, the finger tip on the hot spot
        x0, y0 = hx - 1.5, hy + 0.5
        p.add(rrect(x0, y0, x0 + 4, y0 + 14, 2))
        for k, top in enumerate((7.5, 8.5, 10)):
            p.add(rrect(x0 + 3.2 + 3.4 * k, y0 + top, x0 + 7 + 3.4 * k, y0 + 15, 1.8))
        p.add(rrect(x0 - 0.5, y0 + 11, x0 + 13.5, y0 + 22, 3.5))
        p.add(seg(x0 - 4.5, y0 + 11, x0 + 0.5, y0 + 16, 3.6))
    elif index == 5:  # not allowed
        p.add(ring(cx, cy, 9.0, 3.0), seg(cx - 5.2, cy + 5.2, cx + 5.2, cy - 5.2, 3.0))
    elif index == 6:  # a pen, its nib on the hot spot
        tip = (hx + 0.5, hy + 0.5)
        p.add(poly([tip, (tip[0] + 4.5, tip[1] + 5), (tip[0] - 1.5, tip[1] + 6.5)]))
        p.add(seg(tip[0] + 1.6, tip[1] + 6.6, tip[0] + 6.6, tip[1] + 22, 5.0, False))
    elif index == 7:  # an eraser, its rubbing corner on the hot spot
        x, y = hx + 0.5, hy + 0.5
        p.add(poly([(x, y), (x + 7, y - 4), (x + 17, y + 12), (x + 10, y + 16)]))
        p.cut(seg(x + 2.2, y + 4.2, x + 9.0, y + 0.2, 1.0, False))
    elif index == 8:  # a pointer with a selection frame
        pointer(p, hx + 0.5, hy + 0.5)
        for k in range(0, 12, 3):
            p.add(rect(hx + 12 + k, hy + 20, hx + 14 + k, hy + 21), rect(hx + 12 + k, hy + 32, hx + 14 + k, hy + 33),
                  rect(hx + 11, hy + 21 + k, hx + 12, hy + 23 + k), rect(hx + 23, hy + 21 + k, hx + 24, hy + 23 + k))
    elif index == 9:  # move: four arrows
        double_arrow(p, cx, cy, 1, 0, 11)
        double_arrow(p, cx, cy, 0, 1, 11)
    elif index == 10:
        double_arrow(p, cx, cy, 1, 1, 12, 1.5, 6.0, 4.8)
    elif index == 11:
        double_arrow(p, cx, cy, 0, 1, 11)
    elif index == 12:
        double_arrow(p, cx, cy, 1, 0, 11)
    elif index in (14, 15):  # a pointer with a small framed plus: a drop
        pointer(p, hx + 0.5, hy + 0.5)
        bx, by = hx + 13, hy + 18
        p.add(rect(bx, by, bx + 10, by + 10))
        p.cut(rect(bx + 4.5, by + 2, bx + 5.5, by + 8), rect(bx + 2, by + 4.5, bx + 8, by + 5.5))
    return p


def cursor_pixels(index):
    size = 64
    if index == 13:
        return bytes(size * size * 4)  # the hidden cursor
    fill = draw_cursor(index).coverage(size, size, 1.0)
    rows = []
    for y in range(size):
        row = bytearray()
        for x in range(size):
            f = fill[y * size + x]
            # The outline: the fill grown by one pixel, drawn dark.
            a = max(fill[yy * size + xx] for yy in range(max(0, y - 1), min(size, y + 2))
                    for xx in range(max(0, x - 1), min(size, x + 2)))
            a = max(a, f)
            v = int(255 * f / a + 0.5) if a > 0 else 0
            row += bytes((v, v, v, int(a * 255 + 0.5)))
        rows.append(bytes(row))
    return b''.join(rows)


def tga(index):
    # Type 2 (uncompressed true colour), 32 bits, descriptor 0x28: top-left
    # origin with eight alpha bits.
    header = struct.pack('<BBBHHBHHHHBB', 0, 0, 2, 0, 0, 0, 0, 0, 64, 64, 32, 0x28)
    return header + cursor_pixels(index)


def c_array(name, data):
    lines = []
    for i in range(0, len(data), 20):
        lines.append('    ' + ', '.join('0x%02X' % b for b in data[i:i + 20]) + ',')
    return 'const std::uint8_t %s[] = {\n%s\n};' % (name, '\n'.join(lines))


def main():
    out = ['// Generated by tools/gen_style_artwork.py. Do not edit.',
           '#include "gui/style/KStyleArtwork.h"', '', '// clang-format off', 'namespace {']
    pictures = [tga(i) for i in range(15)]
    pictures.append(pictures[14])  # 14 and 15 share one picture
    cursors = [zlib.compress(t, 9) for t in pictures]
    small = [zlib.compress(icon_mask(i, 13), 9) for i in range(138)]
    large = [zlib.compress(icon_mask(i, 26), 9) for i in range(138)]
    for i, blob in enumerate(cursors):
        out.append(c_array('kCursor%d' % i, blob))
    for i, blob in enumerate(small):
        out.append(c_array('kSmallIcon%d' % i, blob))
    for i, blob in enumerate(large):
        out.append(c_array('kLargeIcon%d' % i, blob))
    out.append('} // namespace\n')
    out.append('const KPackedPicture kBuiltInCursors[kBuiltInCursorCount] = {')
    out += ['    {kCursor%d, %d},' % (i, len(b)) for i, b in enumerate(cursors)]
    out.append('};\n')
    out.append('const KPackedPicture kBuiltInSmallIcons[kBuiltInIconCount] = {')
    out += ['    {kSmallIcon%d, %d},' % (i, len(b)) for i, b in enumerate(small)]
    out.append('};\n')
    out.append('const KPackedPicture kBuiltInLargeIcons[kBuiltInIconCount] = {')
    out += ['    {kLargeIcon%d, %d},' % (i, len(b)) for i, b in enumerate(large)]
    out.append('};')
    out.append('// clang-format on')
    open(sys.argv[1], 'w').write('\n'.join(out) + '\n')


if __name__ == '__main__':
    main()
