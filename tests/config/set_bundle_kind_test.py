#!/usr/bin/env python3
"""set_bundle_kind.py rewrites the marker of a built executable (a copy), and refuses files that
hold no marker or more than one.

Usage: set_bundle_kind_test.py TOOL PROBE   (PROBE prints the kind its own marker records)
"""

import os
import re
import shutil
import subprocess
import sys
import tempfile

PREFIX = b"CORVANE_BUNDLE_KIND_IS::"


def run(*args):
    return subprocess.run(args, capture_output=True, text=True)


def main():
    tool, probe = sys.argv[1], sys.argv[2]
    failures = []

    def check(cond, what):
        if not cond:
            failures.append(what)

    check(run(probe).stdout == "msi\n", "the built probe records msi")
    with tempfile.TemporaryDirectory() as tmp:
        copy = os.path.join(tmp, "probe")
        shutil.copy2(probe, copy)
        size = os.path.getsize(copy)
        for kind in ("deb", "rpm", "appimage", "nsis", "msi"):
            r = run(sys.executable, tool, copy, kind)
            check(r.returncode == 0, "setting %s succeeds: %s" % (kind, r.stderr))
            check(run(copy).stdout == kind + "\n", "the copy then records %s" % kind)
        check(os.path.getsize(copy) == size, "the executable keeps its size")
        check(run(probe).stdout == "msi\n", "the original is untouched")

        # An unknown code in the file reads as no kind, and the tool can still find the marker.
        with open(copy, "r+b") as f:
            data = f.read()
            # The prefix also stands alone among the program's constants (followed by its NUL);
            # the marker is the copy followed by three capitals.
            f.seek(re.search(re.escape(PREFIX) + b"[A-Z]{3}", data).start() + len(PREFIX))
            f.write(b"XYZ")
        check(run(copy).stdout == "none\n", "an unknown code records no kind")
        check(run(sys.executable, tool, copy, "deb").returncode == 0, "an unknown code is rewritten")
        check(run(copy).stdout == "deb\n", "and then reads as deb")

        check(run(sys.executable, tool, copy, "zip").returncode != 0, "an unknown kind is refused")

        plain = os.path.join(tmp, "plain")
        with open(plain, "wb") as f:
            f.write(b"\0" * 64)
        check(run(sys.executable, tool, plain, "deb").returncode != 0, "no marker is refused")
        twice = os.path.join(tmp, "twice")
        with open(twice, "wb") as f:
            f.write(PREFIX + b"MSI" + b"\0" * 8 + PREFIX + b"DEB")
        check(run(sys.executable, tool, twice, "rpm").returncode != 0, "two markers are refused")
        with open(twice, "rb") as f:
            check(f.read().count(b"RPM") == 0, "a refused file is left as it was")

    for f in failures:
        print("FAILED:", f)
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
