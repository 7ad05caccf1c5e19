#!/usr/bin/env python3
"""The HTTPS server for hosted-application fixtures: the end-to-end tests and the run command's demo.

Serves the files of one folder on 127.0.0.1 with the local test CA's server certificate (tls.py);
"/" answers with the chosen index page. Pages tell the server what they saw with POST /report (a
JSON object with at least "kind"); a test waits for reports instead of guessing at timing. Every
request is recorded, so a test can also assert on what never reached the server.

    server.py --root DIR --port N [--index FILE] [--reports FILE]
prints "ready" once it listens; with --reports, each report is appended to FILE as a JSON line.
"""
import argparse
import errno
import http.server
import json
import mimetypes
import pathlib
import ssl
import sys
import threading
import time
import urllib.parse

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
import tls  # noqa: E402

CORS = {
    "Access-Control-Allow-Origin": "*",
    "Access-Control-Allow-Headers": "*",
    "Access-Control-Allow-Methods": "GET, POST",
}


class Report(dict):
    """A report as the page sent it, plus the time it arrived (server clock, seconds)."""


class FixtureServer:
    def __init__(self, root: pathlib.Path, port: int, index: str = "index.html",
                 reports_file: pathlib.Path | None = None):
        self.root = pathlib.Path(root).resolve()
        self.index = index
        self.reports: list[Report] = []
        self.requests: list[tuple[str, str, dict]] = []
        self.reports_file = reports_file
        self._changed = threading.Condition()
        cert, key = tls.server_paths(tls.ensure())
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(cert, key)
        handler = type("Handler", (_Handler,), {"fixture": self})
        self.httpd = http.server.ThreadingHTTPServer(("127.0.0.1", port), handler, bind_and_activate=False)
        self.httpd.allow_reuse_address = True
        self.httpd.daemon_threads = True
        deadline = time.monotonic() + 30
        while True:  # a server that has just stopped may hold the port for a moment
            try:
                self.httpd.server_bind()
                break
            except OSError as e:
                if e.errno != errno.EADDRINUSE or time.monotonic() > deadline:
                    self.httpd.server_close()
                    raise
                time.sleep(0.5)
        self.httpd.server_activate()
        self.httpd.socket = context.wrap_socket(self.httpd.socket, server_side=True)
        self.port = self.httpd.server_address[1]
        self._thread = threading.Thread(target=self.httpd.serve_forever, daemon=True)

    def start(self) -> "FixtureServer":
        self._thread.start()
        return self

    def stop(self) -> None:
        self.httpd.shutdown()
        self.httpd.server_close()

    def add_report(self, report: Report) -> None:
        with self._changed:
            self.reports.append(report)
            if self.reports_file:
                with open(self.reports_file, "a") as out:
                    out.write(json.dumps(report) + "\n")
            self._changed.notify_all()

    def add_request(self, method: str, path: str, headers: dict) -> None:
        with self._changed:
            self.requests.append((method, path, headers))

    def wait_report(self, kind: str, timeout: float, after: int = 0) -> Report | None:
        """The first report of this kind at index `after` or later, waiting up to `timeout` s."""
        deadline = time.monotonic() + timeout
        with self._changed:
            while True:
                for report in self.reports[after:]:
                    if report.get("kind") == kind:
                        return report
                left = deadline - time.monotonic()
                if left <= 0:
                    return None
                self._changed.wait(left)

    def reports_of(self, kind: str) -> list[Report]:
        with self._changed:
            return [r for r in self.reports if r.get("kind") == kind]


class _Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    fixture: FixtureServer

    def log_message(self, *args) -> None:  # the tests print what matters themselves
        pass

    def _send(self, status: int, body: bytes = b"", content_type: str = "text/plain") -> None:
        self.send_response(status)
        for name, value in CORS.items():
            self.send_header(name, value)
        self.send_header("Cache-Control", "no-store")
        self.send_header("Content-Type", content_type)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def do_OPTIONS(self) -> None:
        self.fixture.add_request("OPTIONS", self.path, dict(self.headers))
        self._send(204)

    def do_GET(self) -> None:
        self.fixture.add_request("GET", self.path, dict(self.headers))
        path = urllib.parse.urlsplit(self.path).path
        name = self.fixture.index if path == "/" else urllib.parse.unquote(path.lstrip("/"))
        file = (self.fixture.root / name).resolve()
        if self.fixture.root not in file.parents or not file.is_file():
            self._send(404, b"not found")
            return
        content_type = mimetypes.guess_type(file.name)[0] or "application/octet-stream"
        if content_type.startswith("text/") or content_type.endswith("javascript"):
            content_type += "; charset=utf-8"
        self._send(200, file.read_bytes(), content_type)

    def do_POST(self) -> None:
        self.fixture.add_request("POST", self.path, dict(self.headers))
        length = int(self.headers.get("Content-Length") or 0)
        body = self.rfile.read(length)
        if urllib.parse.urlsplit(self.path).path != "/report":
            self._send(404, b"not found")
            return
        try:
            report = Report(json.loads(body))
            if not isinstance(report.get("kind"), str):
                raise ValueError("a report needs a text member 'kind'")
        except ValueError as e:
            self._send(400, str(e).encode())
            return
        report["received"] = time.monotonic()
        self.fixture.add_report(report)
        self._send(204)


def main() -> int:
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--root", required=True, type=pathlib.Path)
    parser.add_argument("--port", required=True, type=int)
    parser.add_argument("--index", default="index.html")
    parser.add_argument("--reports", type=pathlib.Path)
    args = parser.parse_args()
    server = FixtureServer(args.root, args.port, args.index, args.reports)
    print("ready", flush=True)
    try:
        server.httpd.serve_forever()
    except KeyboardInterrupt:
        pass
    return 0


if __name__ == "__main__":
    sys.exit(main())
