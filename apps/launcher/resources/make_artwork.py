#!/usr/bin/env python3
"""Draws the launcher's artwork (window icon, toolbar icons, background tile)
as PNG files beside this script. Plain Python: shapes are filled with 4 x 4
supersampling and written with zlib. Run it again after changing a drawing;
the PNGs are kept in the repository."""
import math
import os
import struct
import zlib

SS = 4  # samples per pixel side


class Image:
    def __init__(self, w, h, bg=(0, 0, 0, 0)):
        self.w, self.h = w, h
        self.px = [[list(bg) for _ in range(w)] for _ in range(h)]

    def fill(self, inside, color, bbox=None, scale=1.0):
        """Paints colour (r, g, b, a) where inside(x, y) holds; x, y in units
        of a drawing `scale` times smaller than the image."""
        x0, y0, x1, y1 = bbox if bbox else (0, 0, self.w / scale, self.h / scale)
        px0, py0 = max(0, int(x0 * scale) - 1), max(0, int(y0 * scale) - 1)
        px1, py1 = min(self.w, int(math.ceil(x1 * scale)) + 1), min(self.h, int(math.ceil(y1 * scale)) + 1)
        r, g, b, a = color
        for py in range(py0, py1):
            for px in range(px0, px1):
                hits = 0
                for sy in range(SS):
                    for sx in range(SS):
                        x = (px + (sx + 0.5) / SS) / scale
                        y = (py + (sy + 0.5) / SS) / scale
                        if inside(x, y):
                            hits += 1
                if not hits:
                    continue
                cov = hits / (SS * SS) * a / 255.0
                d = self.px[py][px]
                da = d[3] / 255.0
                oa = cov + da * (1 - cov)
                for i, c in enumerate((r, g, b)):
                    d[i] = (c * cov + d[i] * da * (1 - cov)) / oa if oa else 0
                d[3] = oa * 255.0

    def save(self, path):
        raw = b"".join(
            b"\x00" + bytes(int(round(min(255, max(0, v)))) for p in row for v in p) for row in self.px)
        def chunk(kind, data):
            c = struct.pack(">I", len(data)) + kind + data
            return c + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
        png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", self.w, self.h, 8, 6, 0, 0, 0))
        png += chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")
        with open(path, "wb") as f:
            f.write(png)


# Shapes: each answers an inside test and its bounding box.
def rect(x0, y0, x1, y1, radius=0.0):
    def inside(x, y):
        if not (x0 <= x <= x1 and y0 <= y <= y1):
            return False
        if radius <= 0:
            return True
        cx = min(max(x, x0 + radius), x1 - radius)
        cy = min(max(y, y0 + radius), y1 - radius)
        return (x - cx) ** 2 + (y - cy) ** 2 <= radius ** 2
    return inside, (x0, y0, x1, y1)


def circle(cx, cy, r):
    return (lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r), (cx - r, cy - r, cx + r, cy + r)


def ring(cx, cy, r0, r1):
    return (lambda x, y: r0 * r0 <= (x - cx) ** 2 + (y - cy) ** 2 <= r1 * r1), (cx - r1, cy - r1, cx + r1, cy + r1)


def polygon(points):
    def inside(x, y):
        hit = False
        n = len(points)
        for i in range(n):
            (xa, ya), (xb, yb) = points[i], points[(i + 1) % n]
            if (ya > y) != (yb > y) and x < (xb - xa) * (y - ya) / (yb - ya) + xa:
                hit = not hit
        return hit
    xs, ys = [p[0] for p in points], [p[1] for p in points]
    return inside, (min(xs), min(ys), max(xs), max(ys))


def draw(img, shapes, scale):
    for (inside, bbox), color in shapes:
        img.fill(inside, color, bbox, scale)


NAVY = (31, 47, 92, 255)
BLUE = (58, 95, 184, 255)
LIGHT = (226, 233, 248, 255)
WHITE = (255, 255, 255, 255)
SCREEN = (120, 224, 196, 255)
GOLD = (232, 180, 60, 255)


