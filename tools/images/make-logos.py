#!/usr/bin/env python3
"""Draws the packaged header logos into assets/images (plain Python, no imaging library).

logo.png: the terminal's mark, a navy disc with a white chevron and a teal bar, for the header.
dummy.png: the stand-in shown when the company's own logo is asked for but missing.
"""
import math
import pathlib
import struct
import zlib

OUT = pathlib.Path(__file__).resolve().parents[2] / "assets" / "images"
SS = 4  # samples per pixel on each axis


def png(path, width, height, pixel):
    rows = bytearray()
    for y in range(height):
        rows.append(0)
        for x in range(width):
            acc = [0.0, 0.0, 0.0, 0.0]
            for sy in range(SS):
                for sx in range(SS):
                    r, g, b, a = pixel(x + (sx + 0.5) / SS, y + (sy + 0.5) / SS)
                    acc[0] += r * a
                    acc[1] += g * a
                    acc[2] += b * a
                    acc[3] += a
            n = SS * SS
            alpha = acc[3] / n
            if alpha > 0:
                rows += bytes(int(round(c / acc[3])) for c in acc[:3])
            else:
                rows += b"\0\0\0"
            rows.append(int(round(alpha * 255)))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    path.write_bytes(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(bytes(rows), 9)) +
                     chunk(b"IEND", b""))


def segment_distance(px, py, ax, ay, bx, by):
    dx, dy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy)))
    return math.hypot(px - (ax + t * dx), py - (ay + t * dy))


TEAL = (0x6C, 0xBE, 0xBF)
NAVY = (0x2E, 0x43, 0x71)
WHITE = (255, 255, 255)
GREY = (0xB8, 0xBE, 0xC8)


def logo(x, y):
    size = 96.0
    c = size / 2
    if math.hypot(x - c, y - c) > c - 2:
        return (0, 0, 0, 0)
    # A chevron with a short bar above it: an open plate seen from the side.
    stroke = 7.5
    d = min(segment_distance(x, y, 28, 34, 48, 68), segment_distance(x, y, 48, 68, 68, 34))
    if d < stroke:
        return WHITE + (1.0,)
    if segment_distance(x, y, 36, 24, 60, 24) < stroke * 0.6:
        return TEAL + (1.0,)
    return NAVY + (1.0,)


def dummy(x, y):
    w, h, r = 96.0, 96.0, 14.0
    qx = min(max(x, r), w - r)
    qy = min(max(y, r), h - r)
    if math.hypot(x - qx, y - qy) > r - 1 or x < 1 or y < 1 or x > w - 1 or y > h - 1:
        return (0, 0, 0, 0)
    # A picture frame: a mountain and a sun, in white on grey.
    if min(segment_distance(x, y, 20, 70, 42, 44), segment_distance(x, y, 42, 44, 56, 60),
           segment_distance(x, y, 56, 60, 64, 52), segment_distance(x, y, 64, 52, 78, 70)) < 4:
        return WHITE + (1.0,)
    if math.hypot(x - 66, y - 30) < 8:
        return WHITE + (1.0,)
    return GREY + (1.0,)


if __name__ == "__main__":
    OUT.mkdir(parents=True, exist_ok=True)
    png(OUT / "logo.png", 96, 96, logo)
    png(OUT / "dummy.png", 96, 96, dummy)
    print("wrote", OUT / "logo.png", "and", OUT / "dummy.png")
