#!/usr/bin/env python3
"""The committed icon files are what the packaging and the window icon need: the .ico holds six
8-bit RGBA PNG images of 32, 16, 24, 48, 64 and 256 pixels in that order, the PNG files have
their sizes, the 32-pixel images are the same picture, and the .icns is well formed. When
ImageMagick is at hand, the build's PNG decoder is checked against it.

Usage: icon_files_test.py ICONS_DIR TOOLS_DIR
"""

import os
import shutil
import struct
import subprocess
import sys


def main():
    icons, tools = sys.argv[1], sys.argv[2]
    sys.path.insert(0, tools)
    import pngio

    failures = []

    def check(cond, what):
        if not cond:
            failures.append(what)

    def read(name):
        with open(os.path.join(icons, name), "rb") as f:
            return f.read()

    def png_header(data):
        width, height, depth, colour = struct.unpack(">IIBB", data[16:26])
        return width, height, depth, colour

    ico = read("icon.ico")
    reserved, kind, count = struct.unpack("<HHH", ico[:6])
    check((reserved, kind, count) == (0, 1, 6), "icon.ico is an icon file with six images")
    images = []
    for i in range(count):
        w, h, colours, _r, planes, bits, size, offset = struct.unpack(
            "<BBBBHHII", ico[6 + 16 * i:6 + 16 * (i + 1)])
        png = ico[offset:offset + size]
        images.append(png)
        check(png.startswith(pngio.SIGNATURE), "ico image %d is a PNG" % i)
        check((colours, planes, bits) == (0, 1, 32), "ico entry %d: 1 plane, 32 bits" % i)
        pw, ph, depth, colour = png_header(png)
        check((w or 256, h or 256) == (pw, ph), "ico entry %d matches its PNG's size" % i)
        check((depth, colour) == (8, 6), "ico image %d is 8-bit RGBA" % i)
    sizes = [png_header(png)[0] for png in images]
    check(sizes == [32, 16, 24, 48, 64, 256], "ico sizes in order, got %s" % sizes)

    for name, size in (("32x32.png", 32), ("128x128.png", 128), ("128x128@2x.png", 256)):
        w, h, depth, colour = png_header(read(name))
        check((w, h, depth, colour) == (size, size, 8, 6), "%s is %dx%d RGBA" % (name, size, size))
    check(pngio.decode(read("32x32.png")) == pngio.decode(images[0]),
          "32x32.png and the ico's first image are the same picture")

    icns = read("icon.icns")
    check(icns[:4] == b"icns" and struct.unpack(">I", icns[4:8])[0] == len(icns),
          "icon.icns has its header and length")
    pos = 8
    while pos < len(icns):
        length = struct.unpack(">I", icns[pos + 4:pos + 8])[0]
        check(icns[pos + 8:pos + 16] == pngio.SIGNATURE, "icns entry %r is a PNG" % icns[pos:pos + 4])
        pos += max(length, 8)
    check(pos == len(icns), "icns entries fill the file exactly")

    convert = shutil.which("convert")
    if convert:
        for i, png in enumerate(images):
            ours = pngio.decode(png)[2]
            theirs = subprocess.run([convert, "png:-", "-depth", "8", "rgba:-"], input=png,
                                    capture_output=True).stdout
            check(ours == theirs, "the PNG decoder agrees with ImageMagick on ico image %d" % i)

    for f in failures:
        print("FAILED:", f)
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
