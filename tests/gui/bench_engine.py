#!/usr/bin/env python3
"""Measures Corvane beside the engine's floor (bench/minimal_webkit.c) and, when given, Debian's
chromium in --app mode, all in one run on one virtual display, and prints ratios. Driven by
scripts/bench-engine.sh, which builds the programs first.

- start-up: from process start to the page's load event reaching the server (the same page for
  every program), and the process tree's memory once loaded (RSS and PSS, by process role);
- round trips from the page: Corvane's refused invoke over each transport beside the bare channel
  of the same engine (custom-scheme fetch echo; script message answered by an evaluated script);
- the size of the stripped executable.
"""
import argparse
import os
import pathlib
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time

HERE = pathlib.Path(__file__).resolve().parent
sys.path.insert(0, str(HERE))
import xwin  # noqa: E402
from server import FixtureServer  # noqa: E402

PAGES = HERE / "bench"


def tree(root: int) -> list[int]:
    children: dict[int, list[int]] = {}
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            stat = pathlib.Path(f"/proc/{entry}/stat").read_text()
        except OSError:
            continue
        parent = int(stat.rsplit(")", 1)[1].split()[1])
        children.setdefault(parent, []).append(int(entry))
    found, todo = [], [root]
    while todo:
        pid = todo.pop()
        found.append(pid)
        todo.extend(children.get(pid, []))
    return found


def role(pid: int, root: int) -> str:
    if pid == root:
        return "ui"
    try:
        comm = pathlib.Path(f"/proc/{pid}/comm").read_text().strip()
        cmdline = pathlib.Path(f"/proc/{pid}/cmdline").read_bytes().split(b"\0")
    except OSError:
        return "gone"
    if comm.startswith("WebKitWebProces"):
        return "web"
    if comm.startswith("WebKitNetworkPr"):
        return "network"
    # A zygote's children rewrite their command line into one string, so look for words.
    words = b" ".join(cmdline).split()
    for arg in words:
        if arg.startswith(b"--type="):
            kind = arg[len(b"--type="):].decode()
            if kind == "renderer":
                return "web"
            if kind == "utility" and any(b"network" in w.lower() for w in words):
                return "network"
            return kind
    return "other"


def memory(root: int) -> dict[str, dict[str, int]]:
    """kB of RSS and PSS per role, and in total."""
    roles: dict[str, dict[str, int]] = {}
    for pid in tree(root):
        try:
            rollup = pathlib.Path(f"/proc/{pid}/smaps_rollup").read_text()
        except OSError:
            continue
        values = {}
        for line in rollup.splitlines():
            name, _, rest = line.partition(":")
            if name in ("Rss", "Pss"):
                values[name.lower()] = int(rest.split()[0])
        slot = roles.setdefault(role(pid, root), {"rss": 0, "pss": 0})
        for key in ("rss", "pss"):
            slot[key] += values.get(key, 0)
    roles["total"] = {k: sum(r[k] for name, r in roles.items() if name != "total")
                      for k in ("rss", "pss")}
    return roles


class Program:
    def __init__(self, name: str, window: str | None):
        self.name = name
        self.window = window  # window name to close it by, or None: end it with SIGTERM

    def command(self, url: str, profile: pathlib.Path) -> tuple[list[str], dict]:
        raise NotImplementedError


class Corvane(Program):
    def __init__(self, exe: str):
        super().__init__("corvane", "Corvane")
        self.exe = exe

    def command(self, url, profile):
        # The address is built in; the server's index decides what "/" shows.
        return [self.exe], {"XDG_DATA_HOME": str(profile)}


class Minimal(Program):
    def __init__(self, exe: str):
        super().__init__("minimal", "minimal")
        self.exe = exe

    def command(self, url, profile):
        return [self.exe, url, str(profile / "minimal")], {}


class Chromium(Program):
    def __init__(self, exe: str):
        super().__init__("chromium", None)
        self.exe = exe

    def command(self, url, profile):
        # The comparison program alone skips certificate checks: it keeps its trust in its own
        # store, not the system's.
        return [self.exe, f"--app={url}", f"--user-data-dir={profile / 'chromium'}",
                "--no-first-run", "--no-default-browser-check", "--no-sandbox",
                "--ignore-certificate-errors", "--window-size=1200,820", "--disable-gpu"], {}


