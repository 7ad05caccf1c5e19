"""X11 helpers for the end-to-end tests: a private virtual display, finding the program's window,
its geometry and size hints, screenshots, and closing it the way a window manager's close button
does (a WM_DELETE_WINDOW message), so the program takes its ordinary close path.
"""
import ctypes
import os
import re
import subprocess
import time


class Display:
    """An Xvfb server of its own, on a free display number, for one test case."""

    def __init__(self, width: int = 1920, height: int = 1080):
        read_end, write_end = os.pipe()
        self.process = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", f"{width}x{height}x24",
             "-nolisten", "tcp", "-noreset"],
            pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_end)
        number = b""
        with os.fdopen(read_end, "rb") as pipe:
            while not number.endswith(b"\n"):
                chunk = pipe.read(1)
                if not chunk:
                    raise RuntimeError("Xvfb ended before it named its display")
                number += chunk
        self.name = f":{number.decode().strip()}"
        self.env = dict(os.environ, DISPLAY=self.name)
        self.env.pop("WAYLAND_DISPLAY", None)

    def run(self, *args: str, check: bool = True) -> str:
        done = subprocess.run(args, env=self.env, capture_output=True, text=True, timeout=20)
        if check and done.returncode != 0:
            raise RuntimeError(f"{' '.join(args)} failed: {done.stderr.strip()}")
        return done.stdout

    def close(self) -> None:
        self.process.terminate()
        try:
            self.process.wait(5)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()

    def find_windows(self, name: str) -> list[int]:
        out = self.run("xdotool", "search", "--onlyvisible", "--name", f"^{re.escape(name)}$",
                       check=False)
        return [int(line) for line in out.split()]

    def wait_window(self, name: str, timeout: float) -> int | None:
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            found = self.find_windows(name)
            if found:
                return found[0]
            time.sleep(0.1)
        return None

    def window_name(self, window: int) -> str:
        return self.run("xdotool", "getwindowname", str(window)).rstrip("\n")

    def geometry(self, window: int) -> dict[str, int]:
        """Position on the root window and size, in device pixels."""
        out = self.run("xwininfo", "-id", str(window))
        fields = {"Absolute upper-left X": "x", "Absolute upper-left Y": "y", "Width": "width",
                  "Height": "height"}
        geometry = {}
        for line in out.splitlines():
            key, _, value = line.strip().partition(":")
            if key in fields:
                geometry[fields[key]] = int(value)
        return geometry

    def min_size_hint(self, window: int) -> tuple[int, int] | None:
        out = self.run("xprop", "-id", str(window), "WM_NORMAL_HINTS")
        found = re.search(r"minimum size: (\d+) by (\d+)", out)
        return (int(found[1]), int(found[2])) if found else None

    def screenshot(self, path: str) -> None:
        self.run("import", "-window", "root", path)

    def pixel(self, path: str, x: int, y: int) -> tuple[int, int, int]:
        out = self.run("convert", path, "-format", f"%[fx:int(255*p{{{x},{y}}}.r)],"
                       f"%[fx:int(255*p{{{x},{y}}}.g)],%[fx:int(255*p{{{x},{y}}}.b)]", "info:")
        r, g, b = (int(v) for v in out.split(","))
        return r, g, b

    def click(self, x: int, y: int) -> None:
        self.run("xdotool", "mousemove", "--sync", str(x), str(y), "click", "1")

    def request_close(self, window: int) -> None:
        request_close(self.name, window)


def request_close(display_name: str, window: int) -> None:
    """Sends WM_DELETE_WINDOW, as a window manager does when the user closes a window."""
    x11 = ctypes.CDLL("libX11.so.6")
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x11.XInternAtom.restype = ctypes.c_ulong
    x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    x11.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long,
                               ctypes.c_void_p]
    x11.XFlush.argtypes = [ctypes.c_void_p]
    x11.XCloseDisplay.argtypes = [ctypes.c_void_p]

    class ClientMessage(ctypes.Structure):
        _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong),
                    ("send_event", ctypes.c_int), ("display", ctypes.c_void_p),
                    ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                    ("format", ctypes.c_int), ("data", ctypes.c_long * 5),
                    ("pad", ctypes.c_long * 12)]  # XEvent is 24 longs

    display = x11.XOpenDisplay(display_name.encode())
    if not display:
        raise RuntimeError(f"cannot open display {display_name}")
    try:
        event = ClientMessage()
        event.type = 33  # ClientMessage
        event.window = window
        event.message_type = x11.XInternAtom(display, b"WM_PROTOCOLS", 0)
        event.format = 32
        event.data[0] = x11.XInternAtom(display, b"WM_DELETE_WINDOW", 0)
        event.data[1] = 0  # CurrentTime
        if not x11.XSendEvent(display, window, 0, 0, ctypes.byref(event)):
            raise RuntimeError("XSendEvent refused the close message")
        x11.XFlush(display)
    finally:
        x11.XCloseDisplay(display)


if __name__ == "__main__":
    # xwin.py close <display> <window name>: closes the first visible window of that name.
    import sys
    if len(sys.argv) != 4 or sys.argv[1] != "close":
        sys.exit("usage: xwin.py close <display> <window name>")
    found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name",
                            f"^{re.escape(sys.argv[3])}$"], capture_output=True, text=True,
                           env=dict(os.environ, DISPLAY=sys.argv[2])).stdout.split()
    if not found:
        sys.exit(f"no visible window named {sys.argv[3]!r}")
    request_close(sys.argv[2], int(found[0]))