def register(size):
    """The window icon: a cash register with its receipt, drawn on 64 units."""
    s = size / 64.0
    img = Image(size, size)
    shapes = [
        (rect(40, 3, 54, 30, 1.5), (250, 250, 250, 255)),      # receipt
        (rect(43, 9, 51, 10.5), (170, 178, 200, 255)),
        (rect(43, 14, 51, 15.5), (170, 178, 200, 255)),
        (rect(43, 19, 49, 20.5), (170, 178, 200, 255)),
        (rect(8, 10, 40, 28, 3), NAVY),                        # display head
        (rect(12, 14, 36, 24, 1.5), SCREEN),
        (rect(4, 26, 60, 50, 5), BLUE),                        # body
        (rect(4, 46, 60, 60, 4), NAVY),                        # cash drawer
        (rect(26, 51, 38, 54, 1.5), LIGHT),
    ]
    for row in range(3):
        for col in range(4):
            x, y = 10 + col * 8, 30 + row * 5.2
            shapes.append((rect(x, y, x + 6, y + 3.8, 1), LIGHT))
    shapes.append((rect(44, 30, 54, 45.6, 1.5), GOLD))         # total key
    draw(img, shapes, s)
    return img


def folder(size=24):
    s = size / 24.0
    img = Image(size, size)
    draw(img, [
        (polygon([(2, 5), (9, 5), (11, 7), (21, 7), (21, 19), (2, 19)]), (201, 146, 40, 255)),
        (polygon([(2, 10), (22.5, 10), (20.5, 20), (2, 20)]), (245, 196, 82, 255)),
        (rect(2, 19, 20.6, 20), (201, 146, 40, 255)),
    ], s)
    return img


def sdcard(size=24):
    s = size / 24.0
    img = Image(size, size)
    shapes = [
        (polygon([(5, 2), (15, 2), (20, 7), (20, 22), (5, 22)]), BLUE),
        (rect(7.5, 12, 17.5, 19.5, 1), WHITE),
        (rect(9, 14, 16, 15), (150, 165, 205, 255)),
        (rect(9, 16.5, 14, 17.5), (150, 165, 205, 255)),
    ]
    for i in range(4):
        shapes.append((rect(7 + i * 2.6, 4, 8.6 + i * 2.6, 8.5), GOLD))
    draw(img, shapes, s)
    return img


def about(size=24):
    s = size / 24.0
    img = Image(size, size)
    draw(img, [
        (circle(12, 12, 10), (58, 111, 216, 255)),
        (ring(12, 12, 9.2, 10), (31, 70, 160, 255)),
        (circle(12, 7, 1.7), WHITE),
        (rect(10.4, 10, 13.6, 18, 0.8), WHITE),
    ], s)
    return img


def store(size=24):
    s = size / 24.0
    img = Image(size, size)
    shapes = [
        (rect(3, 10, 21, 21), (244, 236, 214, 255)),            # front
        (rect(3, 20, 21, 22), (150, 120, 80, 255)),
        (rect(5, 12, 11, 17, 0.5), (120, 180, 230, 255)),       # window
        (rect(13, 12, 18.5, 21), (120, 90, 60, 255)),           # door
        (circle(17.2, 16.5, 0.6), GOLD),
        (rect(2, 3, 22, 5), NAVY),                              # sign board
    ]
    for i in range(5):                                          # striped awning
        x = 2 + i * 4
        colour = (214, 64, 64, 255) if i % 2 == 0 else WHITE
        shapes.append((polygon([(x, 5), (x + 4, 5), (x + 4, 9), (x + 2, 10.5), (x, 9)]), colour))
    draw(img, shapes, s)
    return img


def background(size=48):
    """The panel's background tile: a quiet blue-grey with a fine diagonal
    weave and small points, light enough for text and buttons on top."""
    img = Image(size, size, bg=(222, 229, 242, 255))
    def stripe(x, y):
        return ((x + y) % 12) < 1.2
    def stripe2(x, y):
        return ((x - y) % 12) < 0.6
    img.fill(stripe, (234, 239, 249, 255))
    img.fill(stripe2, (214, 222, 238, 255))
    for cx in range(6, size, 24):
        for cy in range(6, size, 24):
            inside, bbox = circle(cx, cy, 1.1)
            img.fill(inside, (205, 214, 234, 255), bbox)
    return img


if __name__ == "__main__":
    here = os.path.dirname(os.path.abspath(__file__))
    for size in (16, 32, 64):
        # The program icon serves every program of the suite: the common classes hold it.
        register(size).save(os.path.join(here, "..", "..", "..", "platform", "basekit", "widgets", "resources",
                                         "appicon%d.png" % size))
    folder().save(os.path.join(here, "open.png"))
    sdcard().save(os.path.join(here, "save.png"))
    about().save(os.path.join(here, "about.png"))
    store().save(os.path.join(here, "store.png"))
    background().save(os.path.join(here, "background.png"))
