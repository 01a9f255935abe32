#!/usr/bin/env python3
"""Draws the product's editor images and packs them as KIMG blobs.

The sources are readable: data/product/images/images.json lists the images
(name, size, frames, KIMG type, alpha prediction), look.json the colours,
fonts and part geometry; the background's panels and labels follow the
control positions of data/product/plugin.xml and the knob labels are the
names of the multiparameters in data/product/settings.xml. Everything is
vector drawing (cairo, antialiased), packed with zlib and libjpeg (PIL).

All images are 2x artwork: the editor draws them at half their pixel size
at zoom 1, so strokes and type are sized to stay crisp at both zooms.

Usage:
  gen_product_images.py <data/product folder> <output .cpp>
  gen_product_images.py <data/product folder> --preview <folder>
      writes every image as PNG and a composite of the editor (full size
      and at 50 %) into the folder, without packing.
"""
import io
import json
import math
import os
import struct
import sys
import xml.etree.ElementTree as ET
import zlib

try:
    import cairo
    from PIL import Image, ImageChops
except ImportError as missing:  # the Debian packages python3-cairo, python3-pil
    raise SystemExit('gen_product_images.py needs python3-cairo and python3-pil: %s' % missing)

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from gen_builtin_resources import c_byte_lines, write_if_changed  # noqa: E402

TAU = 2 * math.pi


# ---------------------------------------------------------------- sources

class Sources:
    def __init__(self, folder):
        images = json.load(open(os.path.join(folder, 'images', 'images.json')))['images']
        self.images = images
        self.table = {entry['name']: entry for entry in images}
        look = json.load(open(os.path.join(folder, 'images', 'look.json')))
        self.colors = {key: value for key, value in look['colors'].items()}
        self.models = look['models']
        self.fonts = look['fonts']
        self.knobs = look['knobs']
        self.segments = look['meterSegments']
        self.level_scale = look['levelScale']
        self.gain_scale = look['gainScale']
        self.controls = [c.attrib for c in ET.parse(os.path.join(folder, 'plugin.xml')).getroot()
                         if c.tag == 'control']
        self.parameter_names = {}
        self.parameter_groups = {}
        settings = ET.parse(os.path.join(folder, 'settings.xml')).getroot()
        for node in settings.iter():
            if node.tag.startswith('MultiParameter') and node.tag[len('MultiParameter'):].isdigit():
                # Editor targets count from 1, the stored multiparameters from 0.
                target = int(node.tag[len('MultiParameter'):]) + 1
                self.parameter_names[target] = node.attrib.get('Name', '')
                self.parameter_groups[target] = node.attrib.get('Group', '')

    def color(self, key):
        return hex_color(self.colors[key])

    def value_display(self, target):
        """The rectangle of the value text ("units") of a multiparameter, or None."""
        for c in self.controls:
            if c.get('type') == 'units' and c['target'] == target:
                return self.rect(c)
        return None

    def model(self, name):
        return next(m for m in self.models if m['name'] == name)

    def frame_height(self, name):
        entry = self.table[name]
        return entry['height'] // entry['frames']

    def control(self, **match):
        for c in self.controls:
            if all(c.get(k) == v for k, v in match.items()):
                return c
        raise SystemExit('no control %r in plugin.xml' % match)

    def rect(self, control):
        """The control's rectangle in background pixels: its "size" or its
        image's width and frame (sliders: their "height" of travel)."""
        x, y = (int(v) for v in control['pos'].split(','))
        if 'size' in control:
            w, h = (int(v) for v in control['size'].split(','))
            return x, y, w, h
        entry = self.table[control['image']]
        if control.get('type') == 'slider':
            return x, y, entry['width'], int(control['height'])
        if 'height' in control:
            return x, y, entry['width'], int(control['height'])
        return x, y, entry['width'], entry['height'] // entry['frames']


def hex_color(text, alpha=1.0):
    return (int(text[0:2], 16) / 255.0, int(text[2:4], 16) / 255.0, int(text[4:6], 16) / 255.0, alpha)


def with_alpha(color, alpha):
    return color[0], color[1], color[2], color[3] * alpha


def mix(a, b, t):
    return tuple(a[i] + (b[i] - a[i]) * t for i in range(4))


# ---------------------------------------------------------------- drawing helpers

def canvas(width, height):
    surface = cairo.ImageSurface(cairo.FORMAT_ARGB32, width, height)
    ctx = cairo.Context(surface)
    options = cairo.FontOptions()
    options.set_antialias(cairo.ANTIALIAS_GRAY)
    options.set_hint_style(cairo.HINT_STYLE_NONE)
    options.set_hint_metrics(cairo.HINT_METRICS_OFF)
    ctx.set_font_options(options)
    return surface, ctx


def rounded(ctx, x, y, w, h, r):
    r = max(0.0, min(r, w / 2.0, h / 2.0))
    ctx.new_sub_path()
    ctx.arc(x + w - r, y + r, r, -math.pi / 2, 0)
    ctx.arc(x + w - r, y + h - r, r, 0, math.pi / 2)
    ctx.arc(x + r, y + h - r, r, math.pi / 2, math.pi)
    ctx.arc(x + r, y + r, r, math.pi, 3 * math.pi / 2)
    ctx.close_path()


def fill(ctx, color):
    ctx.set_source_rgba(*color)
    ctx.fill()


def vertical_gradient(y0, y1, top, bottom):
    g = cairo.LinearGradient(0, y0, 0, y1)
    g.add_color_stop_rgba(0, *top)
    g.add_color_stop_rgba(1, *bottom)
    return g


def panel(ctx, x, y, w, h, r, face, edge=None, edge_width=2.0):
    rounded(ctx, x, y, w, h, r)
    ctx.set_source(face) if isinstance(face, cairo.Pattern) else ctx.set_source_rgba(*face)
    if edge is None:
        ctx.fill()
        return
    ctx.fill_preserve()
    ctx.set_source_rgba(*edge)
    ctx.set_line_width(edge_width)
    ctx.new_path()
    half = edge_width / 2.0
    rounded(ctx, x + half, y + half, w - edge_width, h - edge_width, max(0.0, r - half))
    ctx.stroke()


