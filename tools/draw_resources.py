#!/usr/bin/env python3
"""Draws the program's bitmaps and icons into resources/*.png.

Plain Python 3 (zlib + struct), no extra modules, and deterministic: running it again
gives byte-identical files, so a change to the art shows up as a change to this script.

    python3 tools/draw_resources.py [output directory, default: resources/]

Shapes are inside-tests on continuous coordinates (pixel (i, j) covers [i, i+1) x
[j, j+1)); each pixel's coverage is sampled on an SS x SS grid, so edges are anti-aliased.
Icons are drawn on a 32-unit design grid and scaled to each output size.
"""

import math
import os
import struct
import sys
import zlib

SS = 4  # supersampling per axis


# ---------------------------------------------------------------- PNG output

def write_png(path, width, height, pixels, alpha):
    """pixels: rows of (r, g, b, a) floats in 0..1 (straight alpha)."""
    raw = bytearray()
    for row in pixels:
        raw.append(0)  # filter: none
        for r, g, b, a in row:
            if alpha:
                raw += bytes((to8(r), to8(g), to8(b), to8(a)))
            else:
                # Opaque bitmaps are flattened onto white, which is their ground.
                raw += bytes((to8(r * a + (1 - a)), to8(g * a + (1 - a)), to8(b * a + (1 - a))))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    colour_type = 6 if alpha else 2
    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, colour_type, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(bytes(raw), 9))
    png += chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


def to8(v):
    return max(0, min(255, int(round(v * 255))))


def rgb(r, g, b, a=1.0):
    return (r / 255.0, g / 255.0, b / 255.0, a)


def mix(c1, c2, t):
    return tuple(a + (b - a) * t for a, b in zip(c1, c2))


def shade(c, f):
    """f < 1 darkens, f > 1 lightens towards white."""
    if f <= 1:
        return (c[0] * f, c[1] * f, c[2] * f, c[3])
    t = f - 1
    return (c[0] + (1 - c[0]) * t, c[1] + (1 - c[1]) * t, c[2] + (1 - c[2]) * t, c[3])


# ---------------------------------------------------------------- shapes

class Shape:
    """An inside-test with a bounding box (x0, y0, x1, y1)."""

    def __init__(self, inside, box):
        self.inside = inside
        self.box = box

    def __or__(self, other):
        a, b = self, other
        return Shape(lambda x, y: a.inside(x, y) or b.inside(x, y),
                     (min(a.box[0], b.box[0]), min(a.box[1], b.box[1]),
                      max(a.box[2], b.box[2]), max(a.box[3], b.box[3])))

    def __and__(self, other):
        a, b = self, other
        return Shape(lambda x, y: a.inside(x, y) and b.inside(x, y),
                     (max(a.box[0], b.box[0]), max(a.box[1], b.box[1]),
                      min(a.box[2], b.box[2]), min(a.box[3], b.box[3])))

    def __sub__(self, other):
        a, b = self, other
        return Shape(lambda x, y: a.inside(x, y) and not b.inside(x, y), a.box)


def rrect(x0, y0, x1, y1, r=0.0):
    r = max(0.0, min(r, (x1 - x0) / 2, (y1 - y0) / 2))

    def inside(x, y):
        if x < x0 or x >= x1 or y < y0 or y >= y1:
            return False
        cx = min(max(x, x0 + r), x1 - r)
        cy = min(max(y, y0 + r), y1 - r)
        return (x - cx) ** 2 + (y - cy) ** 2 <= r * r

    return Shape(inside, (x0, y0, x1, y1))


def circle(cx, cy, r):
    return Shape(lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r,
                 (cx - r, cy - r, cx + r, cy + r))


def ring(cx, cy, r, width):
    return circle(cx, cy, r) - circle(cx, cy, r - width)


def polygon(points):
    xs = [p[0] for p in points]
    ys = [p[1] for p in points]
    n = len(points)

    def inside(x, y):
        result = False
        j = n - 1
        for i in range(n):
            xi, yi = points[i]
            xj, yj = points[j]
            if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
                result = not result
            j = i
        return result

    return Shape(inside, (min(xs), min(ys), max(xs), max(ys)))


