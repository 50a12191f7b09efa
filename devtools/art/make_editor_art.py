#!/usr/bin/python3
"""Draws the editor's pictures: the large toolbar strip (24 x 24) and the menu strip (16 x 16),
with the drawing helpers of make_art.py. Output goes to src/resources/art/ and is committed.

    /usr/bin/python3 devtools/art/make_editor_art.py
"""
import math
import os
import sys

from PIL import Image

sys.path.insert(0, os.path.dirname(__file__))
import make_art as art  # noqa: E402
from make_art import BLUE, DARK, GREEN, GREY, LIGHT, ORANGE, RED, WHITE, YELLOW  # noqa: E402

PURPLE = (130, 80, 190, 255)
SHADE = (205, 225, 250, 255)


def arc_arrow(c, s, clockwise):
    # A curved arrow for undo / redo and the rotations.
    box = [3 * s * art.SS, 4 * s * art.SS, 13 * s * art.SS, 14 * s * art.SS]
    if clockwise:
        c.d.arc(box, start=200, end=20, fill=BLUE, width=int(1.8 * s * art.SS))
        c.poly([(10.5 * s, 4.2 * s), (15.2 * s, 7.5 * s), (10.2 * s, 9.5 * s)], fill=BLUE)
    else:
        c.d.arc(box, start=160, end=340, fill=BLUE, width=int(1.8 * s * art.SS))
        c.poly([(5.5 * s, 4.2 * s), (0.8 * s, 7.5 * s), (5.8 * s, 9.5 * s)], fill=BLUE)


def icon_undo(c, s):
    arc_arrow(c, s, False)


def icon_redo(c, s):
    arc_arrow(c, s, True)


def icon_save_as(c, s):
    art.disk(c, s)
    c.line([(9 * s, 15 * s), (15 * s, 9 * s)], ORANGE, 1.6 * s)


def icon_external(c, s):
    art.picture(c, s, 1, 2, 12, 11)
    c.line([(7 * s, 15 * s), (15 * s, 7 * s)], PURPLE, 2 * s)
    c.poly([(6 * s, 16 * s), (6.6 * s, 13.8 * s), (8.2 * s, 15.4 * s)], fill=DARK)


def icon_sel_pan(c, s):
    for a in range(4):
        ang = a * math.pi / 2
        dx, dy = math.cos(ang), math.sin(ang)
        c.line([(8 * s, 8 * s), ((8 + 6 * dx) * s, (8 + 6 * dy) * s)], DARK, 1.1 * s)
        tip = ((8 + 7 * dx) * s, (8 + 7 * dy) * s)
        left = ((8 + 4.6 * dx - 2 * dy) * s, (8 + 4.6 * dy + 2 * dx) * s)
        right = ((8 + 4.6 * dx + 2 * dy) * s, (8 + 4.6 * dy - 2 * dx) * s)
        c.poly([tip, left, right], fill=DARK)


def icon_sel_rect(c, s):
    c.rect(2 * s, 3 * s, 14 * s, 13 * s, fill=(210, 228, 250, 170))
    c.dashed_rect(2 * s, 3 * s, 14 * s, 13 * s, DARK, dash=1.5 * s, width=1.1 * s)


def icon_sel_circle(c, s):
    c.ellipse(1.5 * s, 2.5 * s, 14.5 * s, 13.5 * s, fill=(210, 228, 250, 170), outline=DARK, width=1.1 * s)


def icon_sel_freehand(c, s):
    art.icon_freehand(c, s)


def icon_sel_polygon(c, s):
    pts = [(2 * s, 12 * s), (5 * s, 2.5 * s), (10 * s, 6 * s), (14.5 * s, 3 * s), (13 * s, 13.5 * s)]
    c.poly(pts, fill=(210, 240, 215, 200))
    c.line(pts + [pts[0]], GREEN, 1.2 * s)
    for x, y in pts:
        c.rect(x - 1 * s, y - 1 * s, x + 1 * s, y + 1 * s, fill=WHITE, outline=DARK, width=0.6 * s)


def icon_sel_rounded(c, s):
    c.rect(2 * s, 3 * s, 14 * s, 13 * s, fill=(210, 228, 250, 170), outline=DARK, width=1.1 * s, radius=3 * s)


def icon_crop(c, s):
    c.line([(4 * s, 0.5 * s), (4 * s, 12 * s), (15.5 * s, 12 * s)], DARK, 1.6 * s)
    c.line([(0.5 * s, 4 * s), (12 * s, 4 * s), (12 * s, 15.5 * s)], DARK, 1.6 * s)
    c.rect(5 * s, 5 * s, 11 * s, 11 * s, fill=SHADE)


