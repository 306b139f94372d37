#!/usr/bin/env python3
"""Draws the nine pictures into assets/*.png (16-colour palette PNGs, index = colour).

The small pictures are character grids (sprites.py, man.py); the play picture is painted here:
a moonlit garden with an oak on the left, an elm on the right, their crowns meeting overhead, a
picket fence open at the gate where the man stands, and grass. Run with --preview DIR to also
write enlarged copies for looking at, and --check to walk the bees' reachable squares.
"""
import math
import os
import random
import sys

import man
import sprites
from pngio import write_png

W, H = 317, 197
HERE = os.path.dirname(os.path.abspath(__file__))
ASSETS = os.path.dirname(HERE)

# Colours by name.
BLACK, BLUE, GREEN, CYAN, RED, MAGENTA, BROWN, LGREY = range(8)
DGREY, LBLUE, LGREEN, LCYAN, LRED, LMAGENTA, YELLOW, WHITE = range(8, 16)

# Where the game puts things.
MAN_BOX = (146, 134, 183, 186)  # wiped by the death sequence
GROUND_TOP = 187                # GUY3's bottom row lands here


class Picture:
    def __init__(self, w, h):
        self.w, self.h = w, h
        self.rows = [[BLACK] * w for _ in range(h)]

    def set(self, x, y, c):
        if 0 <= x < self.w and 0 <= y < self.h:
            self.rows[y][x] = c

    def get(self, x, y):
        return self.rows[y][x]

    def paste(self, rows, x0, y0):
        for r, row in enumerate(rows):
            for i, c in enumerate(row):
                if c:
                    self.set(x0 + i, y0 + r, c)


def leaf_clump(pic, rng, cx, cy, r, dark, light):
    """A round clump of leaves lit by the moon from the upper right."""
    for y in range(int(cy - r) - 1, int(cy + r) + 2):
        for x in range(int(cx - r) - 1, int(cx + r) + 2):
            d = math.hypot(x - cx, (y - cy) * 1.15)
            if d > r + rng.uniform(-1.2, 0.6):
                continue
            lit = (x - cx) * 0.6 + (y - cy) * -0.8  # towards the moon, up on the right
            edge = d > r - 1.5
            if lit > r * 0.45 and rng.random() < 0.8:
                c = light
            elif lit > r * 0.2 and rng.random() < 0.2:
                c = light
            elif lit < -r * 0.2 and rng.random() < (0.6 if edge else 0.15):
                c = DGREY
            else:
                c = dark
            pic.set(x, y, c)


def crown(pic, rng, region, count, rmin, rmax):
    """Many clumps inside region(x, y) -> bool, back ones dark, front ones lit."""
    spots = []
    tries = 0
    while len(spots) < count and tries < count * 200:
        tries += 1
        x, y = rng.uniform(-10, W + 10), rng.uniform(-10, H)
        if region(x, y):
            spots.append((x, y, rng.uniform(rmin, rmax)))
    spots.sort(key=lambda s: s[1])
    for x, y, r in spots:
        leaf_clump(pic, rng, x, y, r, GREEN, LGREEN)


def trunk(pic, rng, x0, x1, y0, y1, flare):
    """A bark-textured trunk between columns x0..x1, widening near the ground."""
    for y in range(y0, y1 + 1):
        grow = flare * max(0, y - (y1 - 24)) / 24.0
        a, b = int(x0 - grow), int(x1 + grow)
        for x in range(a, b + 1):
            t = (x - a) / max(1, b - a)
            groove = (x * 7 + int(3 * math.sin(y / 6.0 + x))) % 6 == 0
            if t < 0.2 and rng.random() < 0.7:
                c = LGREY if rng.random() < 0.25 else BROWN
            elif groove:
                c = DGREY
            elif t > 0.8:
                c = DGREY if rng.random() < 0.6 else BROWN
            else:
                c = BROWN
            pic.set(x, y, c)


def fence(pic, x0, x1, top, rails):
    """Pickets 5 wide every 8 columns, pointed, with two rails behind."""
    for y in rails:
        for x in range(x0, x1 + 1):
            for dy in (0, 1, 2):
                pic.set(x, y + dy, BROWN if dy < 2 else DGREY)
    x = x0
    while x + 4 <= x1:
        for y in range(top, GROUND_TOP):
            for i in range(5):
                tip = y - top
                if tip < 2 and abs(i - 2) > tip:
                    continue
                c = WHITE if i == 0 else (DGREY if i == 4 else LGREY)
                pic.set(x + i, y, c)
        x += 8


def post(pic, x0, top):
    for y in range(top, GROUND_TOP):
        for i in range(6):
            c = LGREY if i == 0 else (DGREY if i >= 4 else BROWN)
            pic.set(x0 + i, y, c)
    for i in range(-1, 7):
        pic.set(x0 + i, top - 1, DGREY)
        pic.set(x0 + i, top - 2, BROWN)


def bush(pic, rng, cx, cy, rx, ry, flowers):
    for k in range(int(rx * ry / 10)):
        a = rng.uniform(0, 2 * math.pi)
        d = math.sqrt(rng.random())
        x = cx + math.cos(a) * d * (rx - 4)
        y = cy + math.sin(a) * d * (ry - 4)
        if y > cy + ry * 0.2:
            y = cy + ry * 0.2
        leaf_clump(pic, rng, x, y, rng.uniform(3, 5), GREEN, LGREEN)
    for k in range(flowers):
        a = rng.uniform(0, 2 * math.pi)
        d = math.sqrt(rng.random()) * 0.8
        x = int(cx + math.cos(a) * d * rx)
        y = int(cy + math.sin(a) * d * ry * 0.8)
        petal = rng.choice([LRED, LMAGENTA, YELLOW, WHITE])
        for dx, dy in ((0, -1), (-1, 0), (1, 0), (0, 1)):
            pic.set(x + dx, y + dy, petal)
        pic.set(x, y, YELLOW if petal != YELLOW else BROWN)


