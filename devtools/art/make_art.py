#!/usr/bin/python3
"""Draws the program's own pictures: the application icon, the toolbar image strips, the program
cursors, and the short wave sounds. Output goes to src/resources/art/ and is committed, so a
build never needs this script; run it again after changing a picture.

    /usr/bin/python3 devtools/art/make_art.py
"""
import io
import math
import os
import struct
import wave

from PIL import Image, ImageDraw

OUT = os.path.join(os.path.dirname(__file__), "..", "..", "src", "resources", "art")
SS = 8  # supersampling factor: shapes are drawn large and scaled down for smooth edges

BLUE = (38, 110, 200, 255)
DARK = (40, 52, 70, 255)
LIGHT = (236, 242, 250, 255)
ORANGE = (240, 140, 30, 255)
GREEN = (46, 160, 80, 255)
RED = (210, 50, 50, 255)
WHITE = (255, 255, 255, 255)
GREY = (140, 150, 160, 255)
YELLOW = (250, 205, 60, 255)


class Canvas:
    """A square drawing surface addressed in units of the final pixel size."""

    def __init__(self, size):
        self.size = size
        self.img = Image.new("RGBA", (size * SS, size * SS), (0, 0, 0, 0))
        self.d = ImageDraw.Draw(self.img)

    def _p(self, v):
        return v * SS

    def rect(self, x0, y0, x1, y1, fill=None, outline=None, width=1, radius=0):
        box = [self._p(x0), self._p(y0), self._p(x1) - 1, self._p(y1) - 1]
        if radius:
            self.d.rounded_rectangle(box, radius=self._p(radius), fill=fill, outline=outline,
                                     width=int(width * SS) if outline else 0)
        else:
            self.d.rectangle(box, fill=fill, outline=outline, width=int(width * SS) if outline else 0)

    def line(self, pts, fill, width=1):
        self.d.line([(self._p(x), self._p(y)) for x, y in pts], fill=fill, width=int(width * SS), joint="curve")

    def poly(self, pts, fill=None, outline=None, width=1):
        self.d.polygon([(self._p(x), self._p(y)) for x, y in pts], fill=fill)
        if outline:
            self.line(list(pts) + [pts[0]], outline, width)

    def ellipse(self, x0, y0, x1, y1, fill=None, outline=None, width=1):
        self.d.ellipse([self._p(x0), self._p(y0), self._p(x1), self._p(y1)], fill=fill, outline=outline,
                       width=int(width * SS) if outline else 0)

    def dashed_rect(self, x0, y0, x1, y1, fill, dash=2.0, width=1):
        edges = [((x0, y0), (x1, y0)), ((x1, y0), (x1, y1)), ((x1, y1), (x0, y1)), ((x0, y1), (x0, y0))]
        for (ax, ay), (bx, by) in edges:
            length = math.hypot(bx - ax, by - ay)
            n = max(1, int(length / dash))
            for i in range(0, n, 2):
                t0, t1 = i / n, min(1, (i + 1) / n)
                self.line([(ax + (bx - ax) * t0, ay + (by - ay) * t0), (ax + (bx - ax) * t1, ay + (by - ay) * t1)],
                          fill, width)

    def image(self):
        return self.img.resize((self.size, self.size), Image.LANCZOS)


# ---- the pictures, drawn in a 16-unit box and scaled to any size ----

def window(c, s, title=BLUE, body=WHITE):
    c.rect(1 * s, 2 * s, 15 * s, 14 * s, fill=body, outline=DARK, width=max(1, s * 0.9), radius=s)
    c.rect(1.5 * s, 2.5 * s, 14.5 * s, 5 * s, fill=title)


def icon_active_window(c, s):
    window(c, s)
    c.rect(3 * s, 7 * s, 13 * s, 12 * s, fill=(205, 225, 250, 255))
    c.line([(10.5 * s, 3.7 * s), (13 * s, 3.7 * s)], WHITE, 0.9 * s)


def icon_window_object(c, s):
    window(c, s, title=GREY)
    c.rect(3 * s, 7 * s, 10 * s, 11.5 * s, outline=RED, width=1.2 * s)
    arrow(c, 9 * s, 8.5 * s, s * 0.6)


def arrow(c, x, y, k):
    pts = [(0, 0), (0, 11), (3, 8.5), (5, 12.5), (7, 11.5), (5, 7.8), (8.5, 7.5)]
    c.poly([(x + px * k, y + py * k) for px, py in pts], fill=WHITE, outline=DARK, width=max(0.8, k))


