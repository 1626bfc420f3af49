#!/usr/bin/env python3
"""Succeeds when BIG.png is SMALL.png magnified by a whole FACTOR, pixel for pixel: every pixel of
SMALL as a FACTOR x FACTOR block of the same colour in BIG, compared in 5 bits a channel (the back
buffer's own; the X server widens them to 8 bits in its own way).

    png_magnified.py SMALL.png BIG.png FACTOR"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from png_region_differs import read_rgb_png  # noqa: E402


def main():
    small_width, small_height, small = read_rgb_png(sys.argv[1])
    big_width, big_height, big = read_rgb_png(sys.argv[2])
    factor = int(sys.argv[3])
    if (big_width, big_height) != (small_width * factor, small_height * factor):
        print(f"{sys.argv[2]} is {big_width}x{big_height}, not {small_width}x{small_height} times {factor}")
        return 1
    differing = 0
    for y in range(big_height):
        row, source = big[y], small[y // factor]
        magnified = bytes(v >> 3 for x in range(small_width) for v in source[3 * x:3 * x + 3] * factor)
        if bytes(v >> 3 for v in row) != magnified:
            differing += 1
    print(f"{differing} of {big_height} rows differ from the magnified picture")
    return 0 if differing == 0 else 1


if __name__ == "__main__":
    sys.exit(main())
