#!/usr/bin/env python3
"""Writes res/quorvel.ico: a clipboard with lines of text, 32x32 and 16x16, 16 colours each."""
import struct
import sys

# The standard 16-colour palette, as (R, G, B).
PALETTE = [(0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0), (0, 0, 128), (128, 0, 128),
           (0, 128, 128), (192, 192, 192), (128, 128, 128), (255, 0, 0), (0, 255, 0),
           (255, 255, 0), (0, 0, 255), (255, 0, 255), (0, 255, 255), (255, 255, 255)]
BOARD, PAPER, LINE, CLIP, EDGE = 3, 15, 4, 8, 0


def draw(n):
    """Rows top-down of palette indices, None where transparent."""
    s = n / 32.0
    px = [[None] * n for _ in range(n)]

    def rect(x0, y0, x1, y1, c):
        for y in range(int(y0 * s), max(int(y0 * s) + 1, int(y1 * s))):
            for x in range(int(x0 * s), max(int(x0 * s) + 1, int(x1 * s))):
                if 0 <= x < n and 0 <= y < n:
                    px[y][x] = c

    rect(4, 3, 28, 32, EDGE)
    rect(5, 4, 27, 31, BOARD)
    rect(8, 7, 24, 29, PAPER)
    for y in (12, 16, 20, 24):
        rect(10, y, 22 if y != 24 else 18, y + 2 if n == 32 else y + 1, LINE)
    rect(11, 1, 21, 6, EDGE)
    rect(12, 2, 20, 5, CLIP)
    return px


def image(n):
    px = draw(n)
    row_xor = ((n * 4 + 31) // 32) * 4
    row_and = ((n + 31) // 32) * 4
    xor = bytearray()
    mask = bytearray()
    for y in reversed(range(n)):
        r = bytearray(row_xor)
        m = bytearray(row_and)
        for x in range(n):
            c = px[y][x]
            if c is None:
                m[x // 8] |= 0x80 >> (x % 8)
                c = 0
            r[x // 2] |= c << (4 if x % 2 == 0 else 0)
        xor += r
        mask += m
    header = struct.pack('<IiiHHIIiiII', 40, n, n * 2, 1, 4, 0, len(xor) + len(mask), 0, 0, 16, 0)
    palette = b''.join(struct.pack('<BBBB', b, g, r, 0) for (r, g, b) in PALETTE)
    return header + palette + bytes(xor) + bytes(mask)


def main(path):
    images = [image(32), image(16)]
    out = struct.pack('<HHH', 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for n, data in zip((32, 16), images):
        out += struct.pack('<BBBBHHII', n, n, 16, 0, 1, 4, len(data), offset)
        offset += len(data)
    with open(path, 'wb') as f:
        f.write(out + b''.join(images))


if __name__ == '__main__':
    main(sys.argv[1] if len(sys.argv) > 1 else 'res/quorvel.ico')