def icon_full_screen(c, s):
    c.rect(1 * s, 2 * s, 15 * s, 12 * s, fill=(60, 130, 215, 255), outline=DARK, width=s * 0.9, radius=s * 0.8)
    c.rect(2.3 * s, 3.3 * s, 13.7 * s, 10.7 * s, fill=(150, 200, 245, 255))
    c.rect(6 * s, 12 * s, 10 * s, 13.5 * s, fill=GREY)
    c.rect(4 * s, 13.5 * s, 12 * s, 15 * s, fill=DARK, radius=s * 0.5)


def icon_rectangle(c, s):
    c.rect(2 * s, 3 * s, 14 * s, 13 * s, fill=(210, 228, 250, 170))
    c.dashed_rect(2 * s, 3 * s, 14 * s, 13 * s, BLUE, dash=1.6 * s, width=1.3 * s)
    for x, y in ((2, 3), (14, 3), (2, 13), (14, 13)):
        c.rect((x - 1.2) * s, (y - 1.2) * s, (x + 1.2) * s, (y + 1.2) * s, fill=WHITE, outline=DARK, width=0.7 * s)


def icon_freehand(c, s):
    pts = []
    for i in range(40):
        a = 2 * math.pi * i / 40
        r = 5.6 + 1.2 * math.sin(3 * a) + 0.6 * math.cos(5 * a)
        pts.append((8 * s + r * s * math.cos(a), 8 * s + r * s * math.sin(a)))
    c.poly(pts, fill=(210, 240, 215, 200))
    c.line(pts + [pts[0]], GREEN, 1.3 * s)


def icon_scrolling(c, s):
    window(c, s)
    c.rect(11 * s, 5 * s, 14.5 * s, 13.5 * s, fill=(220, 225, 232, 255))
    c.rect(11.6 * s, 6.5 * s, 13.9 * s, 9.5 * s, fill=GREY, radius=0.6 * s)
    for y in (7, 9, 11):
        c.line([(3 * s, y * s), (9.5 * s, y * s)], GREY, 0.9 * s)
    c.poly([(4 * s, 12 * s), (8.5 * s, 12 * s), (6.25 * s, 15 * s)], fill=ORANGE)


def icon_open_file(c, s):
    c.poly([(1 * s, 4 * s), (6 * s, 4 * s), (7.5 * s, 5.5 * s), (14 * s, 5.5 * s), (14 * s, 13.5 * s), (1 * s, 13.5 * s)],
           fill=(235, 185, 60, 255), outline=(150, 100, 20, 255), width=0.8 * s)
    c.poly([(2.8 * s, 8 * s), (15.5 * s, 8 * s), (13.8 * s, 13.5 * s), (1 * s, 13.5 * s)], fill=YELLOW,
           outline=(150, 100, 20, 255), width=0.8 * s)


def icon_magnifier(c, s):
    c.line([(10 * s, 10 * s), (14.5 * s, 14.5 * s)], DARK, 2.6 * s)
    c.ellipse(1.5 * s, 1.5 * s, 11 * s, 11 * s, fill=(200, 230, 255, 230), outline=DARK, width=1.3 * s)
    c.line([(4 * s, 5 * s), (5.5 * s, 3.8 * s)], WHITE, 1.1 * s)


def icon_picker(c, s):
    c.line([(3 * s, 13 * s), (9.5 * s, 6.5 * s)], (120, 180, 235, 255), 2.4 * s)
    c.line([(2 * s, 14 * s), (3.2 * s, 12.8 * s)], BLUE, 1.4 * s)
    c.line([(8.5 * s, 5.5 * s), (10.5 * s, 7.5 * s)], DARK, 3.2 * s)
    c.ellipse(9.2 * s, 1.5 * s, 14.5 * s, 6.8 * s, fill=DARK)


