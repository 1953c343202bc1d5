#!/usr/bin/python3
"""Draws the card images under Resources/Cards: one face per card type of Cards.xml, the card
back, the hover highlight, the tutorial tip frame and the two mission markers.

Rerun with Debian's own Python (it has pycairo):  /usr/bin/python3 tools/make_cards.py
Faces are 128 x 176 pixels: a 96 x 144 card with a 16 pixel margin all round, because the table
draws every card image one card gap larger than the card on each side.
"""
import math
import os
import xml.etree.ElementTree as ET

import cairo

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "Resources", "Cards")
W, H = 128, 176
M = 16                      # margin around the card body
BW, BH = W - 2 * M, H - 2 * M
RADIUS = 9

TABLE = (0x00 / 255, 0x40 / 255, 0x20 / 255)   # the table's dark green
GOLD = (0.86, 0.68, 0.26)
GOLD_LIGHT = (1.0, 0.86, 0.45)
GOLD_DARK = (0.55, 0.40, 0.10)
IVORY = (0.97, 0.93, 0.83)
INK = (0.16, 0.12, 0.08)

SET_COLOURS = {
    "RedKings": (0.70, 0.13, 0.13),
    "GreenKings": (0.13, 0.52, 0.22),
    "BlueKings": (0.15, 0.33, 0.72),
    "GoldenOfficers": (0.80, 0.60, 0.12),
    None: (0.30, 0.34, 0.30),          # no set: a neutral slate
}


def surface():
    s = cairo.ImageSurface(cairo.FORMAT_ARGB32, W, H)
    return s, cairo.Context(s)


def rounded(cr, x, y, w, h, r):
    cr.new_sub_path()
    cr.arc(x + w - r, y + r, r, -math.pi / 2, 0)
    cr.arc(x + w - r, y + h - r, r, 0, math.pi / 2)
    cr.arc(x + r, y + h - r, r, math.pi / 2, math.pi)
    cr.arc(x + r, y + r, r, math.pi, 3 * math.pi / 2)
    cr.close_path()


def star(cr, cx, cy, outer, inner, points=5, turn=-math.pi / 2):
    for i in range(points * 2):
        r = outer if i % 2 == 0 else inner
        a = turn + i * math.pi / points
        (cr.move_to if i == 0 else cr.line_to)(cx + r * math.cos(a), cy + r * math.sin(a))
    cr.close_path()


def body(cr, fill, frame):
    """The card body with its rim; frame is the set colour."""
    rounded(cr, M, M, BW, BH, RADIUS)
    cr.set_source_rgb(*frame)
    cr.fill()
    rounded(cr, M + 4, M + 4, BW - 8, BH - 8, RADIUS - 3)
    cr.set_source_rgb(*fill)
    cr.fill()


def frame_by_kind(cr, kind, colour):
    """A distinct inner frame for each kind."""
    x, y, w, h = M + 8, M + 8, BW - 16, BH - 16
    cr.set_source_rgb(*colour)
    if kind == "Soldier":
        cr.set_line_width(1.5)
        rounded(cr, x, y, w, h, 4)
        cr.stroke()
    elif kind == "Hero":
        cr.set_line_width(1.5)
        rounded(cr, x, y, w, h, 4)
        cr.stroke()
        rounded(cr, x + 3.5, y + 3.5, w - 7, h - 7, 3)
        cr.stroke()
    elif kind == "Officer":
        cr.set_line_width(2)
        rounded(cr, x, y, w, h, 4)
        cr.stroke()
        for cx, cy in ((x, y), (x + w, y), (x, y + h), (x + w, y + h)):
            cr.rectangle(cx - 3.5, cy - 3.5, 7, 7)
            cr.fill()
    elif kind == "King":
        cr.set_line_width(3.5)
        rounded(cr, x, y, w, h, 5)
        cr.stroke()
        cr.set_source_rgb(*GOLD)
        cr.set_line_width(1.2)
        rounded(cr, x + 4, y + 4, w - 8, h - 8, 3)
        cr.stroke()


