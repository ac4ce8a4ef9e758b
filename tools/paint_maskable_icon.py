#!/usr/bin/env python3
"""Paints the web app's maskable icon: web/quorvane-maskable-<size>.png. A launcher cuts a
maskable icon to its own shape (a circle, a squircle, a drop), so it has no transparent corners: the
game's icon (tools/paint_icon.py) is drawn at 80% inside the round safe zone, on its own sky blue
out to the edges.

Run from the repository root: python3 tools/paint_maskable_icon.py
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from paint_icon import SKY, SS, colour_at, write_png  # noqa: E402

SIZES = (192, 512)
SCALE = 0.8  # the safe zone is the centred circle of 80% of the width


def paint(size):
    rows = []
    for py in range(size):
        row = bytearray()
        for px in range(size):
            r = g = b = 0.0
            for sy in range(SS):
                for sx in range(SS):
                    x = ((px + (sx + 0.5) / SS) / size - 0.5) / SCALE + 0.5
                    y = ((py + (sy + 0.5) / SS) / size - 0.5) / SCALE + 0.5
                    c = colour_at(x, y) or SKY
                    r += c[0]; g += c[1]; b += c[2]
            n = SS * SS
            row += bytes((round(r / n * 255), round(g / n * 255), round(b / n * 255), 255))
        rows.append(bytes(row))
    return rows


def main():
    out = "web"
    for size in SIZES:
        path = os.path.join(out, f"quorvane-maskable-{size}.png")
        write_png(path, size, paint(size))
        print("painted", path)


if __name__ == "__main__":
    main()