def gear(c, s, fill=GREY):
    cx, cy = 8 * s, 8 * s
    pts = []
    for i in range(32):
        a = 2 * math.pi * i / 32
        r = 7 if (i // 2) % 2 == 0 else 5.4
        pts.append((cx + r * s * math.cos(a), cy + r * s * math.sin(a)))
    c.poly(pts, fill=fill, outline=DARK, width=0.7 * s)
    c.ellipse(cx - 2.4 * s, cy - 2.4 * s, cx + 2.4 * s, cy + 2.4 * s, fill=WHITE, outline=DARK, width=0.7 * s)


def icon_settings(c, s):
    gear(c, s)


def icon_settings_bold(c, s):
    gear(c, s, fill=BLUE)


def picture(c, s, x0=1, y0=3, x1=13, y1=13):
    c.rect(x0 * s, y0 * s, x1 * s, y1 * s, fill=(170, 215, 250, 255), outline=DARK, width=0.8 * s)
    c.poly([(x0 * s, y1 * s), ((x0 + 4) * s, (y0 + 4) * s), ((x0 + 7) * s, (y1 - 3) * s), ((x0 + 9) * s, (y1 - 5) * s),
            (x1 * s, y1 * s)], fill=GREEN)
    c.ellipse((x1 - 4) * s, (y0 + 1) * s, (x1 - 1.5) * s, (y0 + 3.5) * s, fill=YELLOW)


def icon_to_editor(c, s):
    picture(c, s)
    c.line([(8 * s, 14 * s), (15 * s, 7 * s)], ORANGE, 2 * s)
    c.line([(7.2 * s, 14.8 * s), (8.2 * s, 13.8 * s)], DARK, 1.2 * s)


def icon_to_clipboard(c, s):
    c.rect(2 * s, 2.5 * s, 14 * s, 15 * s, fill=(190, 140, 80, 255), outline=(110, 70, 30, 255), width=0.8 * s, radius=s)
    c.rect(3.5 * s, 4.5 * s, 12.5 * s, 13.8 * s, fill=WHITE)
    c.rect(5.5 * s, 1.2 * s, 10.5 * s, 4 * s, fill=GREY, outline=DARK, width=0.7 * s, radius=0.6 * s)
    for y in (7, 9, 11):
        c.line([(5 * s, y * s), (11 * s, y * s)], GREY, 0.8 * s)


def disk(c, s, fill=BLUE):
    c.rect(1.5 * s, 1.5 * s, 14.5 * s, 14.5 * s, fill=fill, outline=DARK, width=0.8 * s, radius=s)
    c.rect(4 * s, 1.5 * s, 12 * s, 6 * s, fill=WHITE)
    c.rect(9.5 * s, 2.3 * s, 11 * s, 5.2 * s, fill=DARK)
    c.rect(3.5 * s, 8.5 * s, 12.5 * s, 14.5 * s, fill=LIGHT)


def icon_to_file(c, s):
    disk(c, s)


def icon_to_autosave(c, s):
    disk(c, s, fill=GREEN)
    c.poly([(7 * s, 9.5 * s), (7 * s, 13.8 * s), (11 * s, 11.6 * s)], fill=GREEN)


def icon_to_printer(c, s):
    c.rect(4 * s, 1.5 * s, 12 * s, 7 * s, fill=WHITE, outline=DARK, width=0.7 * s)
    c.rect(1 * s, 6 * s, 15 * s, 12 * s, fill=GREY, outline=DARK, width=0.8 * s, radius=s)
    c.rect(4 * s, 10 * s, 12 * s, 15 * s, fill=WHITE, outline=DARK, width=0.7 * s)
    c.ellipse(12 * s, 7.3 * s, 13.6 * s, 8.9 * s, fill=GREEN)


def icon_to_email(c, s):
    c.rect(1 * s, 3.5 * s, 15 * s, 12.5 * s, fill=WHITE, outline=DARK, width=0.8 * s, radius=0.6 * s)
    c.line([(1.5 * s, 4 * s), (8 * s, 9 * s), (14.5 * s, 4 * s)], BLUE, 1.1 * s)


def office(c, s, letter_color, strokes):
    c.rect(5 * s, 2 * s, 15 * s, 14 * s, fill=WHITE, outline=DARK, width=0.7 * s)
    for y in (5, 8, 11):
        c.line([(9 * s, y * s), (13.5 * s, y * s)], GREY, 0.8 * s)
    c.rect(1 * s, 4 * s, 9 * s, 12 * s, fill=letter_color, radius=0.8 * s)
    c.line([(x * s, y * s) for x, y in strokes], WHITE, 1.2 * s)


def icon_to_word(c, s):
    office(c, s, (40, 90, 170, 255), [(2.5, 5.8), (3.6, 10.3), (5, 7), (6.4, 10.3), (7.5, 5.8)])


def icon_to_powerpoint(c, s):
    office(c, s, (205, 80, 40, 255), [(3.5, 10.5), (3.5, 5.8), (5.6, 5.8), (6.5, 6.6), (6.5, 7.5), (5.6, 8.3), (3.5, 8.3)])


def icon_to_excel(c, s):
    office(c, s, (30, 120, 70, 255), [(3, 5.8), (7, 10.3)])
    c.line([(7 * s, 5.8 * s), (3 * s, 10.3 * s)], WHITE, 1.2 * s)


def icon_to_ftp(c, s):
    c.ellipse(1 * s, 1 * s, 15 * s, 15 * s, fill=(80, 160, 230, 255), outline=DARK, width=0.8 * s)
    c.ellipse(5 * s, 1.3 * s, 11 * s, 14.7 * s, outline=WHITE, width=0.7 * s)
    c.line([(1.5 * s, 8 * s), (14.5 * s, 8 * s)], WHITE, 0.7 * s)
    c.line([(8 * s, 1.3 * s), (8 * s, 14.7 * s)], WHITE, 0.7 * s)


def icon_to_draw(c, s):
    c.rect(1 * s, 2 * s, 13 * s, 14 * s, fill=WHITE, outline=DARK, width=0.8 * s)
    c.ellipse(2.5 * s, 4 * s, 8 * s, 9 * s, outline=RED, width=1.1 * s)
    c.rect(6 * s, 8 * s, 11.5 * s, 12.5 * s, outline=BLUE, width=1.1 * s)
    c.line([(9 * s, 13 * s), (15 * s, 5 * s)], ORANGE, 1.8 * s)


def icon_ruler(c, s):
    c.poly([(1 * s, 11 * s), (11 * s, 1 * s), (15 * s, 5 * s), (5 * s, 15 * s)], fill=YELLOW, outline=(150, 110, 20, 255),
           width=0.8 * s)
    for i in range(1, 7):
        x, y = 2.5 + i * 1.45, 10.5 - i * 1.45
        k = 1.6 if i % 2 else 2.6
        c.line([(x * s, y * s), ((x + k * 0.7) * s, (y + k * 0.7) * s)], DARK, 0.6 * s)


def icon_recorder(c, s):
    c.rect(1 * s, 4 * s, 11 * s, 13 * s, fill=DARK, radius=1.2 * s)
    c.poly([(11 * s, 7.5 * s), (15 * s, 5 * s), (15 * s, 12 * s), (11 * s, 9.5 * s)], fill=DARK)
    c.ellipse(3 * s, 6 * s, 7 * s, 10 * s, fill=RED)


def icon_fixed(c, s):
    c.rect(2 * s, 3 * s, 14 * s, 13 * s, fill=(230, 236, 244, 255), outline=BLUE, width=1.2 * s)
    c.line([(4 * s, 8 * s), (12 * s, 8 * s)], DARK, 0.8 * s)
    c.poly([(4 * s, 8 * s), (6 * s, 6.5 * s), (6 * s, 9.5 * s)], fill=DARK)
    c.poly([(12 * s, 8 * s), (10 * s, 6.5 * s), (10 * s, 9.5 * s)], fill=DARK)


def icon_repeat(c, s):
    c.d.arc([3 * s * SS, 3 * s * SS, 13 * s * SS, 13 * s * SS], start=200, end=500, fill=GREEN, width=int(2 * s * SS))
    c.poly([(9.5 * s, 1 * s), (14.5 * s, 3.5 * s), (10 * s, 7.5 * s)], fill=GREEN)


def icon_crosshair(c, s):
    c.ellipse(3 * s, 3 * s, 13 * s, 13 * s, outline=RED, width=1.1 * s)
    c.line([(8 * s, 0.5 * s), (8 * s, 6 * s)], RED, 1.1 * s)
    c.line([(8 * s, 10 * s), (8 * s, 15.5 * s)], RED, 1.1 * s)
    c.line([(0.5 * s, 8 * s), (6 * s, 8 * s)], RED, 1.1 * s)
    c.line([(10 * s, 8 * s), (15.5 * s, 8 * s)], RED, 1.1 * s)


def icon_delay(c, s):
    c.ellipse(1.5 * s, 1.5 * s, 14.5 * s, 14.5 * s, fill=WHITE, outline=DARK, width=1 * s)
    c.line([(8 * s, 4 * s), (8 * s, 8 * s), (11 * s, 10 * s)], DARK, 1.1 * s)


def icon_pointer(c, s):
    arrow(c, 4 * s, 1.5 * s, s * 1.0)


# Image numbers of the toolbar and tray menu strips.
TOOLBAR = {
    0: icon_active_window, 1: icon_window_object, 2: icon_full_screen, 3: icon_rectangle, 4: icon_freehand,
    5: icon_scrolling, 6: icon_open_file, 7: icon_magnifier, 8: icon_picker, 9: icon_settings,
    10: icon_to_editor, 11: icon_to_clipboard, 12: icon_to_file, 13: icon_to_autosave, 14: icon_to_printer,
    15: icon_to_email, 16: icon_to_word, 17: icon_to_powerpoint, 18: icon_to_ftp, 19: icon_to_draw,
    20: icon_to_excel, 21: icon_ruler, 22: icon_recorder, 23: icon_delay, 24: icon_pointer, 25: icon_fixed,
    26: icon_repeat, 27: icon_settings_bold, 28: icon_crosshair,
}


def draw_icon(fn, size):
    c = Canvas(size)
    fn(c, size / 16.0)
    return c.image()


def bmp32(img):
    """A bottom-up 32-bit BMP with straight alpha (BITMAPINFOHEADER), as LoadImage reads it."""
    w, h = img.size
    rows = []
    px = img.load()
    for y in range(h - 1, -1, -1):
        row = bytearray()
        for x in range(w):
            r, g, b, a = px[x, y]
            row += bytes((b, g, r, a))
        rows.append(bytes(row))
    data = b"".join(rows)
    header = struct.pack("<IiiHHIIiiII", 40, w, h, 1, 32, 0, len(data), 3780, 3780, 0, 0)
    return struct.pack("<2sIHHI", b"BM", 14 + 40 + len(data), 0, 0, 14 + 40) + header + data


def write_strip(size, name):
    count = max(TOOLBAR) + 1
    strip = Image.new("RGBA", (size * count, size), (0, 0, 0, 0))
    for i, fn in TOOLBAR.items():
        strip.paste(draw_icon(fn, size), (i * size, 0))
    with open(os.path.join(OUT, name), "wb") as f:
        f.write(bmp32(strip))
    strip.save(os.path.join(OUT, name.replace(".bmp", "_preview.png")))


def ico_entry_dib(img, hotspot=None):
    w, h = img.size
    px = img.load()
    xor = bytearray()
    for y in range(h - 1, -1, -1):
        for x in range(w):
            r, g, b, a = px[x, y]
            xor += bytes((b, g, r, a))
    mask_stride = ((w + 31) // 32) * 4
    mask = bytearray()
    for y in range(h - 1, -1, -1):
        row = bytearray(mask_stride)
        for x in range(w):
            if px[x, y][3] < 128:
                row[x // 8] |= 0x80 >> (x % 8)
        mask += row
    header = struct.pack("<IiiHHIIiiII", 40, w, h * 2, 1, 32, 0, len(xor) + len(mask), 0, 0, 0, 0)
    return header + bytes(xor) + bytes(mask)


def write_icon_file(images, path, cursor_hotspot=None):
    kind = 2 if cursor_hotspot else 1
    out = struct.pack("<HHH", 0, kind, len(images))
    offset = 6 + 16 * len(images)
    blobs = []
    for img in images:
        w, h = img.size
        if w >= 64 and not cursor_hotspot:
            buf = io.BytesIO()
            img.save(buf, format="PNG")
            blob = buf.getvalue()
        else:
            blob = ico_entry_dib(img)
        if cursor_hotspot:
            p1, p2 = cursor_hotspot
        else:
            p1, p2 = 1, 32
        out += struct.pack("<BBBBHHII", w % 256, h % 256, 0, 0, p1, p2, len(blob), offset)
        offset += len(blob)
        blobs.append(blob)
    with open(path, "wb") as f:
        f.write(out + b"".join(blobs))


def app_icon(size):
    c = Canvas(size)
    s = size / 16.0
    c.rect(0.6 * s, 0.6 * s, 15.4 * s, 15.4 * s, fill=(30, 90, 170, 255), radius=3.2 * s)
    c.rect(0.6 * s, 0.6 * s, 15.4 * s, 8 * s, fill=(60, 130, 215, 255), radius=3.2 * s)
    c.rect(0.6 * s, 5 * s, 15.4 * s, 8 * s, fill=(60, 130, 215, 255))
    # A capture frame with corner marks around a lens.
    for (x, y, dx, dy) in ((3, 3, 1, 1), (13, 3, -1, 1), (3, 13, 1, -1), (13, 13, -1, -1)):
        c.line([(x * s, (y + 3 * dy) * s), (x * s, y * s), ((x + 3 * dx) * s, y * s)], WHITE, 1.3 * s)
    c.ellipse(5 * s, 5 * s, 11 * s, 11 * s, fill=WHITE)
    c.ellipse(6.4 * s, 6.4 * s, 9.6 * s, 9.6 * s, fill=(30, 90, 170, 255))
    c.ellipse(7.2 * s, 7.0 * s, 8.4 * s, 8.2 * s, fill=(150, 200, 245, 255))
    return c.image()


# ---- cursors: 32 x 32, drawn in a 32-unit box; hot spot in pixels ----

def cursor(fn, hotspot, name):
    c = Canvas(32)
    fn(c)
    write_icon_file([c.image()], os.path.join(OUT, name + ".cur"), cursor_hotspot=hotspot)


def outlined_line(c, pts, color=DARK, width=1.0):
    c.line(pts, WHITE, width + 2)
    c.line(pts, color, width)


def cur_cross(c):
    for a, b in (((16, 1), (16, 12)), ((16, 20), (16, 31)), ((1, 16), (12, 16)), ((20, 16), (31, 16))):
        outlined_line(c, [a, b])
    c.rect(15.5, 15.5, 16.5, 16.5, fill=DARK)


def hand(c, closed):
    fill = (255, 235, 210, 255)
    if closed:
        c.rect(8, 12, 24, 26, fill=fill, outline=DARK, width=1.2, radius=4)
        for x in (10, 14, 18):
            c.line([(x + 2, 12), (x + 2, 16)], DARK, 1)
    else:
        for i, x in enumerate((8, 12.5, 17, 21.5)):
            top = (7, 4, 5, 8)[i]
            c.rect(x, top, x + 4, 18, fill=fill, outline=DARK, width=1.1, radius=2)
        c.poly([(3, 15), (6, 13), (10, 18)], fill=fill, outline=DARK, width=1.1)
        c.rect(8, 14, 25.5, 27, fill=fill, outline=DARK, width=1.2, radius=4)


def cur_open_hand(c):
    hand(c, False)


def cur_close_hand(c):
    hand(c, True)


def cur_magnifier(c):
    c.line([(19, 19), (29, 29)], DARK, 4)
    c.ellipse(2, 2, 22, 22, fill=(220, 238, 255, 200), outline=DARK, width=2)
    c.line([(8, 12), (16, 12)], DARK, 1.5)
    c.line([(12, 8), (12, 16)], DARK, 1.5)


def cur_zoom(c):
    c.ellipse(4, 4, 20, 20, fill=(255, 255, 255, 200), outline=DARK, width=1.6)
    c.ellipse(9, 9, 15, 15, fill=GREEN)
    arrow(c, 14, 13, 1.1)


def cur_hourglass(c):
    c.rect(8, 2, 24, 5, fill=DARK)
    c.rect(8, 27, 24, 30, fill=DARK)
    c.poly([(10, 5), (22, 5), (16, 16), (22, 27), (10, 27), (16, 16)], fill=(255, 240, 200, 255), outline=DARK, width=1.2)
    c.poly([(12, 25), (20, 25), (16, 19)], fill=ORANGE)


def pencil(c, tip_x, tip_y, body=ORANGE):
    c.poly([(tip_x, tip_y), (tip_x + 2, tip_y - 6), (tip_x + 20, tip_y - 24), (tip_x + 26, tip_y - 18),
            (tip_x + 8, tip_y)], fill=body, outline=DARK, width=1.1)
    c.poly([(tip_x, tip_y), (tip_x + 1.2, tip_y - 3.5), (tip_x + 3.5, tip_y - 1.2)], fill=DARK)


def cur_freehand(c):
    pencil(c, 1, 31)


def cur_pen(c):
    pencil(c, 1, 31, body=BLUE)


def cur_swallow(c):
    c.line([(2, 30), (17, 15)], (120, 180, 235, 255), 4)
    c.line([(1, 31), (3.5, 28.5)], BLUE, 2)
    c.line([(15, 13), (19, 17)], DARK, 6)
    c.ellipse(17, 3, 29, 15, fill=DARK)


def stick(c, angle):
    # A double-headed arrow bar for the ruler edges; angle 0 points up.
    pts = [(16, 2), (22, 9), (18, 9), (18, 23), (22, 23), (16, 30), (10, 23), (14, 23), (14, 9), (10, 9)]
    a = math.radians(angle)
    rot = [(16 + (x - 16) * math.cos(a) - (y - 16) * math.sin(a), 16 + (x - 16) * math.sin(a) + (y - 16) * math.cos(a))
           for x, y in pts]
    c.poly(rot, fill=WHITE, outline=DARK, width=1.2)


def cur_up(c):
    stick(c, 0)


def cur_dn(c):
    stick(c, 180)


def cur_left(c):
    stick(c, 270)


def cur_right(c):
    stick(c, 90)


def cur_flood(c):
    c.poly([(6, 14), (16, 4), (27, 15), (17, 25)], fill=WHITE, outline=DARK, width=1.5)
    c.poly([(6, 14), (27, 15), (17, 25)], fill=BLUE)
    c.ellipse(2, 18, 7, 29, fill=BLUE)


def down_arrow_button(c, pointer_left):
    c.rect(10, 10, 24, 24, fill=(220, 224, 230, 255), outline=DARK, width=1.2)
    c.poly([(13, 14), (21, 14), (17, 20)], fill=DARK)
    arrow(c, 2 if pointer_left else 20, 1, 0.8)


def cur_down1(c):
    down_arrow_button(c, True)


def cur_down2(c):
    down_arrow_button(c, False)


def cur_eraser(c):
    c.poly([(2, 22), (16, 8), (26, 18), (12, 32)], fill=(250, 170, 190, 255), outline=DARK, width=1.2)
    c.poly([(2, 22), (8, 16), (18, 26), (12, 32)], fill=WHITE, outline=DARK, width=1.2)


CURSORS = [
    ("crMyCross", cur_cross, (16, 16)), ("crMyOpenHand", cur_open_hand, (16, 16)),
    ("crMyCloseHand", cur_close_hand, (16, 16)), ("crMyManifier", cur_magnifier, (12, 12)),
    ("crMyZoom", cur_zoom, (12, 12)), ("crMyHourGlass", cur_hourglass, (16, 16)),
    ("crMyFreeHand", cur_freehand, (1, 30)), ("crMySwallow", cur_swallow, (1, 30)),
    ("crMyPen", cur_pen, (1, 30)), ("crMyUpStick", cur_up, (16, 16)), ("crMyDnStick", cur_dn, (16, 16)),
    ("crMyLeftStick", cur_left, (16, 16)), ("crMyRightStick", cur_right, (16, 16)),
    ("crMyFloodFill", cur_flood, (3, 28)), ("crMyDownArrow1Bnt", cur_down1, (2, 1)),
    ("crMyDownArrow2Bnt", cur_down2, (20, 1)), ("crMyEraser", cur_eraser, (4, 24)),
]


# ---- sounds: short, soft tones (16-bit mono, 22050 Hz) ----

def tone(name, parts):
    rate = 22050
    frames = bytearray()
    for freq, ms, vol in parts:
        n = int(rate * ms / 1000)
        for i in range(n):
            env = min(1.0, i / (rate * 0.004), (n - i) / (rate * 0.012))
            v = vol * env * math.sin(2 * math.pi * freq * i / rate)
            frames += struct.pack("<h", int(v * 32000))
    with wave.open(os.path.join(OUT, name + ".wav"), "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(rate)
        w.writeframes(bytes(frames))


def main():
    os.makedirs(OUT, exist_ok=True)
    write_strip(16, "toolbar16.bmp")
    write_strip(22, "toolbar22.bmp")
    write_icon_file([app_icon(16), app_icon(20), app_icon(24), app_icon(32), app_icon(48), app_icon(256)],
                    os.path.join(OUT, "app.ico"))
    app_icon(64).save(os.path.join(OUT, "app_preview.png"))
    for name, fn, hot in CURSORS:
        cursor(fn, hot, name)
    tone("ClickX", [(1800, 18, 0.5), (900, 30, 0.35)])
    tone("WavBee", [(880, 90, 0.4)])
    tone("WavBi", [(1320, 180, 0.45)])
    tone("RecordResumeX", [(660, 80, 0.4), (990, 120, 0.4)])
    tone("RecordPauseX2", [(990, 80, 0.4), (660, 120, 0.4)])


if __name__ == "__main__":
    main()