def grass(pic, rng):
    for y in range(GROUND_TOP, H):
        for x in range(W):
            c = GREEN
            r = rng.random()
            if y == GROUND_TOP and r < 0.45:
                c = LGREEN
            elif r < 0.12:
                c = LGREEN
            elif r < 0.16:
                c = DGREY
            pic.set(x, y, c)
    # Blades poking up, never into the man's box.
    for x in range(W):
        if MAN_BOX[0] - 1 <= x <= MAN_BOX[2] + 1:
            continue
        if rng.random() < 0.5:
            h = rng.choice([1, 1, 2, 3])
            for dy in range(1, h + 1):
                pic.set(x, GROUND_TOP - dy, LGREEN if dy < 3 else GREEN)
    # A trodden path through the gate.
    for y in range(GROUND_TOP + 1, H):
        half = 14 + (y - GROUND_TOP) * 2
        for x in range(165 - half, 165 + half + 1):
            if rng.random() < 0.85:
                pic.set(x, y, BROWN if rng.random() < 0.8 else DGREY)


def moon(pic, cx, cy, r):
    for y in range(cy - r - 1, cy + r + 2):
        for x in range(cx - r - 1, cx + r + 2):
            d = math.hypot(x - cx, y - cy)
            shade = math.hypot(x - (cx + r * 0.55), y - (cy - r * 0.35))
            if d <= r:
                pic.set(x, y, YELLOW if shade > r * 0.95 else BLACK)


def star(pic, x, y, big):
    pic.set(x, y, WHITE)
    if big:
        for dx, dy in ((0, -1), (-1, 0), (1, 0), (0, 1)):
            pic.set(x + dx, y + dy, LGREY)


def stung_picture():
    rng = random.Random(1987)
    pic = Picture(W, H)

    # The crowns: thick at the corners, a band of leaves overhead. The sky stays clear where the
    # wave flies (y 50..62 up to x 247) and where the bees stand (y 66..80, x 90..245).
    def overhead(x, y):
        band = 14 + 4 * math.sin(x / 13.0) + 3 * math.sin(x / 5.3)
        left = 52 - 0.55 * x if x < 90 else 0
        right = 58 - 0.8 * (W - 1 - x) if x > 250 else 0
        return y < max(band, left, right)

    crown(pic, rng, overhead, 900, 3.5, 7.5)

    # The oak on the left and the elm on the right, trunks on the frame's edges.
    trunk(pic, rng, 0, 19, 20, GROUND_TOP - 1, 5)
    trunk(pic, rng, 299, W - 1, 24, GROUND_TOP - 1, 4)
    # A bough off each trunk up into the leaves.
    for i in range(30):
        for t in range(-2, 3):
            pic.set(18 + i, 44 - i + t, BROWN if t < 2 else DGREY)
            pic.set(W - 19 - i, 46 - i + t, BROWN if t < 2 else DGREY)
    crown(pic, rng, lambda x, y: y < 36 and (x < 40 or x > W - 40), 120, 3.5, 6.0)
    # Ivy down the trunks.
    for y in range(40, 170):
        for side_x, base in ((15, 1), (300, -1)):
            x = side_x + int(3 * math.sin(y / 7.0))
            if rng.random() < 0.7:
                pic.set(x, y, LGREEN if rng.random() < 0.4 else GREEN)

    # The fence, open at the gate where the man stands, and bushes at the corners.
    fence(pic, 20, 139, 166, (172, 180))
    fence(pic, 191, 298, 166, (172, 180))
    post(pic, 140, 162)
    post(pic, 185, 162)
    bush(pic, rng, 34, 168, 26, 22, 7)
    bush(pic, rng, W - 36, 170, 24, 20, 6)

    grass(pic, rng)

    # The moon and a few stars: a little light for the night.
    moon(pic, 268, 70, 8)
    for x, y, big in ((122, 32, True), (176, 27, False), (205, 36, True), (60, 92, False),
                      (250, 110, False), (100, 120, True), (230, 140, False), (45, 140, False)):
        star(pic, x, y, big)

    pic.paste(man.standing(), 154, 134)
    return pic.rows


def all_pictures():
    return {
        "AIM": sprites.AIM,
        "BEE": sprites.BEE,
        "BEE1": sprites.BEE1,
        "BEE2": sprites.BEE2,
        "BEE3": sprites.BEE3,
        "POW": sprites.POW,
        "GUY2": man.stung(),
        "GUY3": man.fallen(),
        "STUNG": stung_picture(),
    }


SIZES = {"AIM": (4, 4), "BEE": (18, 13), "BEE1": (18, 11), "BEE2": (15, 15), "BEE3": (15, 15),
         "POW": (15, 15), "GUY2": (35, 48), "GUY3": (35, 33), "STUNG": (317, 197)}


def main(argv):
    pictures = all_pictures()
    for name, rows in pictures.items():
        w, h = SIZES[name]
        assert len(rows) == h and all(len(r) == w for r in rows), name
        write_png(os.path.join(ASSETS, name + ".png"), rows)
    if "--preview" in argv:
        out = argv[argv.index("--preview") + 1]
        os.makedirs(out, exist_ok=True)
        for name, rows in pictures.items():
            write_png(os.path.join(out, name + ".png"), rows, 3 if name == "STUNG" else 12)
    if "--check" in argv:
        import reach
        reach.report(pictures)


if __name__ == "__main__":
    main(sys.argv[1:])
