#!/usr/bin/env python3
"""Draws the record button's two 16-colour frames; run by hand, the BMP files are committed.

    python3 assets/tools/make_record_bitmaps.py

Writes assets/StdBmpRecord.bmp (the lit dot) and assets/StdBmpRecord1.bmp (the dimmed dot),
17 x 17 each. The corner colour is the background that the class library makes transparent.
"""
import os

from make_bitmaps import ASSETS, write_bmp4

SIZE = 17
BACKGROUND, OUTLINE, DOT, SHINE, DIM, DIM_SHINE = 0, 1, 2, 3, 4, 5
PALETTE = [
    (0xC0, 0xC0, 0xC0),  # background (transparent)
    (0x40, 0x00, 0x00),  # outline
    (0xE0, 0x10, 0x10),  # lit dot
    (0xFF, 0xA0, 0xA0),  # highlight on the lit dot
    (0x80, 0x00, 0x00),  # dimmed dot
    (0xA0, 0x40, 0x40),  # highlight on the dimmed dot
]


def frame(body, shine):
    centre = (SIZE - 1) / 2
    pixels = [[BACKGROUND] * SIZE for _ in range(SIZE)]
    for y in range(SIZE):
        for x in range(SIZE):
            d2 = (x - centre) ** 2 + (y - centre) ** 2
            if d2 <= 6.6**2:
                pixels[y][x] = body
            elif d2 <= 7.6**2:
                pixels[y][x] = OUTLINE
            # a small highlight up and to the left of the centre
            if (x - 5.5) ** 2 + (y - 5.5) ** 2 <= 1.6**2:
                pixels[y][x] = shine
    return pixels


write_bmp4(os.path.join(ASSETS, "StdBmpRecord.bmp"), PALETTE, frame(DOT, SHINE))
write_bmp4(os.path.join(ASSETS, "StdBmpRecord1.bmp"), PALETTE, frame(DIM, DIM_SHINE))
