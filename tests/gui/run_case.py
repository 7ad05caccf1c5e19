#!/usr/bin/env python3
"""Runs one end-to-end case: the test build of Corvane, on a virtual display of its own, showing a
hosted-application fixture served over HTTPS on 127.0.0.1.

    run_case.py --exe PATH --port N --out DIR CASE

Each case is one function below; it starts the program (once or more), waits for what the fixture
page reports, checks what a user would see, and ends by closing the window. A failing case keeps a
screenshot, the program's standard error and the page's reports in DIR.
"""
import argparse
import fcntl
import json
import os
import pathlib
import shutil
import subprocess
import sys
import tempfile
import time
import traceback

HERE = pathlib.Path(__file__).resolve().parent
sys.path.insert(0, str(HERE))
import tls  # noqa: E402
import xwin  # noqa: E402
from server import FixtureServer  # noqa: E402

IDENTIFIER = "com.halvorwick.corvane"
TITLE = "Corvane"
ACL = "Command {} not allowed by ACL"
PAGE_WAIT = 45  # seconds: a cold engine start on a busy 2-core machine takes a while


class CaseFailed(AssertionError):
    pass


def check(condition: bool, message: str) -> None:
    if not condition:
        raise CaseFailed(message)


def equal(actual, expected, what: str) -> None:
    check(actual == expected, f"{what}: expected {expected!r}, got {actual!r}")


class Run:
    """One process of the program."""

    def __init__(self, harness: "Harness", env: dict, tag: str):
        self.harness = harness
        self.stderr_path = harness.out / f"{tag}.stderr"
        self.stderr_file = open(self.stderr_path, "wb")
        self.process = subprocess.Popen([str(harness.exe)], env=env, stdout=subprocess.DEVNULL,
                                        stderr=self.stderr_file)
        self.window: int | None = None

    def stderr(self) -> str:
        self.stderr_file.flush()
        return self.stderr_path.read_text(errors="replace")

    def wait_window(self, timeout: float = PAGE_WAIT) -> int:
        self.window = self.harness.display.wait_window(TITLE, timeout)
        check(self.window is not None, f"no visible window named {TITLE!r} within {timeout} s")
        return self.window

    def close(self, timeout: float = 20) -> int:
        """Closes the window as a user would and returns the exit status."""
        window = self.window or self.wait_window()
        self.harness.display.request_close(window)
        return self.wait_exit(timeout)

    def wait_exit(self, timeout: float) -> int:
        try:
            return self.process.wait(timeout)
        except subprocess.TimeoutExpired:
            raise CaseFailed(f"the program did not end within {timeout} s") from None

    def kill(self) -> None:
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()
        self.stderr_file.close()


class Harness:
    def __init__(self, exe: pathlib.Path, port: int, out: pathlib.Path):
        self.exe = exe
        self.port = port
        self.out = out
        self.display: xwin.Display | None = None
        self.server: FixtureServer | None = None
        self.runs: list[Run] = []
        self.scratch = pathlib.Path(tempfile.mkdtemp(prefix="corvane-gui-"))
        self.data_home = self.scratch / "data"
        self.data_home.mkdir()

    def serve(self, index: str, root: pathlib.Path = HERE / "pages") -> FixtureServer:
        if self.server:
            self.server.stop()
        self.server = FixtureServer(root, self.port, index).start()
        return self.server

    def screen(self, width: int = 1920, height: int = 1080) -> xwin.Display:
        self.display = xwin.Display(width, height)
        return self.display

    def start(self, **extra_env: str) -> Run:
        if not self.display:
            self.screen()
        env = dict(self.display.env, NO_AT_BRIDGE="1", XDG_DATA_HOME=str(self.data_home),
                   WEBKIT_DISABLE_COMPOSITING_MODE="1")
        env.pop("CORVANE_AUTOMATION", None)
        env.update(extra_env)
        run = Run(self, env, f"run{len(self.runs) + 1}")
        self.runs.append(run)
        return run

    def report(self, kind: str, timeout: float = PAGE_WAIT, after: int = 0) -> dict:
        found = self.server.wait_report(kind, timeout, after)
        if found is None:
            errors = [r.get("message") for r in self.server.reports_of("page-error")]
            raise CaseFailed(f"the page sent no {kind!r} report within {timeout} s"
                             + (f"; page errors: {errors}" if errors else ""))
        return found

    def keep_evidence(self) -> None:
        if self.display:
            try:
                self.display.screenshot(str(self.out / "failure.png"))
            except Exception as e:  # evidence is best effort; the failure itself is reported
                print(f"(no screenshot: {e})")
        for run in self.runs:
            text = run.stderr()
            if text.strip():
                print(f"--- {run.stderr_path.name}\n{text[-3000:]}")

    def finish(self) -> None:
        for run in self.runs:
            run.kill()
        if self.server:
            (self.out / "reports.json").write_text(json.dumps(self.server.reports, indent=1))
            self.server.stop()
        if self.display:
            self.display.close()
        shutil.rmtree(self.scratch, ignore_errors=True)


