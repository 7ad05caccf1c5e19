#!/usr/bin/env python3
"""Records the package kind in a built executable by rewriting its bundle-kind marker in place.

Usage: set_bundle_kind.py EXECUTABLE KIND     KIND: deb, rpm, appimage, msi or nsis

The marker is the 24-byte prefix below followed by three capital letters; the executable must
hold exactly one. Nothing is written unless the marker is found once.
"""

import re
import sys

PREFIX = b"CORVANE_BUNDLE_KIND_IS::"
CODES = {"deb": b"DEB", "rpm": b"RPM", "appimage": b"APP", "msi": b"MSI", "nsis": b"NSS"}


def main():
    if len(sys.argv) != 3 or sys.argv[2].lower() not in CODES:
        sys.exit("usage: set_bundle_kind.py EXECUTABLE {%s}" % ",".join(CODES))
    path, code = sys.argv[1], CODES[sys.argv[2].lower()]
    with open(path, "r+b") as f:
        data = f.read()
        found = [m.start() for m in re.finditer(re.escape(PREFIX) + b"[A-Z]{3}", data)]
        if len(found) != 1:
            sys.exit("set_bundle_kind: %s: expected one bundle-kind marker, found %d" %
                     (path, len(found)))
        f.seek(found[0] + len(PREFIX))
        f.write(code)


if __name__ == "__main__":
    main()