def segment(ax, ay, bx, by, width, round_caps=True):
    half = width / 2.0
    dx, dy = bx - ax, by - ay
    length2 = dx * dx + dy * dy or 1e-9

    def inside(x, y):
        t = ((x - ax) * dx + (y - ay) * dy) / length2
        if not round_caps and (t < 0 or t > 1):
            return False
        t = min(1.0, max(0.0, t))
        px, py = ax + t * dx, ay + t * dy
        return (x - px) ** 2 + (y - py) ** 2 <= half * half

    return Shape(inside, (min(ax, bx) - half, min(ay, by) - half, max(ax, bx) + half, max(ay, by) + half))


def scaled(shape, cx, cy, k):
    """The shape enlarged k times about (cx, cy)."""
    b = shape.box
    return Shape(lambda x, y: shape.inside(cx + (x - cx) / k, cy + (y - cy) / k),
                 (cx + (b[0] - cx) * k, cy + (b[1] - cy) * k, cx + (b[2] - cx) * k, cy + (b[3] - cy) * k))


def polyline(points, width):
    shape = segment(*points[0], *points[1], width)
    for a, b in zip(points[1:], points[2:]):
        shape = shape | segment(*a, *b, width)
    return shape


# ---------------------------------------------------------------- canvas

class Canvas:
    def __init__(self, width, height, ground=(0.0, 0.0, 0.0, 0.0), scale=1.0):
        self.w, self.h = width, height
        self.scale = scale  # design units -> pixels
        self.px = [[ground for _ in range(width)] for _ in range(height)]

    def fill(self, shape, paint, opacity=1.0):
        """paint: a colour, or a function (x, y) -> colour in design units."""
        s = self.scale
        x0 = max(0, int(math.floor(shape.box[0] * s)))
        y0 = max(0, int(math.floor(shape.box[1] * s)))
        x1 = min(self.w, int(math.ceil(shape.box[2] * s)))
        y1 = min(self.h, int(math.ceil(shape.box[3] * s)))
        step = 1.0 / SS
        for j in range(y0, y1):
            for i in range(x0, x1):
                hits = 0
                for sj in range(SS):
                    for si in range(SS):
                        if shape.inside((i + (si + 0.5) * step) / s, (j + (sj + 0.5) * step) / s):
                            hits += 1
                if not hits:
                    continue
                cov = hits / (SS * SS) * opacity
                colour = paint((i + 0.5) / s, (j + 0.5) / s) if callable(paint) else paint
                self.blend(i, j, colour, cov)

    def blend(self, i, j, colour, cov):
        r, g, b, a = colour
        a *= cov
        dr, dg, db, da = self.px[j][i]
        out_a = a + da * (1 - a)
        if out_a <= 0:
            self.px[j][i] = (0.0, 0.0, 0.0, 0.0)
            return
        self.px[j][i] = ((r * a + dr * da * (1 - a)) / out_a,
                         (g * a + dg * da * (1 - a)) / out_a,
                         (b * a + db * da * (1 - a)) / out_a,
                         out_a)

    def save(self, path, alpha):
        write_png(path, self.w, self.h, self.px, alpha)


WHITE = rgb(255, 255, 255)
BLACK = rgb(0, 0, 0)


# ---------------------------------------------------------------- pill pieces

def vgrad(stops):
    """A vertical gradient through (y, colour) stops, as a paint function."""
    def paint(x, y):
        if y <= stops[0][0]:
            return stops[0][1]
        for (ya, ca), (yb, cb) in zip(stops, stops[1:]):
            if y <= yb:
                return mix(ca, cb, (y - ya) / (yb - ya))
        return stops[-1][1]
    return paint


def draw_pill_set(out, prefix, outline_top, outline, face_stops, line_colour, line_rows):
    """One pill, 10 + 1 + 10 wide and 24 high, cut into left cap, body column, right cap."""
    c = Canvas(21, 24, WHITE)
    c.fill(rrect(0, 0, 21, 24, 10), vgrad([(0, outline_top), (6, outline), (24, outline)]))
    inner = rrect(1, 1, 20, 23, 9)
    c.fill(inner, vgrad(face_stops))
    # The darker line near the bottom, following the rounded ends.
    c.fill(inner & rrect(0, line_rows[0], 21, line_rows[1]), line_colour)
    pieces = {"left": (0, 10), "middle": (10, 11), "right": (11, 21)}
    for name, (a, b) in pieces.items():
        piece = [row[a:b] for row in c.px]
        write_png(os.path.join(out, prefix + name + ".png"), b - a, 24, piece, alpha=False)


