"""Runs the real shell against pages served on loopback and collects what the pages report."""
import http.server
import json
import os
import queue
import shutil
import subprocess
import sys
import tempfile
import threading
import time
import unittest
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
sys.path.insert(0, str(ROOT / "tools"))
import xwindow  # noqa: E402

PAGES = Path(__file__).resolve().parent / "pages"
LOCAL_PORT = 47813   # the front-end address the test build carries
REMOTE_PORT = 47814  # another origin on the same host


def wait_for_lines(read, count, timeout, settle):
    """What `read` gives once it holds `count` entries (or the time is up), after a further
    moment in which no more may arrive."""
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline and len(read()) < count:
        time.sleep(0.1)
    time.sleep(settle)
    return read()


class _Server(http.server.ThreadingHTTPServer):
    daemon_threads = True
    allow_reuse_address = True


def _handler(site):
    class Handler(http.server.BaseHTTPRequestHandler):
        def log_message(self, *args):
            pass

        def do_GET(self):
            path = self.path.split("?", 1)[0].split("#", 1)[0]
            if path == "/data.json":
                self._send(json.dumps(site.data).encode(), "application/json")
                return
            name = site.front_page if path == "/" else path.lstrip("/")
            file = (PAGES / name).resolve()
            if PAGES not in file.parents or not file.is_file():
                self.send_error(404)
                return
            kind = "text/html" if file.suffix == ".html" else "text/javascript"
            self._send(file.read_bytes(), kind + "; charset=utf-8")

        def _send(self, body, kind):
            self.send_response(200)
            self.send_header("Content-Type", kind)
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            self.wfile.write(body)

        def do_POST(self):
            length = int(self.headers.get("Content-Length", 0))
            report = json.loads(self.rfile.read(length))
            site.reports.put(report)
            self.send_response(204)
            self.send_header("Access-Control-Allow-Origin", "*")
            self.end_headers()

        def do_OPTIONS(self):
            self.send_response(204)
            self.send_header("Access-Control-Allow-Origin", "*")
            self.send_header("Access-Control-Allow-Headers", "*")
            self.end_headers()

    return Handler


class Site:
    """The local front end and a remote origin; pages POST their findings to /report."""

    def __init__(self, front_page):
        self.front_page = front_page
        self.data = {}  # served as /data.json
        self.reports = queue.Queue()
        self.servers = [_Server(("127.0.0.1", port), _handler(self)) for port in (LOCAL_PORT, REMOTE_PORT)]
        for server in self.servers:
            threading.Thread(target=server.serve_forever, daemon=True).start()

    def close(self):
        for server in self.servers:
            server.shutdown()
            server.server_close()

    def report(self, name, timeout=20.0):
        """The next report whose "name" is `name`; reports under other names are kept."""
        deadline = time.monotonic() + timeout
        kept = []
        try:
            while True:
                remaining = deadline - time.monotonic()
                if remaining <= 0:
                    raise AssertionError(f"no report named {name!r} within {timeout} s")
                try:
                    report = self.reports.get(timeout=remaining)
                except queue.Empty:
                    continue
                if report.get("name") == name:
                    return report
                kept.append(report)
        finally:
            for report in kept:
                self.reports.put(report)


RECORDER = """#!/bin/sh
printf '%s\\n' "$1" >> "$SOLVANE_OPEN_LOG"
"""

SCHEMES = ["x-scheme-handler/http", "x-scheme-handler/https", "x-scheme-handler/mailto",
           "x-scheme-handler/tel", "inode/directory"]


def _install_recorder(home):
    """Makes a recording program the default handler for web, mail and phone links and folders."""
    script = home / "record-open.sh"
    script.write_text(RECORDER)
    script.chmod(0o755)
    applications = home / "data" / "applications"
    applications.mkdir(parents=True)
    (applications / "recorder.desktop").write_text(
        "[Desktop Entry]\nType=Application\nName=Recorder\nNoDisplay=true\n"
        f"Exec={script} %u\nMimeType={';'.join(SCHEMES)};\n")
    config = home / "config"
    config.mkdir()
    (config / "mimeapps.list").write_text(
        "[Default Applications]\n" + "".join(f"{kind}=recorder.desktop\n" for kind in SCHEMES))


class Shell:
    """One run of the shell in a fresh home, so that profile folders start empty; what it hands
    to the desktop's default handler is recorded."""

    def __init__(self, args=(), env=None, executable=None):
        self.home = Path(tempfile.mkdtemp(prefix="solvane-e2e-"))
        _install_recorder(self.home)
        self.open_log = self.home / "opened.log"
        environment = dict(os.environ)
        environment.update({
            "HOME": str(self.home),
            "XDG_DATA_HOME": str(self.home / "data"),
            "XDG_CACHE_HOME": str(self.home / "cache"),
            "XDG_CONFIG_HOME": str(self.home / "config"),
            "NO_AT_BRIDGE": "1",
            "SOLVANE_OPEN_LOG": str(self.open_log),
        })
        environment.update(env or {})
        self.log = self.home / "shell.log"
        with open(self.log, "wb") as log:
            self.process = subprocess.Popen([executable or os.environ["SOLVANE_EXE"], *args], env=environment,
                                            stdout=log, stderr=subprocess.STDOUT)

    def opened(self, count, timeout=10.0):
        """What the default handler was asked to open, once it was asked `count` times."""
        return wait_for_lines(self._opened, count, timeout, settle=1.0)

    def _opened(self):
        return self.open_log.read_text().splitlines() if self.open_log.exists() else []

    def window(self):
        windows = xwindow.find("solvane", pid=self.process.pid)
        if len(windows) != 1:
            raise AssertionError(f"expected one window titled solvane, found {windows}")
        return windows[0]

    def close(self, timeout=20.0):
        """Closes the window as a user would and returns the exit status."""
        xwindow.close(self.window())
        return self.process.wait(timeout=timeout)

    def stop(self):
        if not self.home.exists():
            return
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()
        output = self.log.read_text(errors="replace")
        if output.strip():
            print(f"--- shell output ---\n{output}", file=sys.stderr)
        shutil.rmtree(self.home, ignore_errors=True)


class FileManager:
    """A recording file manager on the session bus."""

    def __init__(self, test):
        self.log = Path(tempfile.mkdtemp(prefix="solvane-fm-")) / "calls.log"
        self.process = subprocess.Popen([os.environ["FAKE_FILE_MANAGER"], str(self.log)],
                                        stdout=subprocess.PIPE, text=True)
        test.addCleanup(self.stop)
        if self.process.stdout.readline().strip() != "ready":
            raise AssertionError("the recording file manager did not start")

    def calls(self, count, timeout=10.0):
        """The ShowItems calls, once there are `count` of them."""
        return wait_for_lines(self._calls, count, timeout, settle=0.5)

    def _calls(self):
        return [json.loads(line) for line in self.log.read_text().splitlines()] if self.log.exists() else []

    def stop(self):
        self.process.terminate()
        self.process.wait()
        self.process.stdout.close()
        shutil.rmtree(self.log.parent, ignore_errors=True)


class ShellTest(unittest.TestCase):
    """Serves `front_page` at the front-end address and starts the shell for each test."""

    front_page = "index.html"

    def setUp(self):
        self.site = Site(self.front_page)
        self.addCleanup(self.site.close)
        self.shell = Shell()
        self.addCleanup(self.shell.stop)