class Bench:
    def __init__(self, port: int):
        self.port = port
        self.display = xwin.Display(1920, 1080)
        self.server: FixtureServer | None = None
        self.index = None

    def serve(self, index: str) -> FixtureServer:
        if self.index != index:
            if self.server:
                self.server.stop()
            self.server = FixtureServer(PAGES, self.port, index).start()
            self.index = index
        return self.server

    def launch(self, program: Program, index: str, query: str = ""):
        server = self.serve(index)
        url = f"https://localhost:{self.port}/{index if query else ''}{query}"
        profile = pathlib.Path(tempfile.mkdtemp(prefix="corvane-bench-"))
        argv, extra = program.command(url, profile)
        env = dict(self.display.env, NO_AT_BRIDGE="1", **extra)
        seen = len(server.reports)
        started = time.monotonic()
        process = subprocess.Popen(argv, env=env, stdout=subprocess.DEVNULL,
                                   stderr=subprocess.DEVNULL, start_new_session=True)
        return process, started, seen, profile

    def end(self, program: Program, process: subprocess.Popen, profile: pathlib.Path) -> None:
        if program.window:
            window = self.display.wait_window(program.window, 5)
            if window:
                self.display.request_close(window)
        try:
            process.wait(15)
        except subprocess.TimeoutExpired:
            pass
        try:  # whatever of the tree is left
            os.killpg(process.pid, signal.SIGKILL)
        except ProcessLookupError:
            pass
        process.wait()
        time.sleep(0.5)
        shutil.rmtree(profile, ignore_errors=True)

    def start_up(self, program: Program) -> tuple[float, dict]:
        process, started, seen, profile = self.launch(program, "startup.html")
        try:
            report = self.server.wait_report("loaded", 90, seen)
            if report is None:
                raise RuntimeError(f"{program.name}: the page did not load within 90 s")
            elapsed = report["received"] - started
            time.sleep(3)  # let the processes settle before their memory is read
            return elapsed, memory(process.pid)
        finally:
            self.end(program, process, profile)

    def round_trip(self, program: Program, index: str, query: str = "") -> float:
        process, _, seen, profile = self.launch(program, index, query)
        try:
            report = self.server.wait_report("roundtrip", 180, seen)
            if report is None or "error" in report:
                raise RuntimeError(f"{program.name} {index}{query}: "
                                   f"{report and report.get('error') or 'no result within 180 s'}")
            return report["ms"]
        finally:
            self.end(program, process, profile)

    def close(self) -> None:
        if self.server:
            self.server.stop()
        self.display.close()


def stripped_size(exe: str) -> int:
    with tempfile.TemporaryDirectory() as scratch:
        out = pathlib.Path(scratch) / "stripped"
        subprocess.run(["strip", "-o", str(out), exe], check=True)
        return out.stat().st_size


def main() -> int:
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--corvane", required=True)
    parser.add_argument("--minimal", required=True)
    parser.add_argument("--chromium")
    parser.add_argument("--port", type=int, default=18543)
    parser.add_argument("--runs", type=int, default=5)
    args = parser.parse_args()

    corvane, minimal = Corvane(args.corvane), Minimal(args.minimal)
    programs = [corvane, minimal] + ([Chromium(args.chromium)] if args.chromium else [])
    bench = Bench(args.port)
    try:
        times = {p.name: [] for p in programs}
        mems = {p.name: [] for p in programs}
        for run in range(args.runs):
            for program in programs:  # side by side: one of each per round
                elapsed, mem = bench.start_up(program)
                times[program.name].append(elapsed)
                mems[program.name].append(mem)
                print(f"  start-up round {run + 1} {program.name}: {elapsed * 1000:.0f} ms, "
                      f"RSS {mem['total']['rss'] / 1024:.0f} MB, PSS {mem['total']['pss'] / 1024:.0f} MB",
                      flush=True)

        trips = {"scheme": [], "echo-scheme": [], "message": [], "echo-message": []}
        for run in range(max(3, args.runs // 2)):
            trips["scheme"].append(bench.round_trip(corvane, "roundtrip.html"))
            trips["echo-scheme"].append(bench.round_trip(minimal, "roundtrip.html", "?mode=echo-scheme"))
            trips["message"].append(bench.round_trip(corvane, "roundtrip_blocked.html"))
            trips["echo-message"].append(bench.round_trip(minimal, "roundtrip.html", "?mode=echo-message"))
            print(f"  round trips round {run + 1}: " +
                  ", ".join(f"{k} {v[-1]:.3f} ms" for k, v in trips.items()), flush=True)
    finally:
        bench.close()

    med = statistics.median
    print("\nStart-up to the first page load (median of %d runs)" % args.runs)
    base_time = med(times["minimal"])
    for name in times:
        t = med(times[name])
        print(f"  {name:9s} {t * 1000:7.0f} ms   ratio to minimal {t / base_time:5.3f}")

    print("\nMemory of the process tree once loaded (median, MB)")
    roles = ["ui", "web", "network"]
    base_pss = med(m["total"]["pss"] for m in mems["minimal"]) / 1024
    for name, samples in mems.items():
        rss = med(m["total"]["rss"] for m in samples) / 1024
        pss = med(m["total"]["pss"] for m in samples) / 1024
        parts = ", ".join(f"{r} {med(m.get(r, {'rss': 0})['rss'] for m in samples) / 1024:.0f}"
                          for r in roles)
        print(f"  {name:9s} RSS {rss:6.0f}  PSS {pss:6.0f}  (RSS by role: {parts})"
              f"   PSS minus minimal {pss - base_pss:+.1f} MB")

    print("\nRound trip from the page (median of batch medians, ms per call)")
    for ours, bare in (("scheme", "echo-scheme"), ("message", "echo-message")):
        a, b = med(trips[ours]), med(trips[bare])
        print(f"  refused invoke over the {ours:7s} transport {a:7.3f}   bare channel {b:7.3f}"
              f"   ratio {a / b:5.3f}")

    size = stripped_size(args.corvane)
    floor = stripped_size(args.minimal)
    print(f"\nStripped executable: corvane {size / 1024:.0f} KiB ({size} bytes); "
          f"minimal program {floor / 1024:.0f} KiB")
    return 0


if __name__ == "__main__":
    sys.exit(main())
