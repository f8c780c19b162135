#!/usr/bin/env python3
"""Draws the nine small images of the published site as GIF files (no libraries needed).

Run from anywhere: python3 html/tools/make_images.py  (writes into the folder html/).
Each image is drawn on a small palette from simple shapes; colour 0 is transparent.
"""
import math
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.dirname(HERE)


def lzw_stream(pixels, bits):
    """Encodes indices with fixed-width codes, clearing the table before it grows."""
    clear = 1 << bits
    stop = clear + 1
    width = bits + 1
    out, acc, nacc = bytearray(), 0, 0

    def emit(code):
        nonlocal acc, nacc
        acc |= code << nacc
        nacc += width
        while nacc >= 8:
            out.append(acc & 0xFF)
            acc >>= 8
            nacc -= 8

    run = (1 << width) - clear - 2
    emit(clear)
    for i, p in enumerate(pixels):
        if i and i % run == 0:
            emit(clear)
        emit(p)
    emit(stop)
    if nacc:
        out.append(acc & 0xFF)
    data = bytearray()
    for i in range(0, len(out), 255):
        chunk = out[i:i + 255]
        data.append(len(chunk))
        data += chunk
    data.append(0)
    return bytes(data)


def write_gif(name, w, h, palette, pixels):
    bits = 2
    while (1 << bits) < len(palette):
        bits += 1
    size = 1 << bits
    pal = list(palette) + [(0, 0, 0)] * (size - len(palette))
    gif = bytearray(b"GIF89a")
    gif += struct.pack("<HHBBB", w, h, 0x80 | (bits - 1), 0, 0)
    for r, g, b in pal:
        gif += bytes((r, g, b))
    gif += bytes((0x21, 0xF9, 4, 1, 0, 0, 0, 0))  # colour 0 transparent
    gif += b"," + struct.pack("<HHHHB", 0, 0, w, h, 0)
    gif.append(bits)
    gif += lzw_stream(pixels, bits)
    gif += b";"
    with open(os.path.join(OUT, name), "wb") as f:
        f.write(gif)


def canvas(w, h):
    return [[0] * w for _ in range(h)]


def flat(img):
    return [p for row in img for p in row]


def disc(img, cx, cy, r, colour):
    for y in range(len(img)):
        for x in range(len(img[0])):
            if (x + 0.5 - cx) ** 2 + (y + 0.5 - cy) ** 2 <= r * r:
                img[y][x] = colour


def triangle(img, points, colour):
    (x1, y1), (x2, y2), (x3, y3) = points

    def side(ax, ay, bx, by, px, py):
        return (bx - ax) * (py - ay) - (by - ay) * (px - ax)

    for y in range(len(img)):
        for x in range(len(img[0])):
            px, py = x + 0.5, y + 0.5
            s1 = side(x1, y1, x2, y2, px, py)
            s2 = side(x2, y2, x3, y3, px, py)
            s3 = side(x3, y3, x1, y1, px, py)
            if (s1 >= 0 and s2 >= 0 and s3 >= 0) or (s1 <= 0 and s2 <= 0 and s3 <= 0):
                img[y][x] = colour


TRANSPARENT = (255, 255, 255)
GREY = (0x77, 0x77, 0x77)
BLUE = (0x33, 0x55, 0xcc)
GREEN = (0x2e, 0x9e, 0x5b)
ORANGE = (0xe0, 0x8a, 0x1e)
GOLD = (0xe8, 0xb9, 0x2f)
DARKGOLD = (0xa8, 0x7a, 0x12)
WHITE = (0xff, 0xff, 0xfe)


def main():
    write_gif("1x1.gif", 1, 1, [TRANSPARENT], [0])

    img = canvas(10, 12)
    disc(img, 5, 6, 3, 1)
    write_gif("dot.gif", 10, 12, [TRANSPARENT, GREY], flat(img))

    img = canvas(8, 8)
    disc(img, 4, 4, 2, 1)
    write_gif("dot2.gif", 8, 8, [TRANSPARENT, GREY], flat(img))

    for name, colour in (("icn_round.gif", BLUE), ("icn_round_chance.gif", ORANGE), ("icn_round_main.gif", GREEN)):
        img = canvas(16, 16)
        disc(img, 8, 8, 7, 1)
        disc(img, 8, 8, 5, 2)
        if name == "icn_round_main.gif":
            # A split round: the circle cut in two halves.
            for y in range(16):
                img[y][7] = img[y][8] = 1 if img[y][7] else 0
        if name == "icn_round_chance.gif":
            triangle(img, ((5, 4), (5, 12), (12, 8)), 1)
        write_gif(name, 16, 16, [TRANSPARENT, colour, WHITE], flat(img))

    # The cup: bowl, handles, stem and foot.
    img = canvas(32, 32)
    for y in range(4, 17):
        half = 10 - (y - 4) * 0.45
        for x in range(32):
            if abs(x + 0.5 - 16) <= half:
                img[y][x] = 1
    for y in range(5, 13):
        for x in (3, 4, 27, 28):
            img[y][x] = 2
    for x in range(4, 7):
        img[5][x] = img[12][x] = 2
    for x in range(25, 28):
        img[5][x] = img[12][x] = 2
    for y in range(17, 24):
        for x in range(14, 18):
            img[y][x] = 2
    for y in range(24, 28):
        for x in range(9, 23):
            img[y][x] = 2
    for y in range(6, 12):
        img[y][11] = 3
    write_gif("cup1_big.gif", 32, 32, [TRANSPARENT, GOLD, DARKGOLD, WHITE], flat(img))

    img = canvas(12, 12)
    triangle(img, ((9, 1), (9, 11), (2, 6)), 1)
    write_gif("prev.gif", 12, 12, [TRANSPARENT, BLUE], flat(img))
    img = canvas(12, 12)
    triangle(img, ((3, 1), (3, 11), (10, 6)), 1)
    write_gif("next.gif", 12, 12, [TRANSPARENT, BLUE], flat(img))


if __name__ == "__main__":
    main()
