"""A quick model of the bees' walk, to design the frame before the C++ proof runs on the built
files. The kill-count row is taken as blank cells: fewer lit pixels can only let bees further."""
import struct

SW, SH = 320, 200
STARTS = (230, 180, 130, 90)
START_Y = 66
STEPS = [(dx, dy) for dx in (-16, 0, 16) for dy in (-16, 0, 16) if dx or dy]


def elements(screen, x, y):
    """The 31 elements of a 15x15 capture at (x, y): element 1 + 2r + g for row r, plane pair g."""
    out = [0] * 31
    for r in range(15):
        row = screen[y + r][x:x + 15]
        for g in range(2):
            value = 0
            for half in range(2):
                plane = 2 * g + half
                bits = 0
                for i, c in enumerate(row):
                    if c >> plane & 1:
                        bits |= 1 << (15 - i)
                value |= ((bits >> 8) | (bits & 0xFF) << 8) << (16 * half)
            out[1 + 2 * r + g] = value
    return out


def is_set(v):
    exponent, mantissa = v >> 23 & 0xFF, v & 0x7FFFFF
    assert not (exponent == 0xFF and mantissa), "NaN pattern"
    return v & 0x7FFFFFFF != 0


def collides(obj, back):
    return any(is_set(obj[k]) and is_set(back[k]) for k in range(2, 31))


def on_screen(x, y):
    return 0 <= x and 0 <= y and x + 14 < SW and y + 14 < SH


def walk(screen, bees, x0):
    start = (x0, START_Y)
    seen, todo, escapes = {start}, [start], []
    while todo:
        x, y = todo.pop()
        for dx, dy in STEPS:
            n = (x + dx, y + dy)
            if not on_screen(*n):
                escapes.append(((x, y), n))
                continue
            if n in seen:
                continue
            back = elements(screen, *n)
            if all(collides(b, back) for b in bees):
                continue
            seen.add(n)
            todo.append(n)
    return seen, escapes


def report(pictures):
    screen = [[0] * SW for _ in range(SH)]
    for y, row in enumerate(pictures["STUNG"]):
        screen[y][:len(row)] = row
    for y in range(192, 200):
        for x in range(29 * 8):
            screen[y][x] = 0
    bees = [elements(pictures[n] + [[0] * 15], 0, 0) for n in ("BEE2", "BEE3")]
    wiped = set()
    while True:
        results = {x0: walk(screen, bees, x0) for x0 in STARTS}
        squares = set().union(*(seen for seen, _ in results.values()))
        if squares <= wiped:
            break
        wiped |= squares
        for x, y in squares:
            for r in range(15):
                screen[y + r][x:x + 15] = [0] * 15
    for x0, (seen, escapes) in results.items():
        print(f"grid x {x0}: {len(seen)} squares, {len(escapes)} escapes {escapes[:4]}")
    return results