# --- cases -------------------------------------------------------------------------------------

def open_page(h: Harness, index: str, **env: str) -> Run:
    h.serve(index)
    run = h.start(**env)
    run.wait_window()
    return run


def close_ok(run: Run) -> None:
    equal(run.close(), 0, "exit status after the window was closed")


def case_bridge_scheme(h: Harness) -> None:
    """The hosted application's requests over the bridge scheme: refused, with the exact texts."""
    run = open_page(h, "refusals.html")
    done = h.report("results")
    equal(done["shell"], True, "shell flag in the page")
    for result in done["results"]:
        expected = result["expect"]
        equal((result["ok"], result["value"]), (False, expected), f"answer to {result['cmd']!r}")
    wire = done["wire"]
    equal(wire["status"], 200, "status of the refused request")
    equal(wire["contentType"], "application/json", "content type of a refusal")
    equal(wire["answerKind"], "error", "answer kind of a refusal")
    equal(json.loads(wire["body"]), ACL.format("plugin:app|version"), "body of a refusal")
    equal(wire["method"], "POST", "method the page uses")
    equal(done["messagesPosted"], 0, "requests sent over the message channel")
    close_ok(run)


def case_bridge_message(h: Harness) -> None:
    """A page whose policy blocks the bridge scheme: the page switches to the message channel for
    good and gets the same refusal texts."""
    run = open_page(h, "message_transport.html")
    done = h.report("results")
    for result in done["results"]:
        equal((result["ok"], result["value"]), (False, result["expect"]),
              f"answer to {result['cmd']!r}")
    equal(done["schemeAttempts"], 1, "bridge scheme requests tried (only the first)")
    posted = done["posted"]
    equal([m["cmd"] for m in posted], [r["cmd"] for r in done["results"]],
          "commands sent over the message channel")
    check(all(m["options"]["customProtocolIpcBlocked"] is True for m in posted),
          "every message says the scheme is blocked")
    check(all(isinstance(m.get("__invokeKey"), str) and len(m["__invokeKey"]) == 20
              for m in posted), "every message carries the 20-character invoke key")
    equal(done["garbageAnswered"], False, "a malformed message got an answer")
    close_ok(run)


def case_scheme_errors(h: Harness) -> None:
    """What a page can send to the bridge scheme by hand, and the answers it gets."""
    run = open_page(h, "scheme_errors.html")
    done = h.report("results", timeout=PAGE_WAIT + 10)
    for result in done["results"]:
        what = result["name"]
        check(result.get("settled", True), f"{what}: no answer")
        equal(result["status"], result["expect"]["status"], f"{what}: status")
        for key in ("contentType", "answerKind", "body"):
            if key in result["expect"]:
                equal(result[key], result["expect"][key], f"{what}: {key}")
        if "bodyStartsWith" in result["expect"]:
            check(result["body"].startswith(result["expect"]["bodyStartsWith"]),
                  f"{what}: body {result['body']!r} should start with "
                  f"{result['expect']['bodyStartsWith']!r}")
        if result["expect"].get("nonEmptyBody"):
            check(result["body"] != "", f"{what}: empty body")
    equal(done["wrongKeySettled"], False, "a request with a wrong invoke key was answered")
    key = done["invokeKey"]
    check(len(key) == 20, f"invoke key seen in the page should have 20 characters: {key!r}")
    code = run.close()
    errors = run.stderr()
    check(key not in errors, "standard error shows the invoke key")
    check("invoke key" in errors, "no diagnostic line for the wrong invoke key")
    equal(code, 0, "exit status after the window was closed")


