#!/usr/bin/env python3
"""Crops pictures of the game and sets them side by side, enlarged: the contact sheets of
docs/screenshots (a run cycle in consecutive poses, a door opening and shutting). Plain Python, no
imaging library: reads and writes the 8-bit RGB/RGBA PNGs the game writes.

    contact_sheet.py OUT.png X Y W H SCALE IN1.png IN2.png ...
"""
import sys

from png_rgb import read_png, write_png


def main():
    if len(sys.argv) < 8:
        sys.exit(__doc__)
    out, x0, y0, w, h, scale = sys.argv[1], *map(int, sys.argv[2:7])
    gap = 6
    tiles = []
    for path in sys.argv[7:]:
        try:
            width, height, rows = read_png(path)
        except (OSError, ValueError) as e:
            sys.exit(f"contact_sheet: {e}")
        if x0 + w > width or y0 + h > height:
            sys.exit(f"contact_sheet: {path} is {width}x{height}, smaller than the crop")
        tile = []
        for y in range(h):
            src = rows[y0 + y][x0 * 3:(x0 + w) * 3]
            line = b"".join(src[i:i + 3] * scale for i in range(0, len(src), 3))
            tile.extend([line] * scale)
        tiles.append(tile)
    border = bytes((40, 44, 60)) * gap
    sheet = []
    for y in range(h * scale):
        sheet.append(border + b"".join(t[y] + border for t in tiles))
    width = gap + len(tiles) * (w * scale + gap)
    blank = bytes((40, 44, 60)) * width
    write_png(out, width, h * scale + 2 * gap, [blank] * gap + sheet + [blank] * gap)


if __name__ == "__main__":
    main()
