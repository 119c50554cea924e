#!/usr/bin/env python3
"""Draws the floor plan's object pictures (tables, chairs, doors, bars, decor) as PNG files.

Each kind gets "<name>.png" and "<name>_r.png", the same picture turned a quarter clockwise,
which the floor plan shows for objects standing at 90 or 270 degrees. Plain Python (zlib only);
run it from the repository root: python3 tools/tableelements/draw_tables.py
"""
import math
import os
import struct
import zlib

SIZE = 128
OUT = os.path.join("assets", "tableelements")

WOOD = (120, 86, 60, 255)
TOP = (196, 160, 120, 255)
SEAT = (70, 70, 78, 255)
LINE = (40, 40, 46, 255)
GREEN = (60, 140, 80, 255)
LEAF = (96, 180, 110, 255)
CLOTH = (230, 110, 80, 255)


class Canvas:
    def __init__(self):
        self.px = [[(0, 0, 0, 0)] * SIZE for _ in range(SIZE)]

    def put(self, x, y, c):
        if 0 <= x < SIZE and 0 <= y < SIZE:
            self.px[y][x] = c

    def rect(self, x0, y0, x1, y1, c, r=0):
        for y in range(int(y0), int(y1)):
            for x in range(int(x0), int(x1)):
                if r:
                    dx = max(x0 + r - x - 0.5, 0, x + 0.5 - (x1 - r))
                    dy = max(y0 + r - y - 0.5, 0, y + 0.5 - (y1 - r))
                    if dx * dx + dy * dy > r * r:
                        continue
                self.put(x, y, c)

    def circle(self, cx, cy, r, c, inner=0):
        for y in range(int(cy - r) - 1, int(cy + r) + 2):
            for x in range(int(cx - r) - 1, int(cx + r) + 2):
                d = math.hypot(x + 0.5 - cx, y + 0.5 - cy)
                if inner <= d <= r:
                    self.put(x, y, c)

    def arc(self, cx, cy, r, a0, a1, c, width=3):
        for y in range(SIZE):
            for x in range(SIZE):
                d = math.hypot(x + 0.5 - cx, y + 0.5 - cy)
                if abs(d - r) > width / 2:
                    continue
                a = math.degrees(math.atan2(y + 0.5 - cy, x + 0.5 - cx)) % 360
                if a0 <= a <= a1:
                    self.put(x, y, c)

    def turned(self):
        out = Canvas()
        for y in range(SIZE):
            for x in range(SIZE):
                out.px[x][SIZE - 1 - y] = self.px[y][x]
        return out

    def png(self):
        raw = b"".join(b"\x00" + b"".join(struct.pack("4B", *p) for p in row) for row in self.px)

        def chunk(kind, data):
            body = kind + data
            return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

        header = struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0)
        return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")


def table_square(c):
    for x0, y0, x1, y1 in ((44, 4, 84, 20), (44, 108, 84, 124), (4, 44, 20, 84), (108, 44, 124, 84)):
        c.rect(x0, y0, x1, y1, SEAT, 5)
    c.rect(22, 22, 106, 106, WOOD, 8)
    c.rect(28, 28, 100, 100, TOP, 6)


def table_round(c):
    for i in range(4):
        a = math.radians(45 + 90 * i)
        c.circle(64 + 52 * math.cos(a), 64 + 52 * math.sin(a), 11, SEAT)
    c.circle(64, 64, 42, WOOD)
    c.circle(64, 64, 36, TOP)


def table_long(c):
    for x in (22, 56, 90):
        c.rect(x, 6, x + 18, 22, SEAT, 5)
        c.rect(x, 106, x + 18, 122, SEAT, 5)
    c.rect(8, 26, 120, 102, WOOD, 8)
    c.rect(14, 32, 114, 96, TOP, 6)


def table_booth(c):
    c.rect(4, 4, 124, 30, SEAT, 8)
    c.rect(4, 98, 124, 124, SEAT, 8)
    c.rect(16, 36, 112, 92, WOOD, 6)
    c.rect(22, 42, 106, 86, TOP, 5)


def table_round_large(c):
    for i in range(8):
        a = math.radians(22.5 + 45 * i)
        c.circle(64 + 54 * math.cos(a), 64 + 54 * math.sin(a), 9, SEAT)
    c.circle(64, 64, 44, WOOD)
    c.circle(64, 64, 38, TOP)
    c.circle(64, 64, 12, WOOD, 10)


def chair(c):
    c.rect(24, 16, 104, 36, LINE, 8)
    c.rect(28, 36, 100, 110, SEAT, 12)


def stool(c):
    c.circle(64, 64, 44, LINE)
    c.circle(64, 64, 36, SEAT)


def door(c):
    c.rect(8, 112, 120, 124, LINE)
    c.rect(8, 16, 16, 112, WOOD)
    c.arc(12, 112, 96, 270, 360, LINE, 3)


def double_door(c):
    c.rect(4, 112, 124, 124, LINE)
    c.rect(4, 56, 12, 112, WOOD)
    c.rect(116, 56, 124, 112, WOOD)
    c.arc(8, 112, 56, 270, 360, LINE, 3)
    c.arc(120, 112, 56, 180, 270, LINE, 3)


def bar_straight(c):
    c.rect(4, 36, 124, 92, WOOD, 6)
    c.rect(8, 40, 120, 70, TOP, 4)


def bar_corner(c):
    c.rect(4, 4, 44, 124, WOOD, 6)
    c.rect(4, 84, 124, 124, WOOD, 6)
    c.rect(10, 10, 38, 118, TOP, 4)
    c.rect(10, 90, 118, 118, TOP, 4)


def bar_round(c):
    c.circle(64, 64, 60, WOOD, 34)
    c.circle(64, 64, 52, TOP, 40)


def plant(c):
    c.circle(64, 64, 24, WOOD)
    for i in range(6):
        a = math.radians(60 * i)
        c.circle(64 + 30 * math.cos(a), 64 + 30 * math.sin(a), 22, GREEN)
    c.circle(64, 64, 26, LEAF)


def umbrella(c):
    c.circle(64, 64, 60, CLOTH)
    for i in range(8):
        a = math.radians(45 * i)
        for t in range(4, 60):
            c.put(int(64 + t * math.cos(a)), int(64 + t * math.sin(a)), (255, 240, 230, 255))
    c.circle(64, 64, 6, LINE)


PICTURES = {
    "table1": table_square, "table2": table_round, "table3": table_long, "table4": table_booth,
    "table5": table_round_large, "chair1": chair, "chair2": stool, "door1": door, "door2": double_door,
    "bar1": bar_straight, "bar2": bar_corner, "bar3": bar_round, "decor1": plant, "decor2": umbrella,
}


def main():
    os.makedirs(OUT, exist_ok=True)
    for name, draw in PICTURES.items():
        c = Canvas()
        draw(c)
        with open(os.path.join(OUT, name + ".png"), "wb") as f:
            f.write(c.png())
        with open(os.path.join(OUT, name + "_r.png"), "wb") as f:
            f.write(c.turned().png())


if __name__ == "__main__":
    main()