def emblem(cr, kind, colour, cx, cy):
    if kind == "Soldier":          # a shield with a sword across it
        cr.move_to(cx - 17, cy - 20)
        cr.line_to(cx + 17, cy - 20)
        cr.curve_to(cx + 17, cy + 4, cx + 8, cy + 16, cx, cy + 22)
        cr.curve_to(cx - 8, cy + 16, cx - 17, cy + 4, cx - 17, cy - 20)
        cr.close_path()
        cr.set_source_rgb(*colour)
        cr.fill_preserve()
        cr.set_source_rgb(*GOLD_DARK)
        cr.set_line_width(2)
        cr.stroke()
        cr.set_source_rgb(*IVORY)
        cr.rectangle(cx - 2, cy - 16, 4, 28)
        cr.fill()
        cr.rectangle(cx - 8, cy - 8, 16, 3.5)
        cr.fill()
    elif kind == "Hero":           # a large star
        star(cr, cx, cy, 24, 10)
        cr.set_source_rgb(*colour)
        cr.fill_preserve()
        cr.set_source_rgb(*GOLD_DARK)
        cr.set_line_width(2)
        cr.stroke()
    elif kind == "Officer":        # three chevrons
        cr.set_source_rgb(*colour)
        cr.set_line_width(6)
        cr.set_line_join(cairo.LINE_JOIN_MITER)
        for i in range(3):
            dy = cy - 14 + i * 12
            cr.move_to(cx - 19, dy + 8)
            cr.line_to(cx, dy - 6)
            cr.line_to(cx + 19, dy + 8)
            cr.stroke()
    elif kind == "King":           # a crown
        cr.move_to(cx - 22, cy + 14)
        cr.line_to(cx - 24, cy - 14)
        cr.line_to(cx - 11, cy - 2)
        cr.line_to(cx, cy - 20)
        cr.line_to(cx + 11, cy - 2)
        cr.line_to(cx + 24, cy - 14)
        cr.line_to(cx + 22, cy + 14)
        cr.close_path()
        cr.set_source_rgb(*colour)
        cr.fill_preserve()
        cr.set_source_rgb(*GOLD_DARK)
        cr.set_line_width(2)
        cr.stroke()
        cr.set_source_rgb(*GOLD_LIGHT)
        for dx, dy in ((-24, -14), (0, -20), (24, -14)):
            cr.arc(cx + dx, cy + dy, 3.5, 0, 2 * math.pi)
            cr.fill()
        cr.rectangle(cx - 22, cy + 8, 44, 5)
        cr.fill()


def number_text(cr, text, x, y, size, colour, rotate=False):
    cr.save()
    family = "DejaVu Serif Condensed" if len(text) > 1 else "DejaVu Serif"
    cr.select_font_face(family, cairo.FONT_SLANT_NORMAL, cairo.FONT_WEIGHT_BOLD)
    cr.set_font_size(size)
    ext = cr.text_extents(text)
    cr.translate(x, y)
    if rotate:
        cr.rotate(math.pi)
    cr.move_to(-ext.x_bearing - ext.width / 2, -ext.y_bearing - ext.height / 2)
    cr.set_source_rgb(*colour)
    cr.show_text(text)
    cr.restore()


def corners(cr, text, colour, stars=0):
    size = 24 if len(text) < 2 else 20
    left, top = M + 19, M + 21
    right, bottom = W - M - 19, H - M - 21
    number_text(cr, text, left, top, size, colour)
    number_text(cr, text, right, bottom, size, colour, rotate=True)
    for i in range(stars):   # the double-star cards carry two small stars under each number
        star(cr, left - 6 + i * 12, top + 19, 5, 2)
        star(cr, right + 6 - i * 12, bottom - 19, 5, 2)
    if stars:
        cr.set_source_rgb(*GOLD)
        cr.fill()


def face(name, kind, card_set):
    s, cr = surface()
    colour = SET_COLOURS.get(card_set, SET_COLOURS[None])
    body(cr, IVORY, colour)
    frame_by_kind(cr, kind, colour)
    number = "".join(ch for ch in name if ch.isdigit())
    stars = 2 if name.endswith("xx") else 0
    corners(cr, number, INK, stars)
    emblem(cr, kind, colour, W / 2, H / 2 + 2)
    return s


def joker(name):
    s, cr = surface()
    body(cr, (0.20, 0.08, 0.26), GOLD)
    x, y, w, h = M + 8, M + 8, BW - 16, BH - 16
    cr.set_source_rgb(*GOLD)
    cr.set_line_width(1.5)
    rounded(cr, x, y, w, h, 4)
    cr.stroke()
    # diamond lattice in the background
    cr.save()
    rounded(cr, x + 2, y + 2, w - 4, h - 4, 3)
    cr.clip()
    cr.set_source_rgba(1, 1, 1, 0.07)
    for i in range(-10, 20):
        cr.move_to(x + i * 12, y)
        cr.line_to(x + i * 12 + h, y + h)
        cr.move_to(x + i * 12, y + h)
        cr.line_to(x + i * 12 + h, y)
    cr.set_line_width(1)
    cr.stroke()
    cr.restore()
    cx, cy = W / 2, H / 2
    count = 3 if name == "xxx" else 2  # the jester's hat has two or three points
    cr.move_to(cx - 26, cy + 12)
    for i in range(count):
        tip = cx - 26 + (i + 0.5) * 52 / count
        cr.line_to(tip + (i - (count - 1) / 2) * 8, cy - 24)
        cr.line_to(cx - 26 + (i + 1) * 52 / count, cy + 6)
    cr.line_to(cx + 26, cy + 12)
    cr.close_path()
    cr.set_source_rgb(0.78, 0.16, 0.55)
    cr.fill_preserve()
    cr.set_source_rgb(*GOLD)
    cr.set_line_width(2)
    cr.stroke()
    for i in range(count):
        tip = cx - 26 + (i + 0.5) * 52 / count + (i - (count - 1) / 2) * 8
        cr.arc(tip, cy - 26, 4.5, 0, 2 * math.pi)
        cr.set_source_rgb(*GOLD_LIGHT)
        cr.fill()
    cr.rectangle(cx - 27, cy + 10, 54, 7)
    cr.set_source_rgb(*GOLD)
    cr.fill()
    for corner_x, corner_y in ((M + 19, M + 21), (W - M - 19, H - M - 21)):
        for i in range(count - 1):
            star(cr, corner_x + (i - (count - 2) / 2) * 12, corner_y, 8, 3.2)
        cr.set_source_rgb(*GOLD_LIGHT)
        cr.fill()
    return s