def draw_pills(out):
    draw_pill_set(out, "white", rgb(146, 146, 146), rgb(160, 160, 160),
                  [(1, rgb(250, 250, 250)), (4, rgb(232, 232, 232)), (12, rgb(179, 179, 179)),
                   (18.5, rgb(236, 236, 236)), (23, rgb(246, 246, 246))],
                  rgb(150, 150, 150), (20, 22))
    draw_pill_set(out, "blue", rgb(119, 132, 196), rgb(112, 138, 190),
                  [(1, rgb(226, 236, 252)), (4, rgb(196, 214, 242)), (12, rgb(105, 150, 209)),
                   (17, rgb(126, 186, 234)), (19.5, rgb(139, 209, 248)), (23, rgb(160, 216, 248))],
                  rgb(68, 76, 80), (20, 21))


# ---------------------------------------------------------------- small bitmaps on white

def draw_arrows(out):
    grey = rgb(96, 96, 96)
    for name, pts in (("uparrow", [(4, 10.5), (12, 10.5), (8, 5)]),
                      ("downarrow", [(4, 5.5), (12, 5.5), (8, 11)])):
        for suffix, k in (("", 1), ("_2x", 2)):
            c = Canvas(16 * k, 16 * k, scale=k)
            c.fill(polygon(pts), grey)
            c.save(os.path.join(out, name + suffix + ".png"), alpha=True)


def draw_search_bitmaps(out):
    # Transparent ground, so the theme's entry colour shows through; "_2x" for scale 2.
    grey = rgb(110, 110, 110)
    for suffix, k in (("", 1), ("_2x", 2)):
        c = Canvas(22 * k, 22 * k, scale=k)
        c.fill(ring(9.5, 9.5, 5.6, 1.8), grey)
        c.fill(segment(13.6, 13.6, 17.6, 17.6, 2.6), grey)
        c.save(os.path.join(out, "magnifier" + suffix + ".png"), alpha=True)

        for name, disc, cross in (("clear_reg", rgb(150, 150, 150), WHITE),
                                  ("clear_hover", rgb(110, 110, 110), WHITE),
                                  ("clear_down", rgb(60, 60, 60), rgb(225, 225, 225))):
            c = Canvas(22 * k, 22 * k, scale=k)
            c.fill(circle(11, 11, 7), disc)
            c.fill(segment(8.3, 8.3, 13.7, 13.7, 1.7) | segment(13.7, 8.3, 8.3, 13.7, 1.7), cross)
            c.save(os.path.join(out, name + suffix + ".png"), alpha=True)


# ---------------------------------------------------------------- folder icons

def star(cx, cy, r_out, r_in, points=5):
    pts = []
    for k in range(points * 2):
        r = r_out if k % 2 == 0 else r_in
        ang = -math.pi / 2 + k * math.pi / points
        pts.append((cx + r * math.cos(ang), cy + r * math.sin(ang)))
    return polygon(pts)


def heart(cx, cy, s):
    return (circle(cx - s * 0.5, cy - s * 0.25, s * 0.55) | circle(cx + s * 0.5, cy - s * 0.25, s * 0.55)
            | polygon([(cx - s * 1.02, cy - s * 0.05), (cx + s * 1.02, cy - s * 0.05), (cx, cy + s * 1.05)]))


# Emblems, centred at (cx, cy) on the folder's front; each returns [(shape, colour)].
def emblem_page(cx, cy, fg, bg):
    page = polygon([(cx - 4, cy - 5.5), (cx + 1.5, cy - 5.5), (cx + 4, cy - 3), (cx + 4, cy + 5.5), (cx - 4, cy + 5.5)])
    lines = rrect(cx - 2.5, cy - 2, cx + 2.5, cy - 1) | rrect(cx - 2.5, cy + 0.5, cx + 2.5, cy + 1.5) \
        | rrect(cx - 2.5, cy + 3, cx + 1, cy + 4)
    return [(page, fg), (lines, bg)]


def emblem_star(cx, cy, fg, bg):
    return [(star(cx, cy + 0.3, 6, 2.6), fg)]


def emblem_check(cx, cy, fg, bg):
    return [(polyline([(cx - 4.5, cy + 0.2), (cx - 1.3, cy + 3.6), (cx + 4.8, cy - 3.6)], 2.6), fg)]


def emblem_heart(cx, cy, fg, bg):
    return [(heart(cx, cy, 4.4), fg)]


def emblem_note(cx, cy, fg, bg):
    shape = circle(cx - 1.8, cy + 3.2, 2.5) | rrect(cx - 0.3, cy - 5.5, cx + 1.3, cy + 3.2) \
        | polygon([(cx + 1.3, cy - 5.5), (cx + 5, cy - 2.8), (cx + 5, cy - 0.8), (cx + 1.3, cy - 3)])
    return [(shape, fg)]


