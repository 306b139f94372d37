"""The man: standing (in the play picture), stung (GUY2) and fallen (GUY3)."""
from sprites import grid


class Canvas:
    def __init__(self, w, h):
        self.w, self.h = w, h
        self.rows = [[0] * w for _ in range(h)]

    def at(self, row, col, text):
        """Paints text at (col, row); '.' leaves the pixel, a hex digit paints it."""
        for i, ch in enumerate(text):
            if ch != ".":
                x = col + i
                assert 0 <= x < self.w and 0 <= row < self.h, (row, col, text)
                self.rows[row][x] = int(ch, 16)

    def centred(self, row, centre, text):
        assert len(text) % 2 == 1, text
        self.at(row, centre - len(text) // 2, text)


# Standing, front view, in a straw hat: 23 wide, 53 high, head top on the picture's row 0.
STANDING_ROWS = [
    "eeeeeee",
    "eeeeeeeee",
    "66666666666",
    "eeeeeeeeeeeeeeeee",
    "6ccccccc6",
    "cc0ccc0cc",
    "ccccc4ccccc",
    "ccccccccc",
    "ccc444ccc",
    "ccccccc",
    "ccc",
    "99999ffcff99999",
    "9999999999999999999",
    "999999999999999999999",
]
STANDING_ROWS += ["199.999999f999999.991", "199.9999991999999.991"] * 7
STANDING_ROWS += [
    "199.999999f999999.991",
    "ccc.8888888e8888888.ccc"[1:-1],
    "ccc.6666666666666.ccc",
    "ccc.6666666666666.ccc",
    ".c..6666666666666..c.",
    "....6666666666666....",
]
STANDING_ROWS += ["....866666.666668...."] * 15
STANDING_ROWS += [
    "....888888.888888....",
    "...7888888.8888887...",
    "..78888888.88888888..",
    "..88888888.88888888..",
]


def standing():
    assert len(STANDING_ROWS) == 53, len(STANDING_ROWS)
    c = Canvas(23, len(STANDING_ROWS))
    for r, text in enumerate(STANDING_ROWS):
        c.centred(r, 11, text)
    return c.rows


def stung():
    """35x48, drawn at (146, 139): arms flung up, hat off, one knee jerked up."""
    c = Canvas(35, 48)
    mid = 19
    # The hat flies off to the upper right.
    c.at(0, 26, "eeee")
    c.at(1, 25, "eeeeee")
    c.at(2, 25, "666666")
    c.at(3, 22, "eeeeeeeeeeee")
    c.at(4, 23, "6666666666")
    # Pain marks round the head.
    c.at(7, 9, "e")
    c.at(8, 10, "e")
    c.at(7, 29, "e")
    c.at(8, 28, "e")
    c.at(12, 7, "ee")
    c.at(12, 30, "ee")
    # Hands and arms up and out.
    c.at(2, 7, "c.c")
    c.at(3, 7, "ccc")
    c.at(4, 7, "ccc")
    c.at(2, 29, "c.c")
    c.at(3, 29, "ccc")
    c.at(4, 29, "ccc")
    for i in range(10):
        c.at(5 + i, 7 + i // 2, "999")
        c.at(5 + i, 29 - i // 2, "999")
    # Hair on end and the head.
    c.centred(6, mid, "6.6.6")
    c.centred(7, mid, "6.6.6.6")
    c.centred(8, mid, "666666666")
    c.centred(9, mid, "6ccccccc6")
    c.centred(10, mid, "cf0cccf0c")
    c.centred(11, mid, "cccccccccc"[:-1])
    c.centred(12, mid, "ccccfcccc")
    c.centred(13, mid, "ccc444ccc")
    c.centred(14, mid, "cc40004cc")
    c.centred(15, mid, "cc40004cc")
    c.centred(16, mid, "ccc444ccc")
    c.centred(17, mid, "ccccccc")
    c.centred(18, mid, "ccc")
    # The swelling where the bee got him.
    c.at(11, 21, "4c4")
    c.at(12, 21, "cfc")
    # Shirt, shoulders to belt.
    c.centred(15, mid, "9.cc40004cc.9")
    c.centred(19, mid, "99999ffcff99999")
    c.centred(20, mid, "99999999999999999")
    for r in range(21, 31):
        c.centred(r, mid, "9999999f9999999" if r % 2 else "999999919999999")
    c.centred(31, mid, "8888888e8888888")
    c.centred(32, mid, "666666666666666")
    c.centred(33, mid, "666666666666666")
    # Right leg straight down, left leg kicked up at the knee.
    for r in range(34, 43):
        c.at(r, mid + 1, "866666")
    c.at(34, mid - 7, "8666666")
    c.at(35, mid - 8, "86666666")
    c.at(36, mid - 9, "866666668")
    c.at(37, mid - 10, "866666668")
    c.at(38, mid - 10, "86666668")
    c.at(39, mid - 10, "8666668")
    c.at(40, mid - 10, "88888")
    c.at(41, mid - 11, "788888")
    c.at(42, mid - 11, "888888")
    for r in range(43, 45):
        c.at(r, mid + 1, "888888")
    c.at(45, mid + 1, "8888887")
    c.at(46, mid + 1, "88888888")
    c.at(47, mid + 1, "88888888")
    return c.rows


def fallen():
    """35x33, drawn at (146, 155): flat on his back, seeing stars, one hand raised. The bottom
    row is left empty: it lands one line below the wiped box, on the grass."""
    return grid("""
...................................
...................................
...................................
...................................
...................................
...................................
...................................
...................................
...................................
...................................
...................................
...................................
.....e.............................
....efe.......e....................
.....e.......efe...................
..............e....................
..e................................
.efe.......c.c.....................
..e........ccc.....................
...........ccc.................88..
.....44.....9..................888.
....4cc4....9..................888.
..66cccc....99.................888.
.666ccccc....9.................888.
666c0c0cc9999999999999966666667888.
666cc0ccc9999f99999999966666667888.
666c0c0c4999999999999e6666666678888
666cccc44999f999999999866666667888.
.666ccccc999999999999996666666678..
..66cccc.111111111111186666666688..
................................8..
...................................
...................................
""")