def back():
    s, cr = surface()
    body(cr, TABLE, GOLD)
    x, y, w, h = M + 8, M + 8, BW - 16, BH - 16
    cr.save()
    rounded(cr, x, y, w, h, 4)
    cr.clip()
    cr.set_source_rgba(*GOLD, 0.35)
    cr.set_line_width(1.2)
    for i in range(-12, 20):
        cr.move_to(x + i * 10, y)
        cr.line_to(x + i * 10 + h, y + h)
        cr.move_to(x + i * 10, y + h)
        cr.line_to(x + i * 10 + h, y)
    cr.stroke()
    cr.restore()
    cr.set_source_rgb(*GOLD)
    cr.set_line_width(2)
    rounded(cr, x, y, w, h, 4)
    cr.stroke()
    star(cr, W / 2, H / 2, 18, 7, points=8)
    cr.set_source_rgb(*TABLE)
    cr.fill_preserve()
    cr.set_source_rgb(*GOLD_LIGHT)
    cr.set_line_width(2)
    cr.stroke()
    return s


def glow_frame(colour, width, alpha):
    """A soft frame hugging the card's edge (drawn over a card, same size)."""
    s, cr = surface()
    for i in range(width, 0, -1):
        cr.set_source_rgba(*colour, alpha * (1 - i / (width + 1)) ** 1.5)
        cr.set_line_width(i * 2)
        rounded(cr, M, M, BW, BH, RADIUS)
        cr.stroke()
    return s


def tip():
    s, cr = surface()
    for i in range(10, 0, -1):
        cr.set_source_rgba(*GOLD_LIGHT, 0.9 * (1 - i / 11) ** 1.4)
        cr.set_line_width(i * 2)
        rounded(cr, M, M, BW, BH, RADIUS)
        cr.stroke()
    cr.set_source_rgb(*GOLD)
    cr.set_line_width(3)
    rounded(cr, M + 1.5, M + 1.5, BW - 3, BH - 3, RADIUS)
    cr.stroke()
    return s


def arrow(up, colour):
    s = cairo.ImageSurface(cairo.FORMAT_ARGB32, 48, 48)
    cr = cairo.Context(s)
    cr.translate(24, 24)
    if up:
        cr.rotate(math.pi)
    cr.move_to(-9, -18)
    cr.line_to(9, -18)
    cr.line_to(9, 0)
    cr.line_to(19, 0)
    cr.line_to(0, 20)
    cr.line_to(-19, 0)
    cr.line_to(-9, 0)
    cr.close_path()
    cr.set_source_rgb(*colour)
    cr.fill_preserve()
    cr.set_source_rgb(*GOLD_DARK)
    cr.set_line_width(2.5)
    cr.stroke()
    return s


def save(s, path):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    s.write_to_png(path)


def main():
    tree = ET.parse(os.path.join(ROOT, "Cards.xml"))
    for element in tree.getroot():
        name = element.get("Name", "")
        image = element.get("Image", "")
        if not image:
            continue
        if element.get("Number", "0") == "0":
            s = joker(name)
        else:
            s = face(name, element.get("Type"), element.get("Set"))
        save(s, os.path.join(ROOT, image))
    save(back(), os.path.join(ROOT, "Deck.png"))
    save(glow_frame(GOLD_LIGHT, 10, 1.0), os.path.join(ROOT, "Highlight.png"))
    save(tip(), os.path.join(ROOT, "Tip.png"))
    save(arrow(False, GOLD_LIGHT), os.path.join(ROOT, "Down.png"))   # the local player's mark
    save(arrow(True, (0.80, 0.25, 0.20)), os.path.join(ROOT, "Up.png"))  # the opponent's mark


if __name__ == "__main__":
    main()
