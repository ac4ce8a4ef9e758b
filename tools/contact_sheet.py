#!/usr/bin/env python3
"""Crops pictures of the game and sets them side by side, enlarged: the contact sheets of
docs/screenshots (a run cycle in consecutive poses, a door opening and shutting). Plain Python, no
imaging library: reads and writes the 8-bit RGB/RGBA PNGs the game writes.

    contact_sheet.py OUT.png X Y W H SCALE IN1.png IN2.png ...
"""
import struct
import sys
import zlib


def read_png(path):
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        sys.exit(f"contact_sheet: {path} is not a PNG")
    pos, idat, width = 8, b"", 0
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        chunk = data[pos + 8:pos + 8 + length]
        pos += 12 + length
        if kind == b"IHDR":
            width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", chunk)
            if depth != 8 or colour not in (2, 6) or interlace:
                sys.exit(f"contact_sheet: {path}: only 8-bit RGB or RGBA, not interlaced")
            channels = 4 if colour == 6 else 3
        elif kind == b"IDAT":
            idat += chunk
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, prev = [], bytearray(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - channels] if i >= channels else 0
            b = prev[i]
            c = prev[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + a) & 255
            elif kind == 2:
                line[i] = (line[i] + b) & 255
            elif kind == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                pred = a if pa <= pb and pa <= pc else (b if pb <= pc else c)
                line[i] = (line[i] + pred) & 255
        rows.append(bytes(line[x * channels:x * channels + 3]) for x in range(width))
        rows[-1] = b"".join(rows[-1])
        prev = line
    return width, height, rows


def write_png(path, width, height, rows):
    raw = b"".join(b"\x00" + r for r in rows)
    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)))
        f.write(chunk(b"IDAT", zlib.compress(raw, 9)))
        f.write(chunk(b"IEND", b""))


def main():
    if len(sys.argv) < 8:
        sys.exit(__doc__)
    out, x0, y0, w, h, scale = sys.argv[1], *map(int, sys.argv[2:7])
    gap = 6
    tiles = []
    for path in sys.argv[7:]:
        width, height, rows = read_png(path)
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