def emblem_bolt(cx, cy, fg, bg):
    return [(polygon([(cx + 1.2, cy - 6.5), (cx - 4, cy + 1), (cx - 0.3, cy + 1), (cx - 1.5, cy + 6.5),
                      (cx + 4, cy - 1.2), (cx + 0.3, cy - 1.2)]), fg)]


def emblem_plus(cx, cy, fg, bg):
    return [(rrect(cx - 1.4, cy - 5, cx + 1.4, cy + 5, 0.6) | rrect(cx - 5, cy - 1.4, cx + 5, cy + 1.4, 0.6), fg)]


def emblem_lock(cx, cy, fg, bg):
    shackle = (ring(cx, cy - 2, 3.4, 1.5) & rrect(cx - 5, cy - 6, cx + 5, cy - 1)) \
        | rrect(cx - 3.4, cy - 2, cx - 1.9, cy) | rrect(cx + 1.9, cy - 2, cx + 3.4, cy)
    body = rrect(cx - 4.5, cy - 0.5, cx + 4.5, cy + 5.5, 1)
    hole = circle(cx, cy + 2.2, 1.1) | rrect(cx - 0.5, cy + 2.2, cx + 0.5, cy + 4)
    return [(shackle | body, fg), (hole, bg)]


def emblem_target(cx, cy, fg, bg):
    return [(ring(cx, cy, 5.5, 1.6) | circle(cx, cy, 2.2), fg)]


def emblem_picture(cx, cy, fg, bg):
    frame = rrect(cx - 5.5, cy - 4.5, cx + 5.5, cy + 4.5, 0.8)
    inner = rrect(cx - 4.3, cy - 3.3, cx + 4.3, cy + 3.3)
    hills = polygon([(cx - 4.3, cy + 3.3), (cx - 1.3, cy - 0.8), (cx + 0.7, cy + 1.4), (cx + 2, cy + 0.2),
                     (cx + 4.3, cy + 3.3)])
    return [(frame, fg), (inner, bg), (hills & inner, fg), (circle(cx + 2.2, cy - 1.5, 1.1), fg)]


def emblem_envelope(cx, cy, fg, bg):
    body = rrect(cx - 5.5, cy - 4, cx + 5.5, cy + 4, 0.8)
    flap = polyline([(cx - 4.6, cy - 3.1), (cx, cy + 0.6), (cx + 4.6, cy - 3.1)], 1.2)
    return [(body, fg), (flap & body, bg)]


def emblem_house(cx, cy, fg, bg):
    roof = polygon([(cx - 6.2, cy - 0.2), (cx, cy - 6), (cx + 6.2, cy - 0.2)])
    walls = rrect(cx - 4.3, cy - 1, cx + 4.3, cy + 5.5)
    door = rrect(cx - 1.2, cy + 1.5, cx + 1.2, cy + 5.5)
    return [(roof | walls, fg), (door, bg)]


def emblem_warning(cx, cy, fg, bg):
    tri = polygon([(cx, cy - 6), (cx + 6.3, cy + 5), (cx - 6.3, cy + 5)])
    mark = rrect(cx - 0.75, cy - 2.5, cx + 0.75, cy + 1.5, 0.5) | circle(cx, cy + 3.1, 0.9)
    return [(tri, fg), (mark, bg)]


def emblem_clock(cx, cy, fg, bg):
    hands = polyline([(cx, cy - 3.6), (cx, cy), (cx + 2.8, cy + 1.2)], 1.3)
    return [(circle(cx, cy, 5.6), fg), (hands, bg)]


# Folder colours: (body, emblem colour).
MANILA = rgb(240, 196, 84)
BLUE = rgb(66, 133, 224)
GREEN = rgb(72, 172, 84)
RED = rgb(218, 64, 58)
PURPLE = rgb(138, 84, 196)
ORANGE = rgb(245, 130, 32)
TEAL = rgb(24, 160, 160)
GRAPHITE = rgb(100, 108, 118)
PINK = rgb(236, 110, 170)
LIME = rgb(150, 196, 40)
NAVY = rgb(40, 60, 140)
BROWN = rgb(150, 98, 58)

