#!/usr/bin/python3
"""Draws the mouse cursor image Resources/Cursor.png with cairo.

The program draws the image anchored at 0.25/0.25, so the arrow's tip sits at a quarter of the
width and height; the rest of the image holds the arrow and its soft shadow.

Rerun from the repository root with Debian's Python (python3-cairo):
    /usr/bin/python3 tools/make_cursor.py
"""
import math
import os

import cairo

SIZE = 48
TIP = SIZE * 0.25  # the anchor point
GOLD_LIGHT = (0.98, 0.86, 0.50)
GOLD_DARK = (0.80, 0.58, 0.18)
OUTLINE = (0.20, 0.11, 0.03)


def arrow(context, x, y):
    """The arrow outline with its tip at (x, y), pointing up and to the left."""
    points = [(0, 0), (0, 26), (6.5, 20), (11, 30), (15, 28.5), (10.5, 18.5), (19, 18.5)]
    context.move_to(x + points[0][0], y + points[0][1])
    for px, py in points[1:]:
        context.line_to(x + px, y + py)
    context.close_path()


def main():
    surface = cairo.ImageSurface(cairo.FORMAT_ARGB32, SIZE, SIZE)
    context = cairo.Context(surface)
    context.set_line_join(cairo.LINE_JOIN_ROUND)

    # Soft shadow: a few widening strokes of low alpha, offset down and right.
    for width, alpha in ((7, 0.06), (5, 0.08), (3, 0.12)):
        arrow(context, TIP + 2, TIP + 2.5)
        context.set_source_rgba(0, 0, 0, alpha)
        context.set_line_width(width)
        context.stroke_preserve()
        context.fill()

    arrow(context, TIP, TIP)
    gradient = cairo.LinearGradient(TIP, TIP, TIP + 14, TIP + 28)
    gradient.add_color_stop_rgb(0, *GOLD_LIGHT)
    gradient.add_color_stop_rgb(1, *GOLD_DARK)
    context.set_source(gradient)
    context.fill_preserve()
    context.set_source_rgb(*OUTLINE)
    context.set_line_width(1.6)
    context.stroke()

    # A highlight along the left edge.
    context.move_to(TIP + 1.8, TIP + 4.5)
    context.line_to(TIP + 1.8, TIP + 20)
    context.set_source_rgba(1, 1, 1, 0.55)
    context.set_line_width(1.0)
    context.stroke()

    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    surface.write_to_png(os.path.join(root, "Resources", "Cursor.png"))


if __name__ == "__main__":
    main()