def case_title(h: Harness) -> None:
    run = open_page(h, "title.html")
    h.report("retitled")
    equal(h.display.window_name(run.window), TITLE, "window title after the page's title changed")
    equal(h.display.find_windows("A page title that is not the product name"), [],
          "windows named after the page")
    close_ok(run)


def case_new_window(h: Harness) -> None:
    """window.open and a target=_blank link, both from real clicks, open nothing."""
    run = open_page(h, "new_window.html")
    layout = h.report("ready")
    geometry = h.display.geometry(run.window)
    for button in ("open", "link"):
        box = layout[button]
        h.display.click(geometry["x"] + box["x"], geometry["y"] + box["y"])
        h.report(f"clicked-{button}")
    alive = h.report("still-here", timeout=10)
    equal(alive["href"], f"https://localhost:{h.port}/", "page address after the clicks")
    equal(alive["openResult"], None, "what window.open returned")
    popups = [path for method, path, _ in h.server.requests if "popup" in path]
    equal(popups, [], "requests for the pages the clicks named")
    equal(len(h.display.find_windows(TITLE)), 1, "visible windows of the program")
    close_ok(run)


def case_window_close(h: Harness) -> None:
    """window.close() empties the window; the window stays until the user closes it."""
    run = open_page(h, "close.html")
    h.report("painted")
    geometry = h.display.geometry(run.window)
    centre = (geometry["x"] + geometry["width"] // 2, geometry["y"] + geometry["height"] // 2)
    shot = str(h.out / "before-close.png")
    h.display.screenshot(shot)
    equal(h.display.pixel(shot, *centre), (255, 0, 170), "page colour before window.close()")
    h.report("closing")
    time.sleep(1.5)
    beats = len(h.server.reports_of("beat"))
    time.sleep(1.0)
    equal(len(h.server.reports_of("beat")) - beats, 0, "heartbeats from the page after close")
    shot = str(h.out / "after-close.png")
    h.display.screenshot(shot)
    check(h.display.pixel(shot, *centre) != (255, 0, 170), "the page is still shown")
    equal(h.display.find_windows(TITLE), [run.window], "the window after window.close()")
    check(run.process.poll() is None, "the program ended when the page closed itself")
    close_ok(run)


def case_profile(h: Harness) -> None:
    """Local storage and a cookie set in one run are there in the next."""
    first = open_page(h, "profile.html")
    report = h.report("stored")
    equal(report["before"], {"storage": None, "cookie": None}, "state of a fresh profile")
    close_ok(first)
    check((h.data_home / IDENTIFIER).is_dir(), f"no data folder {IDENTIFIER} in XDG_DATA_HOME")
    count = len(h.server.reports)
    second = h.start()
    second.wait_window()
    report = h.report("stored", after=count)
    equal(report["before"], {"storage": "kept", "cookie": "kept"}, "state after a restart")
    close_ok(second)


def case_automation(h: Harness) -> None:
    """With the web-automation variable at "true", the identifier's data folder holds no profile
    (it may still be created, before the variable is read), and nothing persists between runs."""
    h.serve("profile.html")
    for number in (1, 2):
        count = len(h.server.reports)
        run = h.start(CORVANE_AUTOMATION="true")
        run.wait_window()
        report = h.report("stored", after=count)
        equal(report["before"], {"storage": None, "cookie": None}, f"profile seen by run {number}")
        close_ok(run)
        folder = h.data_home / IDENTIFIER
        kept = [str(p.relative_to(folder)) for p in folder.rglob("*")] if folder.exists() else []
        equal(kept, [], f"what run {number} left in the identifier's data folder")


def case_blocked_data_folder(h: Harness) -> None:
    (h.data_home / IDENTIFIER).write_text("a file where the data folder should be")
    h.serve("refusals.html")
    run = h.start()
    equal(run.wait_exit(PAGE_WAIT), 101, "exit status")
    lines = [line for line in run.stderr().splitlines() if line.startswith("Failed to setup app: ")]
    equal(len(lines), 1, "lines starting 'Failed to setup app: ' on standard error")
    check(len(lines[0]) > len("Failed to setup app: "), "the I/O error text is missing")
    equal(h.display.find_windows(TITLE), [], "windows left behind")
    equal([r for m, r, _ in h.server.requests if m == "GET"], [], "pages loaded")


def geometry_case(h: Harness, screen: tuple[int, int], scale: int) -> None:
    h.screen(*screen)
    h.serve("refusals.html")
    run = h.start(GDK_SCALE=str(scale))
    window = run.wait_window()
    width, height = 1200 * scale, 820 * scale
    # Bare Xvfb: no window manager, so no frame and the work area is the whole screen.
    expected = {"x": (screen[0] - width) // 2, "y": (screen[1] - height) // 2, "width": width,
                "height": height}
    equal(h.display.geometry(window), expected, "window geometry in device pixels")
    equal(h.display.min_size_hint(window), (380 * scale, 600 * scale), "minimum size hint")
    h.report("results")
    close_ok(run)


def case_geometry(h: Harness) -> None:
    geometry_case(h, (1920, 1080), 1)


def case_geometry_scale2(h: Harness) -> None:
    geometry_case(h, (3840, 2160), 2)


def case_demo(h: Harness) -> None:
    """The run command's demo page shows the bridge's refusal."""
    h.serve("index.html", root=HERE / "demo")
    run = h.start()
    run.wait_window()
    shown = h.report("shown")
    equal((shown["refused"], shown["text"]), (True, ACL.format("plugin:app|version")),
          "what the demo page shows")
    close_ok(run)


def case_local_page(h: Harness) -> None:
    """The program's own local content may use the default commands; large raw answers on the
    message channel are queued and fetched once."""
    run = open_page(h, "to_local.html")
    done = h.report("results")
    check(done["location"].startswith("corvane://localhost/"), f"local page at {done['location']}")
    answers = {cmd: (done[cmd]["ok"], done[cmd]["value"]) for cmd in
               ("plugin:app|version", "plugin:app|name", "plugin:tray|new", "plugin:log|log",
                "no_such_command")}
    equal(answers, {
        "plugin:app|version": (True, "1.0.0"),
        "plugin:app|name": (True, "Corvane"),
        "plugin:tray|new": (False, "plugin tray not found"),
        "plugin:log|log": (False, ACL.format("plugin:log|log")),
        "no_such_command": (False, "Command no_such_command not found"),
    }, "answers to the local page")
    for name, length, fetches in (("small", 1020, 0), ("large", 1024, 1)):
        result = done[name]
        check(result["made"]["ok"], f"{name}: image not made: {result['made']}")
        equal((result["ok"], result["length"], result["sameBytes"]), (True, length, True),
              f"{name}: raw answer over the message channel")
        equal(result["fetches"], fetches, f"{name}: channel-data fetches")
        equal(result["overScheme"], length, f"{name}: raw answer over the bridge scheme")
    check(done["channelId"] is not None, "no channel id seen")
    equal((done["fetchAgain"]["ok"], done["fetchAgain"]["value"]), (False, "data not found"),
          "a second fetch of the same queued entry")
    close_ok(run)


CASES = {name[len("case_"):]: fn for name, fn in globals().items() if name.startswith("case_")}


def main() -> int:
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--exe", required=True, type=pathlib.Path)
    parser.add_argument("--port", required=True, type=int)
    parser.add_argument("--out", required=True, type=pathlib.Path)
    parser.add_argument("case", choices=sorted(CASES))
    args = parser.parse_args()

    ok, why = tls.trusted()
    if not ok:
        print(f"the local test CA is not trusted ({why}): run tests/gui/setup-ca.sh as root")
        return 1
    if not args.exe.is_file():
        print(f"no test build of the program at {args.exe}")
        return 1
    # Test builds in other folders use the same fixture port: cases of every run on this machine
    # take turns.
    lock = open(pathlib.Path(tempfile.gettempdir()) / f"corvane-gui-port-{args.port}.lock", "w")
    fcntl.flock(lock, fcntl.LOCK_EX)
    out = args.out / args.case
    shutil.rmtree(out, ignore_errors=True)
    out.mkdir(parents=True)
    harness = Harness(args.exe, args.port, out)
    started = time.monotonic()
    try:
        CASES[args.case](harness)
    except Exception as e:
        harness.keep_evidence()
        if isinstance(e, CaseFailed):
            print(f"FAILED {args.case}: {e}")
        else:
            traceback.print_exc()
        print(f"evidence kept in {out}")
        return 1
    finally:
        harness.finish()
    print(f"passed {args.case} in {time.monotonic() - started:.1f} s")
    return 0


if __name__ == "__main__":
    sys.exit(main())