# A11 ... A33, in order: 23 folders that differ in colour, emblem or both.
FOLDERS = [
    (MANILA, None, None),
    (BLUE, None, None),
    (GREEN, None, None),
    (RED, None, None),
    (PURPLE, None, None),
    (ORANGE, None, None),
    (TEAL, None, None),
    (GRAPHITE, None, None),
    (PINK, None, None),
    (MANILA, emblem_page, rgb(255, 255, 255)),
    (BLUE, emblem_star, rgb(255, 230, 90)),
    (GREEN, emblem_check, WHITE),
    (PINK, emblem_heart, rgb(200, 20, 60)),
    (PURPLE, emblem_note, WHITE),
    (NAVY, emblem_bolt, rgb(255, 214, 40)),
    (RED, emblem_plus, WHITE),
    (GRAPHITE, emblem_lock, rgb(255, 208, 80)),
    (ORANGE, emblem_target, WHITE),
    (TEAL, emblem_picture, WHITE),
    (BLUE, emblem_envelope, WHITE),
    (BROWN, emblem_house, rgb(255, 240, 210)),
    (MANILA, emblem_warning, rgb(200, 40, 30)),
    (LIME, emblem_clock, WHITE),
]


def draw_folder(c, body, emblem=None, emblem_colour=WHITE, papers=True, emblem_scale=1.0):
    """A folder on the 32-unit grid: back with a tab, a sheet of paper, the front."""
    dark = shade(body, 0.62)
    back = shade(body, 0.82)
    # Soft shadow under the front.
    c.fill(rrect(2.5, 12.5, 30.5, 29.5, 2.5), rgb(0, 0, 0, 0.18))
    # Back panel with its tab.
    back_shape = rrect(2, 5, 30, 27, 2) | rrect(2, 3, 13.5, 8, 1.5)
    c.fill(back_shape, dark)
    c.fill(rrect(3, 6, 29, 26, 1.2) | rrect(3, 4, 12.5, 8, 0.8), back)
    if papers:
        c.fill(rrect(4.5, 8, 27.5, 20, 0.6), rgb(150, 150, 150))
        c.fill(rrect(5, 8.5, 27, 20, 0.3), rgb(250, 250, 250))
    # Front panel, lighter at the top edge.
    front = rrect(2, 11, 30, 28, 2)
    c.fill(front, dark)
    c.fill(rrect(2.9, 11.9, 29.1, 27.1, 1.3),
           vgrad([(11.9, shade(body, 1.35)), (14, shade(body, 1.08)), (27, shade(body, 0.94))]))
    if emblem:
        back_colour = shade(body, 1.0)
        for shape, colour in emblem(16, 19.5, emblem_colour, back_colour):
            c.fill(scaled(shape, 16, 19.5, emblem_scale), colour)


def draw_app_icon(c):
    """The program's icon: a deep teal folder carrying an orange tag."""
    draw_folder(c, rgb(26, 110, 130), papers=True)
    tag = polygon([(14.5, 14), (25, 14), (28.5, 19.5), (25, 25), (14.5, 25)])
    c.fill(tag, rgb(150, 70, 10))
    c.fill(polygon([(15.5, 15), (24.5, 15), (27.3, 19.5), (24.5, 24), (15.5, 24)]),
           vgrad([(15, rgb(255, 176, 70)), (24, rgb(240, 120, 20))]))
    c.fill(circle(23.6, 19.5, 1.5), rgb(26, 110, 130))
    c.fill(rrect(17, 17.5, 21.5, 18.5) | rrect(17, 20.5, 20, 21.5), rgb(255, 255, 255, 0.9))


def draw_icons(out):
    for n, (body, emblem, emblem_colour) in enumerate(FOLDERS):
        name = "A%d" % (11 + n)
        for size, suffix in ((32, ""), (16, "_16")):
            c = Canvas(size, size, scale=size / 32.0)
            # Emblems grow a little at 16 px, where they would otherwise blur away.
            draw_folder(c, body, emblem, emblem_colour, emblem_scale=1.0 if size >= 32 else 1.3)
            c.save(os.path.join(out, name + suffix + ".png"), alpha=True)
    for size, suffix in ((32, ""), (16, "_16"), (64, "_64"), (128, "_128")):
        c = Canvas(size, size, scale=size / 32.0)
        draw_app_icon(c)
        c.save(os.path.join(out, "APPICON" + suffix + ".png"), alpha=True)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "resources")
    os.makedirs(out, exist_ok=True)
    draw_pills(out)
    draw_arrows(out)
    draw_search_bitmaps(out)
    draw_icons(out)


if __name__ == "__main__":
    main()