def icon_cut(c, s):
    c.line([(5 * s, 1 * s), (10.5 * s, 10 * s)], GREY, 1.2 * s)
    c.line([(11 * s, 1 * s), (5.5 * s, 10 * s)], GREY, 1.2 * s)
    c.ellipse(2 * s, 9.5 * s, 7 * s, 14.5 * s, outline=RED, width=1.3 * s)
    c.ellipse(9 * s, 9.5 * s, 14 * s, 14.5 * s, outline=RED, width=1.3 * s)


def page(c, x0, y0, x1, y1, s):
    c.rect(x0 * s, y0 * s, x1 * s, y1 * s, fill=WHITE, outline=DARK, width=0.8 * s)
    for y in range(int(y0) + 3, int(y1) - 1, 2):
        c.line([((x0 + 2) * s, y * s), ((x1 - 2) * s, y * s)], GREY, 0.6 * s)


def icon_copy(c, s):
    page(c, 1, 1, 10, 12, s)
    page(c, 6, 4, 15, 15, s)


def icon_paste(c, s):
    art.icon_to_clipboard(c, s)
    page(c, 7, 7, 15, 15.5, s)


def icon_zoom(c, s):
    art.icon_magnifier(c, s)


def page_arrow(c, s, forward):
    page(c, 3, 1, 13, 15, s)
    if forward:
        pts = [(7 * s, 5 * s), (12.5 * s, 9 * s), (7 * s, 13 * s)]
    else:
        pts = [(9 * s, 5 * s), (3.5 * s, 9 * s), (9 * s, 13 * s)]
    c.poly(pts, fill=GREEN, outline=DARK, width=0.7 * s)


def icon_page_prev(c, s):
    page_arrow(c, s, False)


def icon_page_next(c, s):
    page_arrow(c, s, True)


def icon_caption(c, s):
    c.rect(1 * s, 1 * s, 15 * s, 6 * s, fill=BLUE, radius=s)
    c.line([(4 * s, 2.6 * s), (12 * s, 2.6 * s)], WHITE, 0.9 * s)
    c.line([(8 * s, 2.6 * s), (8 * s, 5 * s)], WHITE, 0.9 * s)
    art.picture(c, s, 1, 7, 15, 15)


def icon_edge(c, s):
    pts = [(2 * s, 2 * s), (14 * s, 2 * s)]
    for i in range(7):
        pts.append(((14 - i * 2) * s, (14 if i % 2 == 0 else 12.6) * s))
    pts.append((2 * s, 14 * s))
    c.poly(pts, fill=SHADE, outline=DARK, width=0.8 * s)
    c.ellipse(5 * s, 4.5 * s, 11 * s, 10.5 * s, outline=(120, 140, 170, 255), width=1 * s)


def icon_resize(c, s):
    c.rect(1 * s, 5 * s, 11 * s, 15 * s, fill=SHADE, outline=DARK, width=0.8 * s)
    c.line([(8 * s, 8 * s), (14.5 * s, 1.5 * s)], GREEN, 1.4 * s)
    c.poly([(10 * s, 1 * s), (15 * s, 1 * s), (15 * s, 6 * s)], fill=GREEN)


def icon_spotlight(c, s):
    c.rect(1 * s, 1 * s, 15 * s, 15 * s, fill=(70, 80, 95, 255), radius=s)
    c.ellipse(4 * s, 4 * s, 12 * s, 12 * s, fill=(255, 240, 170, 255))


def icon_blur(c, s):
    for i, r in enumerate((6.5, 5, 3.5, 2)):
        shade = 170 + i * 25
        c.ellipse((8 - r) * s, (8 - r) * s, (8 + r) * s, (8 + r) * s, fill=(shade - 60, shade - 20, 255, 160))


def icon_done(c, s):
    c.ellipse(1 * s, 1 * s, 15 * s, 15 * s, fill=GREEN, outline=(30, 110, 50, 255), width=0.8 * s)
    c.line([(4.5 * s, 8.5 * s), (7 * s, 11 * s), (11.8 * s, 5.2 * s)], WHITE, 1.8 * s)


def icon_rotate_left(c, s):
    art.picture(c, s, 4, 6, 15, 15)
    arc_arrow(c, s * 0.7, False)


def icon_rotate_right(c, s):
    art.picture(c, s, 1, 6, 12, 15)
    arc_arrow(c, s * 0.7, True)


