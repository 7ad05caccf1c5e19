#!/usr/bin/env python3
"""Draws Corvane's icon and writes the icon files of icons/.

The mark is a crow curled into a "C": a thick open ring whose upper end is the head, with an
amber beak pointing right and a dark eye, on a blue square. Shapes are signed distance fields,
anti-aliased by their distance to the pixel centre, so every size is drawn directly rather than
scaled from a larger one. Every pixel is opaque.

Usage: make_icons.py [output folder]   (default: the repository's icons/)
"""

import math
import os
import struct
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import pngio  # noqa: E402

TOP = (0x3D, 0x63, 0xDD)      # background, upper left
BOTTOM = (0x1A, 0x2A, 0x6C)   # background, lower right
MARK = (0xF8, 0xF4, 0xEA)     # the bird
BEAK = (0xF5, 0xA5, 0x24)
EYE = (0x1A, 0x2A, 0x6C)

CENTRE = (0.44, 0.53)         # of the ring, in units of the icon's side
RADIUS = 0.27                 # to the middle of the ring's stroke
STROKE = 0.14
ARC_FROM = math.radians(40)   # lower end (angles grow clockwise, y pointing down)
ARC_TO = math.radians(330)    # upper end: the head
EYE_ANGLE = math.radians(300)
EYE_RADIUS = 0.026


def arc_distance(x, y):
    """Distance to the ring's stroke with round ends (negative inside)."""
    dx, dy = x - CENTRE[0], y - CENTRE[1]
    angle = math.atan2(dy, dx) % (2 * math.pi)
    if ARC_FROM <= angle <= ARC_TO:
        d = abs(math.hypot(dx, dy) - RADIUS)
    else:
        d = min(math.hypot(x - ex, y - ey) for ex, ey in ARC_ENDS)
    return d - STROKE / 2


def point_on_ring(angle, radius=RADIUS):
    return (CENTRE[0] + radius * math.cos(angle), CENTRE[1] + radius * math.sin(angle))


ARC_ENDS = (point_on_ring(ARC_FROM), point_on_ring(ARC_TO))


def beak_triangle():
    # The base stands just inside the head's round end, so the whole beak shows; its tip points
    # right and a touch down.
    hx, hy = ARC_ENDS[1]
    base_x = hx + STROKE * 0.22
    return ((base_x, hy - 0.050), (base_x, hy + 0.040), (hx + 0.215, hy + 0.012))


BEAK_TRIANGLE = beak_triangle()
EYE_CENTRE = point_on_ring(EYE_ANGLE, RADIUS + 0.005)


def triangle_distance(x, y, tri):
    """Signed distance to a triangle (negative inside)."""
    best = float("inf")
    sign_checks = []
    for i in range(3):
        (ax, ay), (bx, by) = tri[i], tri[(i + 1) % 3]
        ex, ey = bx - ax, by - ay
        wx, wy = x - ax, y - ay
        t = max(0.0, min(1.0, (wx * ex + wy * ey) / (ex * ex + ey * ey)))
        px, py = wx - ex * t, wy - ey * t
        best = min(best, math.hypot(px, py))
        sign_checks.append(ex * wy - ey * wx)
    inside = all(s >= 0 for s in sign_checks) or all(s <= 0 for s in sign_checks)
    return -best if inside else best


def coverage(distance, pixel):
    """Fraction of a pixel covered by a shape whose edge is `distance` (icon units) away."""
    return max(0.0, min(1.0, 0.5 - distance / pixel))


def mix(under, over, alpha):
    return tuple(u + (o - u) * alpha for u, o in zip(under, over))


def render(size):
    pixel = 1.0 / size
    # Small icons get a slightly bolder outline so the mark survives at 16 pixels.
    grow = 0.35 * pixel if size <= 24 else 0.0
    out = bytearray()
    for j in range(size):
        y = (j + 0.5) * pixel
        for i in range(size):
            x = (i + 0.5) * pixel
            t = (x + y) / 2
            colour = mix(TOP, BOTTOM, t)
            colour = mix(colour, BEAK,
                         coverage(triangle_distance(x, y, BEAK_TRIANGLE) - grow, pixel))
            colour = mix(colour, MARK, coverage(arc_distance(x, y) - grow, pixel))
            if size > 24:  # below that the eye is a smudge
                eye = math.hypot(x - EYE_CENTRE[0], y - EYE_CENTRE[1]) - EYE_RADIUS
                colour = mix(colour, EYE, coverage(eye, pixel))
            out += bytes(int(round(c)) for c in colour) + b"\xff"
    return bytes(out)


def ico(images):
    """An .ico holding PNG images, in the given order."""
    header = struct.pack("<HHH", 0, 1, len(images))
    offset = len(header) + 16 * len(images)
    entries = b""
    data = b""
    for size, png in images:
        dim = 0 if size >= 256 else size
        entries += struct.pack("<BBBBHHII", dim, dim, 0, 0, 1, 32, len(png), offset + len(data))
        data += png
    return header + entries + data


def icns(entries):
    body = b"".join(kind + struct.pack(">I", len(png) + 8) + png for kind, png in entries)
    return b"icns" + struct.pack(">I", len(body) + 8) + body


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out_dir = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, os.pardir, "icons")
    os.makedirs(out_dir, exist_ok=True)

    png = {}
    for size in (16, 24, 32, 48, 64, 128, 256, 512):
        png[size] = pngio.encode_rgba(size, size, render(size))

    files = {
        "32x32.png": png[32],
        "128x128.png": png[128],
        "128x128@2x.png": png[256],
        "icon.ico": ico([(s, png[s]) for s in (32, 16, 24, 48, 64, 256)]),
        "icon.icns": icns([(b"ic11", png[32]), (b"ic12", png[64]), (b"ic07", png[128]),
                           (b"ic13", png[256]), (b"ic08", png[256]), (b"ic14", png[512]),
                           (b"ic09", png[512])]),
    }
    for name, data in files.items():
        with open(os.path.join(out_dir, name), "wb") as f:
            f.write(data)
        print("%-16s %7d bytes" % (name, len(data)))


if __name__ == "__main__":
    main()
