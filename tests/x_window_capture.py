#!/usr/bin/env python3
"""Captures what an X window shows (its pixels on the X server, not the program's own
picture) as an 8-bit RGB PNG, and optionally compares it with a reference picture of the same
size: succeeds when at most MAX_SHARE of the pixels differ by more than one 5-bit step in some
channel (the window shows a 5-bit-per-channel buffer widened by the X server).

    x_window_capture.py WINDOW_ID OUT.png [REFERENCE.png MAX_SHARE]

Uses only the standard library: libX11 through ctypes, zlib for the PNG."""
import ctypes
import ctypes.util
import os
import struct
import sys
import zlib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from png_region_differs import read_rgb_png  # noqa: E402

Z_PIXMAP = 2
ALL_PLANES = 0xFFFFFFFFFFFFFFFF


class XWindowAttributes(ctypes.Structure):
    _fields_ = [("x", ctypes.c_int), ("y", ctypes.c_int), ("width", ctypes.c_int), ("height", ctypes.c_int),
                ("border_width", ctypes.c_int), ("depth", ctypes.c_int), ("rest", ctypes.c_char * 256)]


class XImage(ctypes.Structure):
    _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
                ("format", ctypes.c_int), ("data", ctypes.POINTER(ctypes.c_ubyte)), ("byte_order", ctypes.c_int),
                ("bitmap_unit", ctypes.c_int), ("bitmap_bit_order", ctypes.c_int), ("bitmap_pad", ctypes.c_int),
                ("depth", ctypes.c_int), ("bytes_per_line", ctypes.c_int), ("bits_per_pixel", ctypes.c_int),
                ("red_mask", ctypes.c_ulong), ("green_mask", ctypes.c_ulong), ("blue_mask", ctypes.c_ulong)]


def capture(window):
    """Width, height and rows (bytearrays of RGB) of the window's contents."""
    x11 = ctypes.CDLL(ctypes.util.find_library("X11"))
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x11.XGetWindowAttributes.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(XWindowAttributes)]
    x11.XGetImage.restype = ctypes.POINTER(XImage)
    x11.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                              ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
    display = x11.XOpenDisplay(None)
    if not display:
        raise RuntimeError("cannot open the X display")
    attributes = XWindowAttributes()
    if not x11.XGetWindowAttributes(display, window, ctypes.byref(attributes)):
        raise RuntimeError(f"no window {window}")
    width, height = attributes.width, attributes.height
    image = x11.XGetImage(display, window, 0, 0, width, height, ALL_PLANES, Z_PIXMAP)
    if not image or image.contents.bits_per_pixel != 32:
        raise RuntimeError("only 32-bit pixels (a 24-bit X screen) are read")
    im = image.contents
    data = ctypes.string_at(im.data, im.bytes_per_line * height)
    shifts = [(mask & -mask).bit_length() - 1 for mask in (im.red_mask, im.green_mask, im.blue_mask)]
    rows = []
    for y in range(height):
        line = data[y * im.bytes_per_line:y * im.bytes_per_line + 4 * width]
        row = bytearray(3 * width)
        for x in range(width):
            pixel = struct.unpack_from("<I", line, 4 * x)[0]
            row[3 * x:3 * x + 3] = bytes((pixel >> s) & 255 for s in shifts)
        rows.append(row)
    return width, height, rows


def write_rgb_png(name, width, height, rows):
    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))
    raw = b"".join(b"\0" + bytes(row) for row in rows)
    with open(name, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)) +
                chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b""))


def differing_share(rows, ref_rows, width, height):
    differing = 0
    for row, ref in zip(rows, ref_rows):
        for i in range(0, 3 * width, 3):
            if any(abs(row[i + c] - ref[i + c]) > 8 for c in range(3)):
                differing += 1
    return differing / (width * height)


def main():
    window, out = int(sys.argv[1], 0), sys.argv[2]
    width, height, rows = capture(window)
    write_rgb_png(out, width, height, rows)
    if len(sys.argv) < 5:
        return 0
    ref_width, ref_height, ref_rows = read_rgb_png(sys.argv[3])
    if (width, height) != (ref_width, ref_height):
        print(f"sizes differ: the window {width}x{height}, the picture {ref_width}x{ref_height}")
        return 1
    share = differing_share(rows, ref_rows, width, height)
    print(f"{share:.3f} of the window differs from the picture")
    return 0 if share <= float(sys.argv[4]) else 1


if __name__ == "__main__":
    sys.exit(main())