def text(ctx, s, x, y, size, color, family, bold=True, align='center', spacing=0.0):
    """Draws s with its cap height centred on y; align by x (left, center,
    right). Returns the drawn width."""
    ctx.select_font_face(family, cairo.FONT_SLANT_NORMAL,
                         cairo.FONT_WEIGHT_BOLD if bold else cairo.FONT_WEIGHT_NORMAL)
    ctx.set_font_size(size)
    cap = ctx.text_extents('H')
    widths = [ctx.text_extents(ch).x_advance for ch in s]
    width = sum(widths) + spacing * max(0, len(s) - 1)
    if align == 'center':
        left = x - width / 2.0
    elif align == 'right':
        left = x - width
    else:
        left = x
    baseline = y - (cap.y_bearing + cap.height / 2.0)
    ctx.set_source_rgba(*color)
    if spacing == 0.0:
        ctx.move_to(left, baseline)
        ctx.show_text(s)
    else:
        at = left
        for ch, w in zip(s, widths):
            ctx.move_to(at, baseline)
            ctx.show_text(ch)
            at += w + spacing
    ctx.new_path()
    return width


def strip(frame_width, frame_height, frames, draw):
    """A vertical strip: draw(ctx, index) paints frame index at the origin."""
    surface, ctx = canvas(frame_width, frame_height * frames)
    for k in range(frames):
        ctx.save()
        ctx.rectangle(0, k * frame_height, frame_width, frame_height)
        ctx.clip()
        ctx.translate(0, k * frame_height)
        draw(ctx, k)
        ctx.restore()
    return surface


# ---------------------------------------------------------------- the images

