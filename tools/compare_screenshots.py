#!/usr/bin/env python3
"""Before-and-after pairs of the game's screenshots: for each picture found in both folders, writes
the two side by side (before on the left) as OUT/compare-<name>.png and prints a Markdown table of
how much they differ: the share of pixels that differ at all, and the mean difference per channel
(0-255) over the whole picture. Needs nothing beyond Python: PNG files as stb writes them (8-bit
RGB or RGBA, not interlaced).

    tools/compare_screenshots.py BEFORE_DIR AFTER_DIR OUT_DIR > table.md
"""
import os
import struct
import sys
import zlib


def read_png(path):
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError(f"{path}: not a PNG file")
    pos, idat, width = 8, bytearray(), 0
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
            if depth != 8 or colour not in (2, 6) or interlace:
                raise ValueError(f"{path}: only 8-bit RGB or RGBA, not interlaced")
            channels = 3 if colour == 2 else 4
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    raw = zlib.decompress(bytes(idat))
    stride = width * channels
    rows, previous = [], bytearray(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            left = line[i - channels] if i >= channels else 0
            up = previous[i]
            corner = previous[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + left) & 255
            elif kind == 2:
                line[i] = (line[i] + up) & 255
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 255
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                line[i] = (line[i] + (left if pa <= pb and pa <= pc else up if pb <= pc else corner)) & 255
        rows.append(bytes(line[i] for i in range(stride) if channels == 3 or i % 4 != 3))
        previous = line
    return width, height, rows


def write_png(path, width, height, rows):
    raw = b"".join(b"\x00" + r for r in rows)

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)

    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)) +
                chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def main():
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    before_dir, after_dir, out_dir = sys.argv[1:]
    names = sorted(n for n in os.listdir(after_dir)
                   if n.endswith(".png") and not n.startswith("compare-") and os.path.exists(os.path.join(before_dir, n)))
    print("| picture | pixels that differ | mean difference (0-255) |")
    print("|---|---|---|")
    gap = 8
    for name in names:
        wa, ha, a = read_png(os.path.join(before_dir, name))
        wb, hb, b = read_png(os.path.join(after_dir, name))
        if (wa, ha) != (wb, hb):
            print(f"| {name} | sizes differ ({wa} x {ha}, {wb} x {hb}) | |")
            continue
        differing, total = 0, 0
        for ra, rb in zip(a, b):
            for x in range(wa):
                d = sum(abs(ra[3 * x + c] - rb[3 * x + c]) for c in range(3))
                total += d
                differing += d > 0
        share = 100.0 * differing / (wa * ha)
        print(f"| {name} | {share:.2f} % | {total / (wa * ha * 3):.3f} |")
        white = b"\xff" * (3 * gap)
        write_png(os.path.join(out_dir, "compare-" + name), 2 * wa + gap, ha, [ra + white + rb for ra, rb in zip(a, b)])


if __name__ == "__main__":
    main()
