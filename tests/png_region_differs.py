#!/usr/bin/env python3
"""Tells whether a panel covers a rectangle of a window picture: compares two 8-bit RGB PNG
files of the same size inside a rectangle given in panel coordinates (the window as the unit
square, y upwards) and succeeds when at least MIN_SHARE of its pixels differ.

    png_region_differs.py PICTURE REFERENCE LEFT BOTTOM RIGHT TOP MIN_SHARE

Uses only the standard library (zlib for the image data); prints the share it found."""
import struct
import sys
import zlib


def paeth(a, b, c):
    p = a + b - c
    pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
    if pa <= pb and pa <= pc:
        return a
    return b if pb <= pc else c


def read_rgb_png(name):
    """Width, height and the rows of an 8-bit RGB, non-interlaced PNG as bytearrays."""
    with open(name, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError(f"{name}: not a PNG file")
    pos, idat, header = 8, b"", None
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    width, height, depth, color_type, _, _, interlace = header
    if depth != 8 or color_type != 2 or interlace != 0:
        raise ValueError(f"{name}: only 8-bit RGB without interlacing is read")
    raw = zlib.decompress(idat)
    stride, bpp = width * 3, 3
    rows, previous = [], bytearray(stride)
    for y in range(height):
        start = y * (stride + 1)
        kind, row = raw[start], bytearray(raw[start + 1:start + 1 + stride])
        for i in range(stride):
            left = row[i - bpp] if i >= bpp else 0
            up = previous[i]
            up_left = previous[i - bpp] if i >= bpp else 0
            if kind == 1:
                row[i] = (row[i] + left) & 255
            elif kind == 2:
                row[i] = (row[i] + up) & 255
            elif kind == 3:
                row[i] = (row[i] + (left + up) // 2) & 255
            elif kind == 4:
                row[i] = (row[i] + paeth(left, up, up_left)) & 255
        rows.append(row)
        previous = row
    return width, height, rows


def main():
    picture, reference = sys.argv[1], sys.argv[2]
    left, bottom, right, top, min_share = map(float, sys.argv[3:8])
    width, height, rows = read_rgb_png(picture)
    ref_width, ref_height, ref_rows = read_rgb_png(reference)
    if (width, height) != (ref_width, ref_height):
        print(f"sizes differ: {width}x{height} and {ref_width}x{ref_height}")
        return 1
    x0, x1 = int(left * width), int(right * width)
    y0, y1 = int((1 - top) * height), int((1 - bottom) * height)
    differing = total = 0
    for y in range(y0, y1):
        for x in range(x0, x1):
            total += 1
            differing += rows[y][3 * x:3 * x + 3] != ref_rows[y][3 * x:3 * x + 3]
    share = differing / total if total else 0.0
    print(f"{share:.3f} of the rectangle differs")
    return 0 if share >= min_share else 1


if __name__ == "__main__":
    sys.exit(main())
