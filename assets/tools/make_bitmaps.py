#!/usr/bin/env python3
"""Draws the 16-colour bitmaps of the display controls; run by hand, the BMP files are committed.

    python3 assets/tools/make_bitmaps.py

Writes assets/SevenSegDigits.bmp (200 x 90), assets/TOnOffSwitch_Off.bmp and
assets/TOnOffSwitch_On.bmp (28 x 40 each).
"""
import os
import struct

ASSETS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")


def write_bmp4(path, palette, pixels):
    """pixels: rows from the top, each a list of palette indices (0-15)."""
    height = len(pixels)
    width = len(pixels[0])
    palette = list(palette) + [(0, 0, 0)] * (16 - len(palette))
    row_bytes = ((width * 4 + 31) // 32) * 4
    image = bytearray()
    for row in reversed(pixels):  # BMP rows run from the bottom edge up
        data = bytearray(row_bytes)
        for x, index in enumerate(row):
            if x % 2 == 0:
                data[x // 2] |= index << 4
            else:
                data[x // 2] |= index
        image += data
    offset = 14 + 40 + 16 * 4
    header = struct.pack("<2sIHHI", b"BM", offset + len(image), 0, 0, offset)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 4, 0, len(image), 2835, 2835, 16, 0)
    colours = b"".join(struct.pack("<BBBB", b, g, r, 0) for (r, g, b) in palette)
    with open(path, "wb") as f:
        f.write(header + info + colours + image)


def fill(pixels, x0, y0, x1, y1, index):
    """Fills x0..x1, y0..y1 inclusive (top-down coordinates)."""
    for y in range(y0, y1 + 1):
        for x in range(x0, x1 + 1):
            pixels[y][x] = index


# --- the digit strip -------------------------------------------------------------------------
BLACK, UNLIT, LIT = 0, 1, 2
STRIP_PALETTE = [(0, 0, 0), (0x50, 0, 0), (0xFF, 0, 0)]

# Segment shapes inside a 20 x 30 glyph cell, top-down: horizontal bars 3 rows thick and
# vertical bars 3 columns thick, each with bevelled ends (the outer lines one pixel shorter).
def horizontal(y):
    return [(5, y, 14, y), (4, y + 1, 15, y + 1), (5, y + 2, 14, y + 2)]


def vertical(x, y0, y1):
    return [(x, y0 + 1, x, y1 - 1), (x + 1, y0, x + 1, y1), (x + 2, y0 + 1, x + 2, y1 - 1)]


SEGMENTS = {
    "a": horizontal(1),
    "g": horizontal(13),
    "d": horizontal(25),
    "f": vertical(1, 3, 13),
    "b": vertical(16, 3, 13),
    "e": vertical(1, 15, 25),
    "c": vertical(16, 15, 25),
}

GLYPHS = [
    "abcdef", "bc", "abdeg", "abcdg", "bcfg", "acdfg", "acdefg", "abc", "abcdefg", "abcdfg",  # 0-9
    "abcefg", "cdefg", "adef", "bcdeg", "adefg", "aefg", "cefg", "ef", "bcde", "def",  # A b C d E F h I J L
    "ceg", "cdeg", "eg", "cde", "bcdfg", "", "", "g", None,  # n o r u y, none, blank, minus, dark
]


def draw_strip():
    pixels = [[BLACK] * 200 for _ in range(90)]
    for glyph, lit in enumerate(GLYPHS):
        left = (glyph % 10) * 20
        top = (glyph // 10) * 30
        if lit is None:  # the dark cell stays all black
            continue
        for name, bars in SEGMENTS.items():
            colour = LIT if name in lit else UNLIT
            for (x0, y0, x1, y1) in bars:
                fill(pixels, left + x0, top + y0, left + x1, top + y1, colour)
    # Separator columns at x 180 + 5 s in the bottom row: dots 4 x 4, level with segments g and d.
    for s, (upper, lower) in enumerate([(None, None), (UNLIT, UNLIT), (UNLIT, LIT), (LIT, LIT)]):
        left = 180 + 5 * s
        if upper is not None:
            fill(pixels, left, 60 + 12, left + 3, 60 + 15, upper)
            fill(pixels, left, 60 + 24, left + 3, 60 + 27, lower)
    write_bmp4(os.path.join(ASSETS, "SevenSegDigits.bmp"), STRIP_PALETTE, pixels)


# --- the rocker switch -----------------------------------------------------------------------
S_BLACK, S_WHITE, S_GREY, S_SHADOW, S_RED = 0, 1, 2, 3, 4
SWITCH_PALETTE = [(0, 0, 0), (0xFF, 0xFF, 0xFF), (0xCC, 0xCC, 0xCC), (0x80, 0x80, 0x80), (0xFF, 0, 0)]


def draw_switch(on):
    pixels = [[S_GREY] * 28 for _ in range(40)]
    # The bezel: a black outline around the rocker.
    fill(pixels, 4, 2, 23, 37, S_BLACK)
    fill(pixels, 5, 3, 22, 36, S_WHITE)
    # The pressed-in half sinks below the bezel: a shadow along its outer edge and its sides,
    # and the raised half casts a shadow onto it along the pivot line.
    pressed_top = on
    if pressed_top:
        fill(pixels, 5, 3, 22, 5, S_SHADOW)
        fill(pixels, 5, 3, 6, 19, S_SHADOW)
        fill(pixels, 5, 17, 22, 19, S_SHADOW)
    else:
        fill(pixels, 5, 34, 22, 36, S_SHADOW)
        fill(pixels, 5, 20, 6, 36, S_SHADOW)
        fill(pixels, 5, 20, 22, 22, S_SHADOW)
    # The pivot line between the two faces.
    fill(pixels, 5, 19 if pressed_top else 20, 22, 19 if pressed_top else 20, S_BLACK)
    if on:  # the red indicator shows in the raised lower half
        fill(pixels, 11, 27, 17, 30, S_RED)
    name = "TOnOffSwitch_On.bmp" if on else "TOnOffSwitch_Off.bmp"
    write_bmp4(os.path.join(ASSETS, name), SWITCH_PALETTE, pixels)


if __name__ == "__main__":
    draw_strip()
    draw_switch(False)
    draw_switch(True)
