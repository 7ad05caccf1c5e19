#!/usr/bin/env python3
"""Decodes a PNG image, or the first image of an .ico file, to raw 8-bit RGBA (rows from the top).

Usage: png_to_rgba.py (--png FILE | --ico-first FILE) [--size N] [--opaque] OUTPUT

--size N checks that the image is N x N pixels; --opaque checks that every pixel is opaque.
A failed check, or an image this decoder does not read, is an error and writes nothing.
"""

import argparse
import os
import struct
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import pngio  # noqa: E402


def first_ico_image(data):
    if len(data) < 6:
        raise ValueError("icon file is too short")
    reserved, kind, count = struct.unpack("<HHH", data[:6])
    if reserved != 0 or kind != 1 or count == 0:
        raise ValueError("not an icon file, or it holds no image")
    if len(data) < 6 + 16:
        raise ValueError("icon directory is cut short")
    size, offset = struct.unpack("<II", data[6 + 8:6 + 16])
    if offset + size > len(data):
        raise ValueError("icon image runs past the end of the file")
    return data[offset:offset + size]


def main():
    parser = argparse.ArgumentParser()
    source = parser.add_mutually_exclusive_group(required=True)
    source.add_argument("--png")
    source.add_argument("--ico-first")
    parser.add_argument("--size", type=int)
    parser.add_argument("--opaque", action="store_true")
    parser.add_argument("output")
    args = parser.parse_args()

    path = args.png or args.ico_first
    try:
        with open(path, "rb") as f:
            data = f.read()
        if args.ico_first:
            data = first_ico_image(data)
        width, height, rgba = pngio.decode(data)
        if args.size is not None and (width, height) != (args.size, args.size):
            raise ValueError("image is %dx%d, not %dx%d" % (width, height, args.size, args.size))
        if args.opaque and any(rgba[i] != 255 for i in range(3, len(rgba), 4)):
            raise ValueError("image has pixels that are not opaque")
    except (OSError, ValueError) as e:
        sys.exit("png_to_rgba: %s: %s" % (path, e))
    tmp = args.output + ".tmp"
    with open(tmp, "wb") as f:
        f.write(rgba)
    os.replace(tmp, args.output)


if __name__ == "__main__":
    main()