def icon_folder(c, s):
    art.icon_open_file(c, s)


def icon_properties(c, s):
    page(c, 2, 1, 12, 15, s)
    c.ellipse(8.5 * s, 8.5 * s, 15.5 * s, 15.5 * s, fill=BLUE)
    c.line([(12 * s, 11.3 * s), (12 * s, 14 * s)], WHITE, 1.1 * s)
    c.ellipse(11.4 * s, 9.4 * s, 12.6 * s, 10.6 * s, fill=WHITE)


def icon_close(c, s):
    c.line([(3 * s, 3 * s), (13 * s, 13 * s)], RED, 2.2 * s)
    c.line([(13 * s, 3 * s), (3 * s, 13 * s)], RED, 2.2 * s)


def icon_delete(c, s):
    c.rect(4 * s, 4 * s, 12 * s, 15 * s, fill=LIGHT, outline=DARK, width=0.8 * s, radius=0.8 * s)
    c.rect(2.5 * s, 2.5 * s, 13.5 * s, 4.5 * s, fill=GREY, outline=DARK, width=0.6 * s)
    for x in (6.3, 8, 9.7):
        c.line([(x * s, 6.5 * s), (x * s, 13 * s)], GREY, 0.7 * s)


def icon_fit(c, s):
    c.rect(1 * s, 2 * s, 15 * s, 14 * s, fill=WHITE, outline=DARK, width=0.8 * s)
    for (x, y, dx, dy) in ((3, 4, 1, 1), (13, 4, -1, 1), (3, 12, 1, -1), (13, 12, -1, -1)):
        c.line([(x * s, (y + 2.5 * dy) * s), (x * s, y * s), ((x + 2.5 * dx) * s, y * s)], BLUE, 1.1 * s)


def icon_actual(c, s):
    c.rect(1 * s, 2 * s, 15 * s, 14 * s, fill=WHITE, outline=DARK, width=0.8 * s)
    c.line([(4 * s, 5 * s), (5.5 * s, 4 * s), (5.5 * s, 12 * s)], BLUE, 1.2 * s)
    c.line([(9 * s, 5 * s), (10.5 * s, 4 * s), (10.5 * s, 12 * s)], BLUE, 1.2 * s)
    c.ellipse(7.4 * s, 6.4 * s, 8.6 * s, 7.6 * s, fill=BLUE)
    c.ellipse(7.4 * s, 9.4 * s, 8.6 * s, 10.6 * s, fill=BLUE)


def icon_recent(c, s):
    art.icon_delay(c, s)


# Image numbers of the editor strips; editor_commands.h names them.
EDITOR = {
    0: art.icon_open_file, 1: icon_save_as, 2: art.icon_to_printer, 3: art.icon_to_email, 4: art.icon_to_word,
    5: art.icon_to_powerpoint, 6: art.icon_to_excel, 7: art.icon_to_ftp, 8: icon_external, 9: icon_undo,
    10: icon_redo, 11: icon_sel_pan, 12: icon_sel_rect, 13: icon_sel_circle, 14: icon_sel_freehand,
    15: icon_sel_polygon, 16: icon_sel_rounded, 17: icon_crop, 18: icon_cut, 19: icon_copy, 20: icon_paste,
    21: icon_zoom, 22: icon_page_prev, 23: icon_page_next, 24: art.icon_to_draw, 25: icon_caption, 26: icon_edge,
    27: icon_resize, 28: icon_spotlight, 29: icon_blur, 30: icon_done, 31: art.icon_to_autosave,
    32: art.icon_to_clipboard, 33: icon_rotate_left, 34: icon_rotate_right, 35: art.icon_settings,
    36: icon_folder, 37: icon_properties, 38: icon_close, 39: icon_delete, 40: icon_fit, 41: icon_actual,
    42: icon_recent, 43: art.icon_picker, 44: art.icon_recorder,
}


def write_strip(size, name):
    count = max(EDITOR) + 1
    strip = Image.new("RGBA", (size * count, size), (0, 0, 0, 0))
    for i, fn in EDITOR.items():
        strip.paste(art.draw_icon(fn, size), (i * size, 0))
    with open(os.path.join(art.OUT, name), "wb") as f:
        f.write(art.bmp32(strip))
    strip.save(os.path.join(art.OUT, name.replace(".bmp", "_preview.png")))


def main():
    os.makedirs(art.OUT, exist_ok=True)
    write_strip(24, "editor24.bmp")
    write_strip(16, "editor16.bmp")


if __name__ == "__main__":
    main()
