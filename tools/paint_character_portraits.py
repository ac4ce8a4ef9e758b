#!/usr/bin/env python3
"""Paints the shop's character pictures: content/sprites/Character_<Name>.png, 256 x 256 RGBA.

Each picture is a bust in flat colours with a headgear that gives the character its own outline,
because a locked character is shown as a black silhouette and must still be told apart.
Run from the repository root: python3 tools/paint_character_portraits.py
Needs only the standard library (the PNG is written by png_rgb.py beside it).
"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from png_rgb import write_png  # noqa: E402

SIZE = 256
SS = 3  # samples per pixel along each axis


def hexc(h, a=1.0):
    h = h.lstrip("#")
    return (int(h[0:2], 16) / 255, int(h[2:4], 16) / 255, int(h[4:6], 16) / 255, a)


class Canvas:
    def __init__(self):
        n = SIZE * SS
        self.n = n
        self.px = [[0.0, 0.0, 0.0, 0.0] for _ in range(n * n)]

    def fill(self, inside, bbox, colour):
        x0, y0, x1, y1 = bbox
        n = self.n
        sx0 = max(0, int(x0 * SS)); sy0 = max(0, int(y0 * SS))
        sx1 = min(n, int(math.ceil(x1 * SS)) + 1); sy1 = min(n, int(math.ceil(y1 * SS)) + 1)
        r, g, b, a = colour
        for sy in range(sy0, sy1):
            y = (sy + 0.5) / SS
            row = sy * n
            for sx in range(sx0, sx1):
                x = (sx + 0.5) / SS
                if inside(x, y):
                    p = self.px[row + sx]
                    # "over" with straight alpha
                    oa = a + p[3] * (1 - a)
                    if oa > 0:
                        p[0] = (r * a + p[0] * p[3] * (1 - a)) / oa
                        p[1] = (g * a + p[1] * p[3] * (1 - a)) / oa
                        p[2] = (b * a + p[2] * p[3] * (1 - a)) / oa
                    p[3] = oa

    def circle(self, cx, cy, r, colour):
        self.ellipse(cx, cy, r, r, colour)

    def ellipse(self, cx, cy, rx, ry, colour, rotate=0.0):
        c, s = math.cos(rotate), math.sin(rotate)

        def inside(x, y):
            dx, dy = x - cx, y - cy
            u, v = dx * c + dy * s, -dx * s + dy * c
            return (u / rx) ** 2 + (v / ry) ** 2 <= 1

        e = max(rx, ry)
        self.fill(inside, (cx - e, cy - e, cx + e, cy + e), colour)

    def poly(self, pts, colour):
        def inside(x, y):
            odd = False
            j = len(pts) - 1
            for i in range(len(pts)):
                xi, yi = pts[i]
                xj, yj = pts[j]
                if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
                    odd = not odd
                j = i
            return odd

        xs = [p[0] for p in pts]; ys = [p[1] for p in pts]
        self.fill(inside, (min(xs), min(ys), max(xs), max(ys)), colour)

    def rrect(self, x0, y0, x1, y1, rad, colour):
        def inside(x, y):
            if x < x0 or x > x1 or y < y0 or y > y1:
                return False
            qx = min(max(x, x0 + rad), x1 - rad)
            qy = min(max(y, y0 + rad), y1 - rad)
            return (x - qx) ** 2 + (y - qy) ** 2 <= rad * rad

        self.fill(inside, (x0, y0, x1, y1), colour)

    def ring(self, cx, cy, r_out, r_in, colour, a0=0.0, a1=2 * math.pi):
        def inside(x, y):
            d = math.hypot(x - cx, y - cy)
            if d > r_out or d < r_in:
                return False
            ang = math.atan2(y - cy, x - cx) % (2 * math.pi)
            lo, hi = a0 % (2 * math.pi), a1 % (2 * math.pi)
            return lo <= ang <= hi if lo <= hi else (ang >= lo or ang <= hi)

        self.fill(inside, (cx - r_out, cy - r_out, cx + r_out, cy + r_out), colour)

    def line(self, x0, y0, x1, y1, w, colour):
        dx, dy = x1 - x0, y1 - y0
        L = math.hypot(dx, dy) or 1
        nx, ny = -dy / L * w / 2, dx / L * w / 2
        self.poly([(x0 + nx, y0 + ny), (x1 + nx, y1 + ny), (x1 - nx, y1 - ny), (x0 - nx, y0 - ny)], colour)
        self.circle(x0, y0, w / 2, colour)
        self.circle(x1, y1, w / 2, colour)

    def star(self, cx, cy, r, colour, points=5):
        pts = []
        for i in range(points * 2):
            rr = r if i % 2 == 0 else r * 0.45
            a = -math.pi / 2 + i * math.pi / points
            pts.append((cx + rr * math.cos(a), cy + rr * math.sin(a)))
        self.poly(pts, colour)

    def png(self, path):
        raw = bytearray()
        n, s2 = self.n, SS * SS
        for y in range(SIZE):
            for x in range(SIZE):
                r = g = b = a = 0.0
                for sy in range(SS):
                    row = (y * SS + sy) * n + x * SS
                    for sx in range(SS):
                        p = self.px[row + sx]
                        r += p[0] * p[3]; g += p[1] * p[3]; b += p[2] * p[3]; a += p[3]
                if a > 0:
                    r, g, b = r / a, g / a, b / a
                a /= s2
                raw += bytes((int(r * 255 + 0.5), int(g * 255 + 0.5), int(b * 255 + 0.5), int(a * 255 + 0.5)))

        write_png(path, SIZE, SIZE, [bytes(raw[y * SIZE * 4:(y + 1) * SIZE * 4]) for y in range(SIZE)], alpha=True)


SKIN = hexc("#f3c6a0")
SKIN_DARK = hexc("#c98e62")
EYE = hexc("#2b2b3a")
WHITE = hexc("#ffffff")


def shoulders(c, colour, trim=None):
    c.rrect(44, 176, 212, 262, 46, colour)
    if trim:
        c.poly([(106, 176), (150, 176), (128, 214)], trim)


def face(c, cx=128, cy=122, r=50, skin=SKIN, smile=True):
    c.circle(cx - r + 4, cy + 4, 10, skin)   # ears
    c.circle(cx + r - 4, cy + 4, 10, skin)
    c.circle(cx, cy, r, skin)
    c.circle(cx - 17, cy + 2, 6.5, EYE)
    c.circle(cx + 17, cy + 2, 6.5, EYE)
    c.circle(cx - 15, cy, 2.2, WHITE)
    c.circle(cx + 19, cy, 2.2, WHITE)
    c.circle(cx - 30, cy + 18, 8, hexc("#f59a8c", 0.55))
    c.circle(cx + 30, cy + 18, 8, hexc("#f59a8c", 0.55))
    if smile:
        c.ring(cx, cy + 16, 15, 10.5, hexc("#a5473c"), math.radians(25), math.radians(155))


def archer(c):
    green, dark = hexc("#3f9a4a"), hexc("#2c6e36")
    c.line(196, 92, 210, 222, 7, hexc("#8a5a2b"))          # bow behind the shoulder
    c.ring(150, 160, 72, 64, hexc("#9c6a34"), math.radians(-70), math.radians(70))
    shoulders(c, green, dark)
    c.line(70, 184, 182, 250, 10, hexc("#8a5a2b"))          # quiver strap
    c.poly([(128, 40), (196, 120), (188, 178), (68, 178), (60, 120)], dark)   # hood
    face(c)
    c.poly([(80, 96), (128, 62), (176, 96), (170, 84), (128, 48), (86, 84)], dark)
    c.ellipse(172, 64, 9, 30, hexc("#e24b3b"), math.radians(35))             # feather


def mage(c):
    blue, gold = hexc("#3a5bd0"), hexc("#ffcf3f")
    shoulders(c, blue, gold)
    face(c, cy=128)
    c.poly([(96, 150), (160, 150), (150, 196), (128, 214), (106, 196)], hexc("#f4f1ea"))   # beard
    c.ellipse(128, 150, 22, 7, hexc("#f4f1ea"))
    c.ellipse(128, 88, 82, 16, hexc("#2c45a6"))                                          # brim
    c.poly([(74, 88), (182, 88), (150, 30), (136, 4), (118, 26)], blue)                  # tall hat
    c.star(122, 56, 11, gold)
    c.star(150, 76, 7, gold)


def gladiator(c):
    red, steel, steel_dark = hexc("#c7383a"), hexc("#c9ced8"), hexc("#8d95a6")
    shoulders(c, red, hexc("#e6b84a"))
    c.ellipse(66, 186, 30, 20, steel)                                                    # pauldrons
    c.ellipse(190, 186, 30, 20, steel)
    face(c, cy=128)
    c.ellipse(128, 44, 64, 20, red)                                                      # crest
    c.ring(128, 112, 60, 0, steel, math.radians(180), math.radians(360))               # helmet dome
    c.rrect(66, 104, 90, 156, 10, steel)                                                 # cheek guards
    c.rrect(166, 104, 190, 156, 10, steel)
    c.rrect(68, 104, 188, 114, 4, steel_dark)
    c.rrect(121, 104, 135, 136, 4, steel_dark)                                           # nose guard


def pharaon(c):
    gold, blue = hexc("#f2c23a"), hexc("#2f57c4")
    shoulders(c, hexc("#f7f1de"))
    c.ring(128, 176, 66, 40, gold, math.radians(0), math.radians(180))                   # collar
    c.ring(128, 176, 58, 50, blue, math.radians(0), math.radians(180))
    # nemes: the striped headcloth falling to the shoulders
    c.poly([(76, 60), (180, 60), (214, 196), (42, 196)], gold)
    for i, y in enumerate(range(76, 196, 20)):
        t = (y - 60) / 136
        c.poly([(76 - 34 * t - 2, y), (180 + 34 * t + 2, y), (180 + 34 * (t + 0.07) + 2, y + 9), (76 - 34 * (t + 0.07) - 2, y + 9)], blue)
    face(c, cy=126, r=46, skin=hexc("#d9a273"))
    c.rrect(120, 160, 136, 196, 6, gold)                                                 # beard
    c.ellipse(128, 64, 56, 18, gold)
    c.ellipse(128, 52, 10, 12, blue)                                                     # uraeus


def pirate(c):
    coat, black = hexc("#8e2b35"), hexc("#24242e")
    shoulders(c, coat, hexc("#f0e6d0"))
    face(c, cy=128)
    c.line(96, 112, 160, 100, 5, black)                                                 # eye patch
    c.ellipse(111, 128, 12, 11, black)
    c.ellipse(128, 172, 22, 9, black)                                                    # beard
    # tricorn hat
    c.poly([(44, 92), (128, 62), (212, 92), (190, 70), (128, 24), (66, 70)], black)
    c.ellipse(128, 58, 60, 30, black)
    c.ellipse(128, 56, 14, 12, WHITE)                                                    # skull
    c.rrect(122, 62, 134, 70, 2, WHITE)
    c.ring(194, 142, 9, 5, hexc("#ffd34a"))                                              # earring


def jack(c):
    orange, dark = hexc("#f08a24"), hexc("#c8661a")
    shoulders(c, hexc("#3b3552"), hexc("#6b5a9c"))
    c.ellipse(128, 120, 76, 64, orange)                                                  # pumpkin
    for dx in (-40, 0, 40):
        c.ellipse(128 + dx, 120, 16, 62, dark if dx else hexc("#f49a3a"))
    c.ellipse(128, 120, 30, 63, orange)
    c.rrect(120, 44, 136, 66, 5, hexc("#3e8a3a"))                                       # stem
    c.ellipse(148, 52, 16, 7, hexc("#57a84a"), math.radians(-20))
    c.poly([(92, 116), (104, 96), (116, 116)], hexc("#3a1a06"))                          # carved face
    c.poly([(140, 116), (152, 96), (164, 116)], hexc("#3a1a06"))
    c.poly([(88, 138), (168, 138), (156, 158), (140, 150), (128, 160), (116, 150), (100, 158)], hexc("#3a1a06"))
    c.circle(104, 110, 3, hexc("#ffe07a"))
    c.circle(152, 110, 3, hexc("#ffe07a"))


def sparck(c):
    yellow, jacket = hexc("#ffd23a"), hexc("#2d7bd8")
    shoulders(c, jacket)
    c.poly([(120, 180), (140, 180), (126, 206), (144, 206), (112, 250), (120, 214), (104, 214)], yellow)   # bolt
    # spiky hair behind and above the face
    spikes = [(54, 118), (40, 70), (82, 86), (78, 30), (114, 66), (128, 12), (142, 66), (178, 30), (174, 86), (216, 70), (202, 118)]
    c.poly(spikes + [(128, 104)], yellow)
    face(c, cy=128)
    c.poly([(80, 104), (96, 74), (112, 96), (128, 70), (144, 96), (160, 74), (176, 104), (128, 92)], yellow)
    c.line(86, 102, 110, 96, 5, hexc("#7a5a10"))                                        # brows
    c.line(146, 96, 170, 102, 5, hexc("#7a5a10"))


def joker(c):
    purple, green, gold = hexc("#7b3fc4"), hexc("#2fb36a"), hexc("#ffd23a")
    shoulders(c, purple)
    for i, x in enumerate(range(52, 212, 32)):                                          # ruff collar
        c.circle(x + 16, 180, 17, WHITE if i % 2 == 0 else hexc("#e8e2f4"))
    face(c, cy=128, skin=hexc("#fbf4ee"))
    c.circle(128, 140, 8, hexc("#e23b4a"))                                               # red nose
    c.poly([(114, 110), (120, 96), (126, 110), (120, 124)], hexc("#4a2a8a", 0.7))        # diamond under the eye
    # three-pointed jester hat with bells
    c.poly([(72, 96), (40, 40), (98, 70)], purple)
    c.poly([(184, 96), (216, 40), (158, 70)], green)
    c.poly([(96, 84), (128, 14), (160, 84)], green)
    c.poly([(118, 84), (128, 14), (138, 84)], purple)
    c.ellipse(128, 92, 62, 14, gold)
    for x, y in ((40, 40), (128, 14), (216, 40)):
        c.circle(x, y, 11, gold)


PAINTERS = {"Archer": archer, "Mage": mage, "Gladiator": gladiator, "Pharaon": pharaon,
            "Pirate": pirate, "Jack": jack, "Sparck": sparck, "Joker": joker}


def main():
    out = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "content", "sprites")
    os.makedirs(out, exist_ok=True)
    for name, paint in PAINTERS.items():
        c = Canvas()
        paint(c)
        path = os.path.normpath(os.path.join(out, "Character_" + name + ".png"))
        c.png(path)
        print(path)


if __name__ == "__main__":
    main()
