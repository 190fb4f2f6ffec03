#!/usr/bin/env python3
"""Draws the detail setting tool's artwork (window background, the emblem
button in its four states, the program file icon in two sizes) as PNG files
beside this script. The shapes and the PNG writer are the launcher's
(apps/launcher/resources/make_artwork.py). Run it again after changing a
drawing; the PNGs are kept in the repository."""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.dont_write_bytecode = True  # leave no cache in the launcher's folder
sys.path.insert(0, os.path.join(HERE, "..", "..", "launcher", "resources"))
import make_artwork as art  # noqa: E402  the launcher's drawing helpers

Image, rect, circle, polygon, draw = art.Image, art.rect, art.circle, art.polygon, art.draw
NAVY, BLUE, LIGHT, WHITE, GOLD = art.NAVY, art.BLUE, art.LIGHT, art.WHITE, art.GOLD

# The window's client area is 680 x 480; the list sits at (16, 32)-(664, 416),
# the buttons at the bottom from y 428.
WIDTH, HEIGHT = 800, 600
SHOWN_W, SHOWN_H = 680, 480
BAND = 28          # header band with the emblem and the store's name
LIST = (16, 32, 664, 416)
FOOT = 420         # top of the button area


def mix(a, b, t):
    return tuple(a[i] + (b[i] - a[i]) * t for i in range(len(a)))


def background():
    """Quiet blue-grey page: a navy header band with a gold rule, a soft
    shadow under the file list and a slightly deeper button area."""
    img = Image(WIDTH, HEIGHT)
    top, bottom = (236, 240, 249, 255), (214, 222, 238, 255)
    band_left, band_right = (31, 47, 92, 255), (58, 95, 184, 255)
    foot = (205, 214, 234, 255)
    for y in range(HEIGHT):
        row = img.px[y]
        page = mix(top, bottom, min(y, SHOWN_H) / SHOWN_H)
        for x in range(WIDTH):
            if y < BAND:
                colour = mix(band_left, band_right, min(x, SHOWN_W) / SHOWN_W)
            elif y < BAND + 2:
                colour = GOLD
            elif y >= FOOT:
                colour = mix(foot, bottom, 0.5) if y > FOOT else (184, 196, 222, 255)
            else:
                colour = page
            # Faint diagonal weave, as on the launcher's panel.
            if y >= BAND + 2 and (x + y) % 12 == 0:
                colour = mix(colour, WHITE, 0.35)
            row[x] = list(colour)
    # Shadow under the list, 3 pixels down and right, fading out.
    x0, y0, x1, y1 = LIST
    for d, alpha in ((3, 40), (2, 60), (1, 80)):
        draw(img, [(rect(x0 + d, y0 + d, x1 + d, y1 + d, 2), (31, 47, 92, alpha))], 1.0)
    return img


EMBLEM_W, EMBLEM_H = 53, 22
EMBLEM_STATES = {
    # name: (face, border, glyph, page, offset)
    "normal": (LIGHT, (150, 170, 215, 255), NAVY, WHITE, 0),
    "focused": (WHITE, GOLD, BLUE, WHITE, 0),
    "pressed": ((190, 203, 232, 255), NAVY, NAVY, (240, 243, 250, 255), 1),
    "disabled": ((150, 156, 170, 255), (130, 136, 150, 255), (110, 116, 130, 255), (190, 194, 204, 255), 0),
}


def emblem(state):
    """The caption-less button of the header band: a program file and three
    setting sliders on a pill."""
    face, border, glyph, page, o = EMBLEM_STATES[state]
    img = Image(EMBLEM_W, EMBLEM_H)
    shapes = [
        (rect(0.5, 0.5, EMBLEM_W - 0.5, EMBLEM_H - 0.5, 6), border),
        (rect(2, 2, EMBLEM_W - 2, EMBLEM_H - 2, 4.6), face),
        # the file, with its corner turned down
        (polygon([(7 + o, 4 + o), (14 + o, 4 + o), (18 + o, 8 + o), (18 + o, 18 + o), (7 + o, 18 + o)]), glyph),
        (polygon([(8.2 + o, 5.2 + o), (13.4 + o, 5.2 + o), (16.8 + o, 8.6 + o), (16.8 + o, 16.8 + o),
                  (8.2 + o, 16.8 + o)]), page),
        (polygon([(13.4 + o, 5.2 + o), (16.8 + o, 8.6 + o), (13.4 + o, 8.6 + o)]), glyph),
        (rect(9.5 + o, 10.5 + o, 15 + o, 11.3 + o), glyph),
        (rect(9.5 + o, 13 + o, 15 + o, 13.8 + o), glyph),
    ]
    for i, knob in enumerate((34, 42, 29)):
        y = 6.5 + i * 4.5 + o
        shapes.append((rect(23 + o, y - 0.7, 47 + o, y + 0.7, 0.7), glyph))
        shapes.append((circle(knob + o, y, 2.1), glyph))
        shapes.append((circle(knob + o, y, 1.0), face))
    draw(img, shapes, 1.0)
    return img


def file_icon(size):
    """A program file: a page with lines of records and a blue settings badge;
    drawn on 56 units."""
    s = size / 56.0
    img = Image(size, size)
    shapes = [
        (polygon([(9, 3), (35, 3), (47, 15), (47, 53), (9, 53)]), NAVY),
        (polygon([(11.5, 5.5), (34, 5.5), (44.5, 16), (44.5, 50.5), (11.5, 50.5)]), WHITE),
        (polygon([(34, 5.5), (44.5, 16), (34, 16)]), (190, 203, 232, 255)),
    ]
    for i in range(6):
        y = 21 + i * 5
        shapes.append((rect(16, y, 40 if i % 2 == 0 else 34, y + 2, 1), (150, 165, 205, 255)))
    shapes += [
        (circle(41, 43, 11), BLUE),
        (circle(41, 43, 9.4), (82, 122, 212, 255)),
    ]
    for i, (dy, knob) in enumerate(((-4.5, 37), (0, 44.5), (4.5, 40))):
        shapes.append((rect(34, 43 + dy - 0.9, 48, 43 + dy + 0.9, 0.9), WHITE))
        shapes.append((circle(knob, 43 + dy, 2.0), GOLD))
    draw(img, shapes, s)
    return img


def file_icon_small():
    """The same file at 16 pixels: page, corner and three lines."""
    img = Image(16, 16)
    shapes = [
        (polygon([(2.5, 0.5), (10, 0.5), (13.5, 4), (13.5, 15.5), (2.5, 15.5)]), NAVY),
        (polygon([(3.5, 1.5), (9.6, 1.5), (12.5, 4.4), (12.5, 14.5), (3.5, 14.5)]), WHITE),
        (polygon([(9.6, 1.5), (12.5, 4.4), (9.6, 4.4)]), (190, 203, 232, 255)),
        (rect(5, 7, 11, 8), BLUE),
        (rect(5, 9.5, 11, 10.5), BLUE),
        (rect(5, 12, 9, 13), BLUE),
    ]
    draw(img, shapes, 1.0)
    return img


if __name__ == "__main__":
    background().save(os.path.join(HERE, "background.png"))
    for state in EMBLEM_STATES:
        emblem(state).save(os.path.join(HERE, "emblem_%s.png" % state))
    file_icon(56).save(os.path.join(HERE, "file56.png"))
    file_icon_small().save(os.path.join(HERE, "file16.png"))
