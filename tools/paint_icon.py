#!/usr/bin/env python3
"""Paints the game's icon: platform/desktop/quorvane-<size>.png, RGBA, for the desktop entry and the
web app's manifest, and the same shapes as platform/desktop/quorvane.svg for any other size. The start screen's picture in small: the tower of four coloured storeys with the
star on top, on the sky blue of the game, in a rounded square that keeps clear of the corners a
launcher masks away.

Run from the repository root: python3 tools/paint_icon.py
Needs only the standard library (the PNG is written by png_rgb.py beside it).
"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from png_rgb import write_png  # noqa: E402

# The desktop's icon theme sizes, and 192 for the web app's manifest.
SIZES = (16, 22, 24, 32, 48, 64, 128, 192, 256, 512)
SS = 4  # samples per pixel along each axis

SKY = (0x2F / 255, 0x62 / 255, 0xB8 / 255)
HALO = (0x45 / 255, 0x74 / 255, 0xC4 / 255)
STOREYS = [(0xAC, 0xCB, 0xF8), (0xF5, 0xB4, 0xBE), (0x9E, 0xDB, 0xBB), (0xF5, 0xCC, 0x9E)]
STAR = (0xFF / 255, 0xD4 / 255, 0x3C / 255)


def rounded_rect(x, y, x0, y0, x1, y1, r):
    cx = min(max(x, x0 + r), x1 - r)
    cy = min(max(y, y0 + r), y1 - r)
    return (x - cx) ** 2 + (y - cy) ** 2 <= r * r and x0 <= x <= x1 and y0 <= y <= y1


def star(x, y, cx, cy, outer, inner):
    pts = []
    for i in range(10):
        a = -math.pi / 2 + i * math.pi / 5
        r = outer if i % 2 == 0 else inner
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    odd = False
    j = len(pts) - 1
    for i in range(len(pts)):
        xi, yi = pts[i]
        xj, yj = pts[j]
        if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
            odd = not odd
        j = i
    return odd


def colour_at(x, y):
    """The colour and cover of one sample, in units where the icon is 1 x 1."""
    if not rounded_rect(x, y, 0.04, 0.04, 0.96, 0.96, 0.2):
        return None
    if star(x, y, 0.5, 0.2, 0.105, 0.045):
        return STAR
    for i, rgb in enumerate(STOREYS):
        top = 0.33 + i * 0.145
        if rounded_rect(x, y, 0.24, top, 0.76, top + 0.12, 0.05):
            return tuple(c / 255 for c in rgb)
    if (x - 0.5) ** 2 + (y - 0.55) ** 2 <= 0.4 ** 2:
        return HALO
    return SKY


def paint(size):
    rows = []
    for py in range(size):
        row = bytearray()
        for px in range(size):
            r = g = b = a = 0.0
            for sy in range(SS):
                for sx in range(SS):
                    c = colour_at((px + (sx + 0.5) / SS) / size, (py + (sy + 0.5) / SS) / size)
                    if c:
                        r += c[0]; g += c[1]; b += c[2]; a += 1
            n = SS * SS
            if a:
                row += bytes((round(r / a * 255), round(g / a * 255), round(b / a * 255), round(a / n * 255)))
            else:
                row += bytes(4)
        rows.append(bytes(row))
    return rows


def star_points(cx, cy, outer, inner):
    return [(cx + (outer if i % 2 == 0 else inner) * math.cos(-math.pi / 2 + i * math.pi / 5),
             cy + (outer if i % 2 == 0 else inner) * math.sin(-math.pi / 2 + i * math.pi / 5)) for i in range(10)]


def svg():
    """The shapes of colour_at, drawn in the same order from the back, on a 1 x 1 view box."""
    hexc = lambda c: "#%02x%02x%02x" % tuple(round(v * 255) if isinstance(v, float) else v for v in c)
    # The halo is the disc clipped to the rounded square.
    parts = [
        '<svg xmlns="http://www.w3.org/2000/svg" width="512" height="512" viewBox="0 0 1 1">',
        '<defs><clipPath id="square"><rect x="0.04" y="0.04" width="0.92" height="0.92" rx="0.2"/></clipPath></defs>',
        f'<rect x="0.04" y="0.04" width="0.92" height="0.92" rx="0.2" fill="{hexc(SKY)}"/>',
        f'<circle cx="0.5" cy="0.55" r="0.4" fill="{hexc(HALO)}" clip-path="url(#square)"/>',
    ]
    for i, rgb in enumerate(STOREYS):
        top = 0.33 + i * 0.145
        parts.append(f'<rect x="0.24" y="{top:.3f}" width="0.52" height="0.12" rx="0.05" fill="{hexc(rgb)}"/>')
    points = " ".join(f"{x:.4f},{y:.4f}" for x, y in star_points(0.5, 0.2, 0.105, 0.045))
    parts.append(f'<polygon points="{points}" fill="{hexc(STAR)}"/>')
    parts.append("</svg>")
    return "\n".join(parts) + "\n"


def main():
    out = os.path.join("platform", "desktop")
    os.makedirs(out, exist_ok=True)
    for size in SIZES:
        path = os.path.join(out, f"quorvane-{size}.png")
        write_png(path, size, size, paint(size), alpha=True)
        print("painted", path)
    path = os.path.join(out, "quorvane.svg")
    with open(path, "w", encoding="utf-8") as f:
        f.write(svg())
    print("drew", path)


if __name__ == "__main__":
    main()