class Artist:
    def __init__(self, src):
        self.src = src
        self.c = src.color
        self.label_font = src.fonts['label']
        self.title_font = src.fonts['title']

    # -- buttons of the top bar: frame 0 normal, frame 1 pressed or selected

    def button_face(self, ctx, w, h, state, lit=None):
        inset = 4
        if state == 0:
            face = vertical_gradient(inset, h - inset, mix(self.c('panelRaised'), self.c('lineBright'), 0.25),
                                     self.c('panelRaised'))
            edge = self.c('lineBright')
        elif lit is not None:
            face = vertical_gradient(inset, h - inset, mix(lit, (1, 1, 1, 1), 0.12), lit)
            edge = mix(lit, (1, 1, 1, 1), 0.3)
        else:
            face = vertical_gradient(inset, h - inset, self.c('panel'), mix(self.c('panel'), self.c('panelRaised'), 0.6))
            edge = self.c('accent')
        panel(ctx, inset, inset, w - 2 * inset, h - 2 * inset, 12, face, edge, 2.0)

    def letter_button(self, letter):
        def draw(ctx, k):
            self.button_face(ctx, 64, 64, k, self.c('accent') if k else None)
            text(ctx, letter, 32, 32, 30, self.c('well') if k else self.c('text'), self.title_font)
        return strip(64, 64, 2, draw)

    def icon_color(self, k):
        return self.c('accent') if k else self.c('text')

    def chevron_button(self, direction):
        def draw(ctx, k):
            self.button_face(ctx, 64, 64, k)
            ctx.set_source_rgba(*self.icon_color(k))
            ctx.set_line_width(4.5)
            ctx.set_line_cap(cairo.LINE_CAP_ROUND)
            ctx.set_line_join(cairo.LINE_JOIN_ROUND)
            d = 7 * direction
            ctx.move_to(32 - d, 20)
            ctx.line_to(32 + d, 32)
            ctx.line_to(32 - d, 44)
            ctx.stroke()
        return strip(64, 64, 2, draw)

    def history_button(self, direction):
        """An open circular arrow whose head turns back (undo, direction 1) or
        on (redo, -1)."""
        def draw(ctx, k):
            self.button_face(ctx, 64, 64, k)
            color = self.icon_color(k)
            ctx.save()
            ctx.translate(32, 33)
            ctx.scale(direction, 1)
            ctx.set_source_rgba(*color)
            ctx.set_line_width(4.5)
            ctx.set_line_cap(cairo.LINE_CAP_ROUND)
            r = 11
            start, end = math.radians(200), math.radians(200 + 250)
            ctx.arc(0, 0, r, start, end)
            ctx.stroke()
            # The head at the arc's start, pointing along the turn.
            hx, hy = r * math.cos(start), r * math.sin(start)
            tx, ty = -math.sin(start), math.cos(start)   # tangent (clockwise)
            nx, ny = math.cos(start), math.sin(start)    # outward normal
            tip = (hx - tx * 8, hy - ty * 8)
            ctx.move_to(*tip)
            ctx.line_to(hx + nx * 7 + tx * 1.5, hy + ny * 7 + ty * 1.5)
            ctx.line_to(hx - nx * 7 + tx * 1.5, hy - ny * 7 + ty * 1.5)
            ctx.close_path()
            ctx.fill()
            ctx.restore()
        return strip(64, 64, 2, draw)

    def copy_button(self):
        def draw(ctx, k):
            self.button_face(ctx, 128, 64, k)
            color = self.icon_color(k)
            ctx.set_source_rgba(*color)
            ctx.set_line_width(3)
            rounded(ctx, 22.5, 19.5, 17, 20, 3)
            ctx.stroke()
            rounded(ctx, 29.5, 25.5, 17, 20, 3)
            ctx.set_source_rgba(*(self.c('panel') if k else self.c('panelRaised')))
            ctx.fill_preserve()
            ctx.set_source_rgba(*color)
            ctx.stroke()
            text(ctx, 'COPY', 83, 32, 20, color, self.label_font, spacing=1.5)
        return strip(128, 64, 2, draw)

    def bypass_button(self):
        def draw(ctx, k):
            lit = self.c('bypassOn')
            self.button_face(ctx, 128, 64, k, lit if k else None)
            color = self.c('well') if k else self.c('text')
            ctx.set_source_rgba(*color)
            ctx.set_line_width(3.5)
            ctx.set_line_cap(cairo.LINE_CAP_ROUND)
            cx, cy, r = 25, 33, 10
            ctx.arc(cx, cy, r, math.radians(-60), math.radians(240))
            ctx.stroke()
            ctx.move_to(cx, cy - 14)
            ctx.line_to(cx, cy - 3)
            ctx.stroke()
            text(ctx, 'BYPASS', 76, 32, 19, color, self.label_font, spacing=1.0)
        return strip(128, 64, 2, draw)

    def gear_button(self):
        """The settings menu's button: a cog of eight teeth around a hole."""
        def draw(ctx, k):
            self.button_face(ctx, 64, 64, k)
            ctx.set_source_rgba(*self.icon_color(k))
            cx, cy, outer, inner, teeth = 32, 32, 15.5, 11.0, 8
            # Each tooth a flat-topped trapezoid: wider at its root than at
            # its tip, so it reads as a cog at 32 pixels too.
            pitch = TAU / teeth
            for i in range(teeth):
                mid = i * pitch - math.pi / 2
                ctx.arc(cx, cy, inner, mid - pitch * 0.5, mid - pitch * 0.24)
                ctx.line_to(cx + outer * math.cos(mid - pitch * 0.15), cy + outer * math.sin(mid - pitch * 0.15))
                ctx.line_to(cx + outer * math.cos(mid + pitch * 0.15), cy + outer * math.sin(mid + pitch * 0.15))
                ctx.arc(cx, cy, inner, mid + pitch * 0.24, mid + pitch * 0.5)
            ctx.close_path()
            ctx.new_sub_path()
            ctx.arc_negative(cx, cy, 5.0, TAU, 0)
            ctx.close_path()
            ctx.set_fill_rule(cairo.FILL_RULE_EVEN_ODD)
            ctx.fill()
            ctx.set_fill_rule(cairo.FILL_RULE_WINDING)
        return strip(64, 64, 2, draw)

    def oversampling_labels(self):
        return ['%dx' % (1 << n) for n in range(self.src.table['oversampling']['frames'])]

    def oversampling_switch(self):
        """Side by side segments, one per factor; frame k lights segment k.
        A click on a segment chooses it."""
        entry = self.src.table['oversampling']
        w, fh = entry['width'], entry['height'] // entry['frames']
        labels = self.oversampling_labels()
        segment = w / float(len(labels))

        def draw(ctx, k):
            panel(ctx, 0, 0, w, fh, 10, self.c('well'), self.c('line'), 1.5)
            for i, label in enumerate(labels):
                x = i * segment
                if i == k:
                    lit = self.c('accent')
                    panel(ctx, x + 3, 3, segment - 6, fh - 6, 8,
                          vertical_gradient(3, fh - 3, mix(lit, (1, 1, 1, 1), 0.12), lit), mix(lit, (1, 1, 1, 1), 0.3),
                          1.5)
                elif i > 0 and i != k + 1:
                    ctx.rectangle(round(x) - 1, 10, 2, fh - 20)
                    fill(ctx, self.c('line'))
                color = self.c('well') if i == k else self.c('textDim')
                text(ctx, label, x + segment / 2.0, fh / 2.0, 21, color, self.label_font)
        return strip(w, fh, entry['frames'], draw)

    # -- the models: bypass switch (name and meter frame) and gain-reduction meter

    def model_geometry(self, model):
        """The switch's frame size and the meter's rectangle inside it."""
        switch = self.src.control(image=model['image'])
        meter = self.src.control(image=model['meter'])
        sx, sy, sw, sh = self.src.rect(switch)
        mx, my, mw, mh = self.src.rect(meter)
        return sw, sh, (mx - sx, my - sy, mw, mh)

    def model_switch(self, model):
        w, h, (mx, my, mw, mh) = self.model_geometry(model)
        color = hex_color(model['color'])
        label_on_top = my > h - (my + mh)
        e = min(4, mx, w - mx - mw, my if not label_on_top else 4, (h - my - mh) if label_on_top else 4)

        def draw(ctx, k):
            bypassed = k == 1
            edge = self.c('lineBright') if bypassed else color
            # The meter's frame; bypassed, a veil dims the meter inside.
            if bypassed:
                rounded(ctx, mx, my, mw, mh, 4)
                fill(ctx, with_alpha(self.c('well'), 0.62))
            ctx.set_source_rgba(*edge)
            ctx.set_line_width(2)
            rounded(ctx, mx - e + 1, my - e + 1, mw + 2 * e - 2, mh + 2 * e - 2, 6)
            ctx.stroke()
            # The name in the free band above or below the meter.
            if label_on_top:
                band = (0, my - e)
            else:
                band = (my + mh + e, h)
            cy = (band[0] + band[1]) / 2.0
            name_color = self.c('textFaint') if bypassed else color
            text(ctx, model['name'], w / 2.0, cy, 21, name_color, self.label_font)
        return strip(w, h, 2, draw)

    def meter_segments(self, height, count):
        """Row spans (top, bottom exclusive) of the meter's segments from the
        top, on the boundaries the meter's filler steps through."""
        bounds = [height * i // count for i in range(count + 1)]
        return [(bounds[i], bounds[i + 1]) for i in range(count)]

    def gain_reduction_meter(self, model):
        w, h = 48, 224
        color = hex_color(model['color'])
        surface, ctx = canvas(w, h)
        for i, (top, bottom) in enumerate(self.meter_segments(h, self.src.segments)):
            t = i / (self.src.segments - 1)
            shade = mix(mix(color, (1, 1, 1, 1), 0.25), color, t)
            rounded(ctx, 4, top + 1, w - 8, bottom - top - 2, 1.5)
            fill(ctx, shade)
        return surface

    def level_meter(self):
        w, h = 48, 472
        count = self.src.segments
        surface, ctx = canvas(w, h)
        low, mid, high = self.c('meterLow'), self.c('meterMid'), self.c('meterHigh')
        for i, (top, bottom) in enumerate(self.meter_segments(h, count)):
            from_bottom = count - 1 - i
            if from_bottom >= count - 3:
                shade = high
            elif from_bottom >= count - 9:
                shade = mid
            else:
                shade = mix(low, mid, from_bottom / (count - 9) * 0.35)
            rounded(ctx, 4, top + 1.5, w - 8, bottom - top - 3, 2)
            fill(ctx, shade)
        return surface

    # -- the order control's strip: one band per model, in the models' order

    def order_strip(self):
        w, band = 110, 48

        def draw(ctx, k):
            model = self.src.models[k]
            color = hex_color(model['color'])
            face = vertical_gradient(4, band - 4, mix(color, (1, 1, 1, 1), 0.12), color)
            panel(ctx, 3, 4, w - 6, band - 8, 9, face)
            # Grip: the tile is dragged to change the order.
            ctx.set_source_rgba(*with_alpha(self.c('well'), 0.45))
            for gx in (12, 18):
                for gy in (17, 24, 31):
                    ctx.arc(gx, gy, 1.9, 0, TAU)
                    ctx.fill()
            text(ctx, model['name'], w / 2.0 + 7, band / 2.0, 21, self.c('well'), self.label_font)
        return strip(w, band, 4, draw)

    # -- the gain sliders' handle: a cap on the track with a pointer across the meter

    def gain_handle(self, control_image):
        w, h = 96, 128
        cap_left, cap_width = self.slider_cap(control_image)
        surface, ctx = canvas(w, h)
        cy = h / 2.0
        # No pointer reaches over the meter beside it: the fader reads on its
        # own scale, left of its track.
        # Shadow, then the cap.
        for spread, alpha in ((6, 0.10), (4, 0.14), (2, 0.2)):
            rounded(ctx, cap_left - spread + 1, cy - 34 - spread + 4, cap_width + 2 * spread - 2, 68 + 2 * spread, 10 + spread)
            fill(ctx, (0, 0, 0, alpha))
        face = vertical_gradient(cy - 34, cy + 34, (0.38, 0.41, 0.45, 1), (0.19, 0.21, 0.24, 1))
        panel(ctx, cap_left, cy - 34, cap_width, 68, 9, face, self.c('knobRim'), 1.5)
        for dy in (-16, -10, 10, 16):
            ctx.rectangle(cap_left + 10, cy + dy - 1, cap_width - 20, 2)
            fill(ctx, with_alpha(self.c('well'), 0.55))
        ctx.rectangle(cap_left + 6, cy - 2, cap_width - 12, 4)
        fill(ctx, self.c('accent'))
        return surface

    def meter_beside(self, slider):
        """The level meter that the slider's handle reaches over."""
        sx, _, sw, _ = self.src.rect(slider)
        for c in self.src.controls:
            if c.get('image') == 'meter' and sx < self.src.rect(c)[0] < sx + sw:
                return c
        raise SystemExit('no meter beside the slider of %s' % slider['image'])

    def slider_cap(self, image):
        """The cap's left edge and width inside the handle: the same cap on
        every slider, centred in the part left of its meter."""
        rooms = []
        for slider in (c for c in self.src.controls if c.get('type') == 'slider'):
            rooms.append((slider['image'], self.src.rect(self.meter_beside(slider))[0] - self.src.rect(slider)[0]))
        width = min(48, min(room for _, room in rooms) - 10)
        room = dict(rooms)[image]
        return (room - width) // 2, width

    # -- knobs

    def sweep(self):
        half = math.radians(self.src.knobs['sweep'])
        start = -math.pi / 2 - half
        return start, 2 * half

    def knob_frame(self, ctx, cx, cy, geometry, v):
        arc, arc_width, dial = geometry['arc'], geometry['arcWidth'], geometry['dial']
        start, span = self.sweep()
        angle = start + span * v
        # Drop shadow.
        g = cairo.RadialGradient(cx, cy + dial * 0.1, dial * 0.7, cx, cy + dial * 0.1, dial * 1.18)
        g.add_color_stop_rgba(0, 0, 0, 0, 0.55)
        g.add_color_stop_rgba(1, 0, 0, 0, 0)
        ctx.set_source(g)
        ctx.arc(cx, cy + dial * 0.1, dial * 1.18, 0, TAU)
        ctx.fill()
        # Value arc over its track.
        ctx.set_line_cap(cairo.LINE_CAP_ROUND)
        ctx.set_line_width(arc_width)
        ctx.set_source_rgba(*self.c('arcTrack'))
        ctx.arc(cx, cy, arc, start, start + span)
        ctx.stroke()
        ctx.set_source_rgba(*self.c('accent'))
        ctx.arc(cx, cy, arc, start, max(angle, start + 0.002))
        ctx.stroke()
        # Dial: a flat face lit from above, with a thin rim.
        ctx.arc(cx, cy, dial, 0, TAU)
        ctx.set_source(vertical_gradient(cy - dial, cy + dial, self.c('knobTop'), self.c('knobBottom')))
        ctx.fill()
        ctx.arc(cx, cy, dial - 0.75, 0, TAU)
        ctx.set_source(vertical_gradient(cy - dial, cy + dial, self.c('knobRim'), with_alpha(self.c('knobRim'), 0.15)))
        ctx.set_line_width(1.5)
        ctx.stroke()
        ctx.arc(cx, cy, dial * 0.8, 0, TAU)
        ctx.set_source(vertical_gradient(cy - dial, cy + dial, self.c('knobBottom'), self.c('knobTop')))
        ctx.fill()
        ctx.arc(cx, cy, dial * 0.8 - 1, 0, TAU)
        ctx.set_source(vertical_gradient(cy - dial, cy + dial, self.c('knobTop'),
                                         mix(self.c('knobTop'), self.c('knobBottom'), 0.5)))
        ctx.fill()
        # Pointer.
        ctx.set_source_rgba(*self.c('pointer'))
        ctx.set_line_width(max(3.0, dial * 0.11))
        ux, uy = math.cos(angle), math.sin(angle)
        ctx.move_to(cx + ux * dial * 0.32, cy + uy * dial * 0.32)
        ctx.line_to(cx + ux * dial * 0.9, cy + uy * dial * 0.9)
        ctx.stroke()

    def knob_strip(self, name):
        entry = self.src.table[name]
        w, fh, n = entry['width'], entry['height'] // entry['frames'], entry['frames']
        geometry = self.src.knobs[name]
        return strip(w, fh, n, lambda ctx, k: self.knob_frame(ctx, w / 2.0, fh / 2.0, geometry, k / (n - 1)))

    # -- the X/Y pad's handle

    def pad_handle(self):
        surface, ctx = canvas(19, 19)
        ctx.arc(9.5, 9.5, 9.2, 0, TAU)
        fill(ctx, with_alpha(self.c('well'), 0.6))
        ctx.arc(9.5, 9.5, 8, 0, TAU)
        fill(ctx, self.c('pointer'))
        ctx.arc(9.5, 9.5, 4.2, 0, TAU)
        fill(ctx, self.c('accent'))
        return surface

    # -- logo: the "www" link, frame 0 normal, frame 1 pressed

    def logo(self):
        w, fh = 256, 128

        def draw(ctx, k):
            # The mark: a compressor's transfer curve, bending away from the
            # faint unity line at its knee, in the models' colours.
            mx, my, size = w / 2.0 - 23, 6, 46
            panel(ctx, mx, my, size, size, 11, self.c('panelRaised'), self.c('lineBright'), 2)
            x0, y0, x1, y1 = mx + 10, my + size - 10, mx + size - 10, my + 10
            ctx.set_source_rgba(*self.c('textFaint'))
            ctx.set_line_width(1.5)
            ctx.set_dash([3, 3])
            ctx.move_to(x0, y0)
            ctx.line_to(x1, y1)
            ctx.stroke()
            ctx.set_dash([])
            g = cairo.LinearGradient(x0, 0, x1, 0)
            for i, model in enumerate(self.src.models):
                g.add_color_stop_rgba(i / 3.0, *hex_color(model['color']))
            ctx.set_source(g)
            ctx.set_line_width(4)
            ctx.set_line_cap(cairo.LINE_CAP_ROUND)
            ctx.set_line_join(cairo.LINE_JOIN_ROUND)
            knee = 0.55
            kx, ky = x0 + (x1 - x0) * knee, y0 + (y1 - y0) * knee
            ctx.move_to(x0, y0)
            ctx.line_to(kx - 3, ky + 3)
            ctx.curve_to(kx, ky, kx + 4, ky - 2, x1, ky - (y0 - y1) * (1 - knee) * 0.3)
            ctx.stroke()
            word = self.c('accent') if k else self.c('text')
            text(ctx, 'VEXHOLT', w / 2.0, 80, 34, word, self.title_font, spacing=5)
            text(ctx, 'TARNWICK', w / 2.0, 111, 13, self.c('textDim'), self.title_font, spacing=4)
        return strip(w, fh, 2, draw)

    # -- background: panels behind the controls, labels and scales

    def background(self):
        src = self.src
        W, H = 1280, 1180
        surface, ctx = canvas(W, H)
        ctx.set_source(vertical_gradient(0, H, mix(self.c('window'), self.c('panel'), 0.35), self.c('window')))
        ctx.paint()
        self.top_bar(ctx)
        for slider in (c for c in src.controls if c.get('type') == 'slider'):
            self.gain_column(ctx, slider)
        self.centre(ctx)
        self.knob_panels(ctx)
        self.oversampling_panel(ctx)
        return surface

    def oversampling_panel(self, ctx):
        # A panel of its own between the dry/wet and detector panels, named
        # above the switch.
        x, y, w, h = self.src.rect(self.src.control(target='oversampling'))
        left, right, top, bottom = x - 12, x + w + 12, y - 46, y + h + 14
        panel(ctx, left, top, right - left, bottom - top, 18, self.c('panel'), self.c('line'), 2)
        self.label(ctx, 'OVERSAMPLING', (left + right) / 2.0, top + 22, 18, self.c('textDim'))

    def top_bar(self, ctx):
        # The editor's own actions (A/B, presets, history, bypass, the
        # settings menu) but the logo's link and the oversampling switch,
        # which sit lower.
        src = self.src
        boxes = [src.rect(c) for c in src.controls
                 if not c['target'].isdigit() and c['target'] not in ('www', 'oversampling')]
        left = min(b[0] for b in boxes) - 27
        right = max(b[0] + b[2] for b in boxes) + 20
        top, bottom = 71 - 20, 71 + 64 + 20
        panel(ctx, left, top, right - left, bottom - top, 20,
              vertical_gradient(top, bottom, self.c('panelRaised'), self.c('panel')), self.c('line'), 2)
        # Separators between the groups: A/B, presets, history, bypass.
        order = sorted(boxes)
        for a, b in zip(order, order[1:]):
            gap = b[0] - (a[0] + a[2])
            if gap >= 10:
                x = a[0] + a[2] + gap / 2.0
                ctx.rectangle(round(x) - 1, top + 18, 2, bottom - top - 36)
                fill(ctx, self.c('line'))
        # The preset name sits on a light display field (its text is dark).
        x, y, w, h = src.rect(src.control(target='presets'))
        panel(ctx, x - 4, y - 4, w + 8, h + 8, 12, self.c('well'))
        panel(ctx, x, y, w, h, 9, vertical_gradient(y, y + h, mix(self.c('display'), (1, 1, 1, 1), 0.2),
                                                     self.c('display')), self.c('displayEdge'), 1.5)

    def label(self, ctx, s, x, y, size=19, color=None, align='center'):
        text(ctx, s, x, y, size, color or self.c('textDim'), self.label_font, spacing=1.6, align=align)

    def name_of(self, control):
        return self.src.parameter_names.get(int(control['target']), '').upper()

    def gain_column(self, ctx, slider):
        handle = slider['image']
        sx, sy, sw, sh = self.src.rect(slider)
        mx, my, mw, mh = self.src.rect(self.meter_beside(slider))
        scale = self.src.level_scale
        gain = self.src.gain_scale
        left, right = min(sx, mx) - 18 - gain['width'], max(sx + sw, mx + mw) + 16 + scale['width']
        top = sy - 42
        value = self.src.value_display(slider['target'])
        bottom = max(sy + sh + 14, value[1] + value[3] + 8) if value else sy + sh + 14
        panel(ctx, left, top, right - left, bottom - top, 18, self.c('panel'), self.c('line'), 2)
        text(ctx, self.name_of(slider), (left + right) / 2.0, top + 22, 20, self.c('textDim'), self.label_font,
             spacing=1.0)
        # The track under the cap's centre; the handle's centre runs from
        # half a handle below the top to half a handle above the bottom.
        cap_left, cap_width = self.slider_cap(handle)
        tx = sx + cap_left + cap_width / 2.0
        half = self.src.table[handle]['height'] / 2.0
        y0, y1 = sy + half, sy + sh - half
        panel(ctx, tx - 5, y0 - 8, 10, y1 - y0 + 16, 5, self.c('well'), self.c('line'), 1.5)
        # The fader's own scale, left of its track: the gain runs linearly in
        # decibels from its lowest to its highest, 0 dB in the middle.
        low, high = gain['min'], gain['max']
        for db in range(high, low - 1, -gain['step']):
            y = y1 - (y1 - y0) * (db - low) / float(high - low)
            labelled = db in gain['labels']
            length = 10 if labelled else 6
            ctx.rectangle(sx + cap_left - 4 - length, round(y) - 1, length, 2)
            fill(ctx, self.c('textDim') if labelled else self.c('textFaint'))
            if labelled:
                words = '0' if db == 0 else ('%+d' % db).replace('-', '\u2212')
                text(ctx, words, sx + cap_left - 20, y, 16, self.c('text'), self.label_font, bold=False,
                     align='right')
        self.meter_well(ctx, mx, my, mw, mh, None)
        # The level scale beside the meter: the meter rises linearly in
        # decibels from the floor to 0 dB.
        floor = scale['floor']
        for db in range(0, floor - 1, -scale['step']):
            y = my + mh * (db / float(floor))
            labelled = db in scale['labels']
            ctx.rectangle(mx + mw + 5, round(y) - 1, 7 if labelled else 4, 2)
            fill(ctx, self.c('textDim') if labelled else self.c('textFaint'))
            if labelled:
                y = min(max(y, my + 6), my + mh - 6)
                text(ctx, '%d' % db if db else '0', mx + mw + 15, y, 16, self.c('textDim'), self.label_font,
                     bold=False, align='left')

    def meter_well(self, ctx, mx, my, mw, mh, tint):
        panel(ctx, mx - 3, my - 3, mw + 6, mh + 6, 6, self.c('well'), self.c('line'), 1.5)
        unlit = mix(self.c('panel'), tint, 0.12) if tint else self.c('panel')
        inset = 1.0 if mh < 300 else 1.5
        for top, bottom in self.meter_segments(mh, self.src.segments):
            rounded(ctx, mx + 4, my + top + inset, mw - 8, bottom - top - 2 * inset, 1.5)
            fill(ctx, unlit)

    def centre(self, ctx):
        src = self.src
        pad = src.rect(src.control(type='xypad'))
        order = src.rect(src.control(type='order'))
        switches = [src.rect(src.control(image=m['image'])) for m in src.models]
        left = min(s[0] for s in switches) - 22
        right = max(s[0] + s[2] for s in switches) + 16
        top = min(s[1] for s in switches) - 36
        bottom = order[1] + order[3] + 18
        panel(ctx, left, top, right - left, bottom - top, 22, self.c('panel'), self.c('line'), 2)
        # Each model's section in its colour: the bypass switch and its meter.
        for model in src.models:
            color = hex_color(model['color'])
            x, y, w, h = src.rect(src.control(image=model['image']))
            # Grown outwards only: the upper and lower switches nearly touch.
            grow_up, grow_down = (6, 0) if 'top' in model['corner'] else (0, 6)
            panel(ctx, x - 6, y - grow_up, w + 12, h + grow_up + grow_down, 12, with_alpha(color, 0.10),
                  with_alpha(color, 0.28), 1.5)
            self.meter_well(ctx, *src.rect(src.control(image=model['meter'])), color)
        # The X/Y pad: a well with a grid, each corner glowing in the colour
        # of the model it favours, named in that corner.
        x, y, w, h = pad
        panel(ctx, x, y, w, h, 16, self.c('well'))
        ctx.save()
        rounded(ctx, x, y, w, h, 16)
        ctx.clip()
        for model in src.models:
            cx = x if 'left' in model['corner'] else x + w
            cy = y if 'top' in model['corner'] else y + h
            g = cairo.RadialGradient(cx, cy, 0, cx, cy, w * 0.62)
            g.add_color_stop_rgba(0, *with_alpha(hex_color(model['color']), 0.22))
            g.add_color_stop_rgba(1, *with_alpha(hex_color(model['color']), 0.0))
            ctx.set_source(g)
            ctx.paint()
        for i in range(1, 8):
            strong = i == 4
            gx = x + w * i / 8.0
            gy = y + h * i / 8.0
            ctx.set_source_rgba(*with_alpha(self.c('lineBright') if strong else self.c('line'), 0.9 if strong else 0.6))
            ctx.rectangle(round(gx) - 1, y, 2, h)
            ctx.rectangle(x, round(gy) - 1, w, 2)
            ctx.fill()
        ctx.restore()
        panel(ctx, x, y, w, h, 16, (0, 0, 0, 0), self.c('lineBright'), 2)
        for model in src.models:
            on_left = 'left' in model['corner']
            lx = x + 20 if on_left else x + w - 20
            ly = y + 24 if 'top' in model['corner'] else y + h - 24
            text(ctx, model['name'].upper(), lx, ly, 19, with_alpha(hex_color(model['color']), 0.85),
                 self.label_font, align='left' if on_left else 'right', spacing=1.5)
        # The pad's two value texts, each named before it.
        pad_control = src.control(type='xypad')
        for target, name in ((pad_control['target'], 'X'), (pad_control['target2'], 'Y')):
            value = src.value_display(target)
            if value:
                vx, vy, vw, vh = value
                text(ctx, name, vx - 2, vy + vh / 2.0, 19, self.c('textDim'), self.label_font, align='right')
        # The order control's slot, named to its left.
        ox, oy, ow, oh = order
        panel(ctx, ox - 6, oy - 6, ow + 12, oh + 12, 12, self.c('well'), self.c('line'), 1.5)
        self.label(ctx, self.name_of(src.control(type='order')), ox - 16, oy + oh / 2.0, 20, align='right')

    def knob_panels(self, ctx):
        src = self.src
        knobs = [c for c in src.controls if 'type' not in c and c['target'].isdigit() and 'height' in c]
        groups = {}
        for c in knobs:
            groups.setdefault(c['image'], []).append(c)
        for image, controls in groups.items():
            rects = [src.rect(c) for c in controls]
            geometry = src.knobs[image]
            outer = geometry['arc'] + geometry['arcWidth'] / 2.0 + 12
            left = min(x + w / 2.0 - outer for x, y, w, h in rects) - 20
            right = max(x + w / 2.0 + outer for x, y, w, h in rects) + 20
            top = min(y + h / 2.0 - outer for x, y, w, h in rects) - (34 if image == 'knobsmall' else 14)
            label_gap = {'knob': 20, 'knobwet': 22}.get(image, 18)
            bottom = max(y + h for x, y, w, h in rects) + label_gap + 22
            # Each knob's value text sits under its name.
            for c in controls:
                value = src.value_display(c['target'])
                if value:
                    bottom = max(bottom, value[1] + value[3] + 6)
            panel(ctx, left, top, right - left, bottom - top, 18, self.c('panel'), self.c('line'), 2)
            groups_named = {src.parameter_groups.get(int(c['target']), '') for c in controls}
            if len(groups_named) == 1 and '' not in groups_named:
                self.label(ctx, groups_named.pop().upper(), left + 20, top + 22, 18, self.c('textDim'), align='left')
            for c, (x, y, w, h) in zip(controls, rects):
                cx, cy = x + w / 2.0, y + h / 2.0
                self.ticks(ctx, cx, cy, geometry)
                size = 24 if image == 'knobwet' else (21 if image == 'knob' else 18)
                self.label(ctx, self.name_of(c), cx, y + h + label_gap, size,
                           self.c('text'))
                if image == 'knobwet':
                    start, span = self.sweep()
                    for angle, word in ((start, 'DRY'), (start + span, 'WET')):
                        rr = geometry['arc'] + 8
                        px, py = cx + math.cos(angle) * rr, cy + math.sin(angle) * rr
                        self.label(ctx, word, px + (-14 if word == 'DRY' else 14), py + 22, 17)

    def ticks(self, ctx, cx, cy, geometry):
        start, span = self.sweep()
        r0 = geometry['arc'] + geometry['arcWidth'] / 2.0 + 4
        count = 11
        for i in range(count):
            angle = start + span * i / (count - 1)
            major = i in (0, 5, 10)
            length = (7 if major else 4) * (1.4 if geometry['arc'] > 80 else 1.0)
            ux, uy = math.cos(angle), math.sin(angle)
            ctx.move_to(cx + ux * r0, cy + uy * r0)
            ctx.line_to(cx + ux * (r0 + length), cy + uy * (r0 + length))
            ctx.set_line_width(2 if major else 1.5)
            ctx.set_line_cap(cairo.LINE_CAP_ROUND)
            ctx.set_source_rgba(*(self.c('textDim') if major else self.c('textFaint')))
            ctx.stroke()

    # -- all of them, by name

    def draw(self, name):
        models = {m['image']: m for m in self.src.models}
        meters = {m['meter']: m for m in self.src.models}
        if name in ('a', 'b'):
            return self.letter_button(name.upper())
        if name == 'presetprev':
            return self.chevron_button(-1)
        if name == 'presetnext':
            return self.chevron_button(1)
        if name == 'undo':
            return self.history_button(1)
        if name == 'redo':
            return self.history_button(-1)
        if name == 'copy':
            return self.copy_button()
        if name == 'bypass':
            return self.bypass_button()
        if name == 'gear':
            return self.gear_button()
        if name == 'oversampling':
            return self.oversampling_switch()
        if name in models:
            return self.model_switch(models[name])
        if name in meters:
            return self.gain_reduction_meter(meters[name])
        if name == 'meter':
            return self.level_meter()
        if name == 'order':
            return self.order_strip()
        if name in ('gainin', 'gainout'):
            return self.gain_handle(name)
        if name in self.src.knobs:
            return self.knob_strip(name)
        if name == 'xy':
            return self.pad_handle()
        if name == 'logo':
            return self.logo()
        if name == 'plugin':
            return self.background()
        raise SystemExit('no drawing for image %s' % name)


# ---------------------------------------------------------------- packing

def to_rgba(surface):
    """Cairo's premultiplied pixels as a straight-alpha RGBA image."""
    surface.flush()
    w, h = surface.get_width(), surface.get_height()
    return Image.frombuffer('RGBA', (w, h), bytes(surface.get_data()), 'raw', 'BGRa', surface.get_stride(), 1)


def jpeg(rgb, quality):
    out = io.BytesIO()
    # Baseline, full colour resolution: thin strokes and type stay sharp.
    rgb.save(out, 'JPEG', quality=quality, subsampling=0, optimize=True)
    return out.getvalue()


def predicted_alpha(alpha, period):
    """Every row from period on stored as (alpha - alpha of the same place in
    the first period rows + 128) mod 256."""
    w, h = alpha.size
    if period <= 0 or period >= h:
        return alpha
    first = alpha.crop((0, 0, w, period))
    reference = Image.new('L', (w, h))
    for y in range(0, h, period):
        reference.paste(first, (0, y))
    stored = ImageChops.add_modulo(ImageChops.subtract_modulo(alpha, reference), Image.new('L', (w, h), 128))
    stored.paste(first, (0, 0))
    return stored


def kimg(rgba, kind, period):
    w, h = rgba.size
    if kind == 0:
        packed = zlib.compress(rgba.tobytes('raw', 'BGRA'), 9)
        return header(w, h, 0, 0, len(packed), 0) + packed
    if kind == 1:
        data = jpeg(rgba.convert('RGB'), 90)
        return header(w, h, 0, 1, 0, 0) + data
    if kind == 2:
        colour = jpeg(rgba.convert('RGB'), 92)
        alpha = zlib.compress(predicted_alpha(rgba.getchannel('A'), period).tobytes(), 9)
        return header(w, h, period, 2, len(colour), len(alpha)) + colour + alpha
    raise SystemExit('unknown KIMG type %d' % kind)


def header(w, h, period, kind, colour_length, alpha_length):
    return b'KIMG' + struct.pack('<6i', w, h, period, kind, colour_length, alpha_length) + b'\xff' * 8


def c_bytes(name, data):
    return 'const unsigned char %s[] =\n%s;\n' % (name, '\n'.join(c_byte_lines(data)))


def render_all(folder):
    src = Sources(folder)
    artist = Artist(src)
    drawn = {}
    for entry in src.images:
        rgba = to_rgba(artist.draw(entry['name']))
        if rgba.size != (entry['width'], entry['height']):
            raise SystemExit('%s drawn %dx%d, the table says %dx%d' % (entry['name'], rgba.size[0], rgba.size[1],
                                                                       entry['width'], entry['height']))
        drawn[entry['name']] = rgba
    return src, drawn


def write_cpp(src, drawn, output):
    text = ['// Generated by tools/gen_product_images.py from data/product/. Do not edit.',
            '#include "plugin/product/images/KProductImages.h"', '', 'namespace {']
    sizes = []
    for i, entry in enumerate(src.images):
        blob = kimg(drawn[entry['name']], entry['type'], entry.get('period', 0))
        text.append(c_bytes('kImage%d' % i, blob))
        sizes.append(len(blob))
    text.append('}  // namespace\n')
    text.append('const KProductImageBlob kProductImageBlobs[kProductImageCount] = {')
    for i, entry in enumerate(src.images):
        text.append('    {"%s", kImage%d, %d},' % (entry['name'], i, sizes[i]))
    text.append('};')
    write_if_changed(output, '\n'.join(text) + '\n')


def unpack(blob):
    """The image a KIMG blob holds, as the editor's reader rebuilds it."""
    w, h, period, kind, colour_length, alpha_length = struct.unpack('<6i', blob[4:28])
    if kind == 0:
        return Image.frombytes('RGBA', (w, h), zlib.decompress(blob[36:]), 'raw', 'BGRA')
    if kind == 1:
        return Image.open(io.BytesIO(blob[36:])).convert('RGBA')
    rgba = Image.open(io.BytesIO(blob[36:36 + colour_length])).convert('RGBA')
    alpha = Image.frombytes('L', (w, h), zlib.decompress(blob[36 + colour_length:]))
    if 0 < period < h:
        first = alpha.crop((0, 0, w, period))
        reference = Image.new('L', (w, h))
        for y in range(0, h, period):
            reference.paste(first, (0, y))
        rebuilt = ImageChops.add_modulo(ImageChops.add_modulo(alpha, reference), Image.new('L', (w, h), 128))
        rebuilt.paste(first, (0, 0))
        alpha = rebuilt
    rgba.putalpha(alpha)
    return rgba


def write_previews(src, drawn, folder):
    os.makedirs(folder, exist_ok=True)
    packed = {}
    for entry in src.images:
        name = entry['name']
        drawn[name].save(os.path.join(folder, name + '.png'))
        packed[name] = unpack(kimg(drawn[name], entry['type'], entry.get('period', 0)))
    drawn = packed
    # The editor as it opens, with a few values set so every look shows.
    values = {'4': 0.75, '6': 0.3, '7': 0.2, '9': 1.0, '10': 0.4, '11': 0.55, '12': 0.0, '13': 1.0,
              '3': 0.5, '5': 0.62, '18': 0.7, '19': 0.6, '20': 0.8, '21': 0.55, '22': 0.9, '23': 0.7,
              '15': 1.0, 'a': 1.0}
    composite = drawn['plugin'].copy()
    for c in src.controls:
        image = c.get('image')
        if not image:
            continue
        entry = src.table[image]
        picture = drawn[image]
        x, y, w, h = src.rect(c)
        v = values.get(c['target'], 0.0)
        if c.get('type') == 'slider':
            d = entry['height']
            top = int(round(h - d - v * (h - d)))
            composite.alpha_composite(picture, (x, y + top))
        elif c.get('type') == 'xypad':
            composite.alpha_composite(picture, (x + int(w * 0.58) - 9, y + int(h * 0.36) - 9))
        elif c.get('type') == 'order':
            band = entry['height'] // entry['frames']
            for i in range(entry['frames']):
                composite.alpha_composite(picture.crop((0, i * band, entry['width'], (i + 1) * band)),
                                          (x + i * w // entry['frames'], y))
        elif 'autofillery' in c:
            # Level meters step through their segments, the others glide.
            count = int(c.get('count', '1'))
            rows = h * int(round(count * v)) // count if c['autofillery'] == '1' else int(round(h * v))
            if rows:
                composite.alpha_composite(picture.crop((0, h - rows, w, h)), (x, y + h - rows))
        else:
            frames = entry['frames']
            k = int(round((frames - 1) * v))
            composite.alpha_composite(picture.crop((0, k * h, w, (k + 1) * h)), (x, y))
    composite.convert('RGB').save(os.path.join(folder, 'editor_100.png'))
    # At zoom 1 the editor halves each image by averaging 2 x 2 pixels.
    composite.convert('RGB').reduce(2).save(os.path.join(folder, 'editor_50.png'))


def main():
    folder = sys.argv[1]
    src, drawn = render_all(folder)
    if sys.argv[2] == '--preview':
        write_previews(src, drawn, sys.argv[3])
    else:
        write_cpp(src, drawn, sys.argv[2])


if __name__ == '__main__':
    main()
