#!/usr/bin/env python3
"""Draws the configuration wizard's two pictures: the program icon (icon.png, 48x48) and
the picture at the left of every page (side.png, 218x386: the page's 109 by 193 dialog
units at twice their size). Run it from this folder to draw them again."""

import struct
import zlib

BLUE = (0x2F, 0x5D, 0x8A)
DARK = (0x1D, 0x3D, 0x5C)
PAPER = (0xF4, 0xF1, 0xE8)
RED = (0xC0, 0x39, 0x2B)


def png(path, w, h, pixels):
    rows = b"".join(b"\0" + bytes(c for p in pixels[y * w:(y + 1) * w] for c in p) for y in range(h))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0)) +
                chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b""))


def canvas(w, h, fill):
    return [fill] * (w * h)


def rect(px, w, x0, y0, x1, y1, colour):
    for y in range(int(y0), int(y1)):
        for x in range(int(x0), int(x1)):
            px[y * w + x] = colour


def book(px, w, ox, oy, s):
    """The program's book: cover, pages, spine, three lines of text and two marks."""
    rect(px, w, ox + 10 * s, oy + 6 * s, ox + 50 * s, oy + 58 * s, BLUE + (255,))
    rect(px, w, ox + 14 * s, oy + 10 * s, ox + 46 * s, oy + 54 * s, PAPER + (255,))
    rect(px, w, ox + 50 * s, oy + 10 * s, ox + 54 * s, oy + 54 * s, DARK + (255,))
    for y, x1 in ((20, 40), (27, 40), (34, 34)):
        rect(px, w, ox + 20 * s, oy + (y - 1.5) * s, ox + x1 * s, oy + (y + 1.5) * s, BLUE + (255,))
    for x in (32, 42):
        rect(px, w, ox + x * s, oy + 40 * s, ox + (x + 5) * s, oy + 46 * s, RED + (255,))
        rect(px, w, ox + (x + 2) * s, oy + 46 * s, ox + (x + 5) * s, oy + 52 * s, RED + (255,))


def icon():
    w = h = 48
    px = canvas(w, h, (0, 0, 0, 0))
    book(px, w, 0, 0, 0.75)
    png("icon.png", w, h, px)


def side():
    w, h = 218, 386
    px = canvas(w, h, (0, 0, 0, 255))
    for y in range(h):
        t = y / (h - 1)
        c = tuple(int(a + (b - a) * t) for a, b in zip(DARK, (0x6F, 0x9C, 0xC4))) + (255,)
        rect(px, w, 0, y, w, y + 1, c)
    book(px, w, 29, 110, 2.5)
    for i in range(5):  # a shelf of spines under the book
        rect(px, w, 34 + i * 30, 300, 54 + i * 30, 352, (PAPER if i % 2 else (0xD9, 0xC7, 0x9E)) + (255,))
    rect(px, w, 24, 352, 194, 358, DARK + (255,))
    png("side.png", w, h, px)


icon()
side()
