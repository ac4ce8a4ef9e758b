#!/usr/bin/env python3
"""Before-and-after pairs of the game's screenshots: for each picture found in both folders, writes
the two side by side (before on the left) as OUT/compare-<name>.png and prints a Markdown table of
how much they differ: the share of pixels that differ at all, the mean difference per channel
(0-255) over the whole picture, and the largest difference of any one channel. Needs nothing beyond Python: PNG files as stb writes them (8-bit
RGB or RGBA, not interlaced).

    tools/compare_screenshots.py BEFORE_DIR AFTER_DIR OUT_DIR > table.md
"""
import os
import sys

from png_rgb import read_png, write_png


def main():
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    before_dir, after_dir, out_dir = sys.argv[1:]
    names = sorted(n for n in os.listdir(after_dir)
                   if n.endswith(".png") and not n.startswith("compare-") and os.path.exists(os.path.join(before_dir, n)))
    print("| picture | pixels that differ | mean difference (0-255) | largest difference |")
    print("|---|---|---|---|")
    gap = 8
    for name in names:
        wa, ha, a = read_png(os.path.join(before_dir, name))
        wb, hb, b = read_png(os.path.join(after_dir, name))
        if (wa, ha) != (wb, hb):
            print(f"| {name} | sizes differ ({wa} x {ha}, {wb} x {hb}) | | |")
            continue
        differing, total, largest = 0, 0, 0
        for ra, rb in zip(a, b):
            for x in range(wa):
                channels = [abs(ra[3 * x + c] - rb[3 * x + c]) for c in range(3)]
                d = sum(channels)
                total += d
                differing += d > 0
                largest = max(largest, *channels)
        share = 100.0 * differing / (wa * ha)
        print(f"| {name} | {share:.2f} % | {total / (wa * ha * 3):.3f} | {largest} |")
        white = b"\xff" * (3 * gap)
        write_png(os.path.join(out_dir, "compare-" + name), 2 * wa + gap, ha, [ra + white + rb for ra, rb in zip(a, b)])


if __name__ == "__main__":
    main()
