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
            if path in site.routes:
                site.routes[path](self)
                return
            if path == "/data.json":  # readable by the bundled front ends too
                self.send(json.dumps(site.data).encode(), "application/json",
                          [("Access-Control-Allow-Origin", "*")])
                return
            if path == "/hang":  # a navigation that does not finish while a test looks
                time.sleep(8)
                self._send(b"late", "text/html")
                return
            if path == "/attachment":  # a navigation the engine downloads instead of showing
                self.send_response(200)
                self.send_header("Content-Type", "application/octet-stream")
                self.send_header("Content-Disposition", 'attachment; filename="attached.bin"')
                self.send_header("Content-Length", "4")
                self.end_headers()
                self.wfile.write(b"data")
                return
            name = site.front_page if path == "/" else path.lstrip("/")
            file = (PAGES / name).resolve()
            if PAGES not in file.parents or not file.is_file():
                self.send_error(404)
                return
            kind = "text/html" if file.suffix == ".html" else "text/javascript"
            self._send(file.read_bytes(), kind + "; charset=utf-8")

        def _send(self, body, kind):
            self.send(body, kind)

        def send(self, body, kind, headers=()):
            self.send_response(200)
            self.send_header("Content-Type", kind)
            self.send_header("Content-Length", str(len(body)))
            for name, value in headers:
                self.send_header(name, value)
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
    """The local front end and a remote origin; pages POST their findings to /report. `routes`
    maps a path to a function that answers its GET requests itself (given the request handler,
    whose `send` writes a whole response)."""

    def __init__(self, front_page, routes=None, serve_front_end=True):
        self.front_page = front_page
        self.routes = dict(routes or {})
        self.data = {}  # served as /data.json
        self.reports = queue.Queue()
        self.servers = []
        self._serve(REMOTE_PORT)
        if serve_front_end:
            self.serve_front_end()

    def serve_front_end(self):
        """Starts answering at the front-end address (when the site was made without it)."""
        self._serve(LOCAL_PORT)

    def _serve(self, port):
        server = _Server(("127.0.0.1", port), _handler(self))
        self.servers.append(server)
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

# Text files too, so that a file opened where only a folder may be is recorded as well.
SCHEMES = ["x-scheme-handler/http", "x-scheme-handler/https", "x-scheme-handler/mailto",
           "x-scheme-handler/tel", "inode/directory", "text/plain"]


def _install_recorder(home):
    """Makes a recording program the default handler for web, mail and phone links, folders and
    text files."""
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


def make_home():
    """A fresh home folder with its XDG folders and the recording default handler."""
    home = Path(tempfile.mkdtemp(prefix="solvane-e2e-"))
    _install_recorder(home)
    return home


class Shell:
    """One run of the shell, in a fresh home unless it is given one, so that profile folders
    start empty; what it hands to the desktop's default handler is recorded. A home it was given
    is left in place for the next run. `executable` replaces the shell under test; `cwd` is the
    folder it starts in."""

    def __init__(self, args=(), env=None, home=None, executable=None, cwd=None):
        self.owns_home = home is None
        self.home = make_home() if home is None else home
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
        self.stopped = False
        descriptor, log_name = tempfile.mkstemp(prefix="shell-", suffix=".log", dir=self.home)
        os.close(descriptor)
        self.log = Path(log_name)
        with open(self.log, "wb") as log:
            self.process = subprocess.Popen([executable or os.environ["SOLVANE_EXE"], *args], env=environment,
                                            stdout=log, stderr=subprocess.STDOUT, cwd=cwd)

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

    def press(self, keys):
        """Types `keys` (xdotool's names, "ctrl+r") into the window, raised and focused first as
        a user would by clicking on it."""
        window = str(self.window())
        subprocess.run(["xdotool", "windowraise", window, "windowfocus", "--sync", window, "key",
                        "--clearmodifiers", keys], check=True)

    def click(self, x, y, button=1, screen=False):
        """Clicks `button` at `x`, `y` in the window (or on the screen)."""
        where = [] if screen else ["--window", str(self.window())]
        subprocess.run(["xdotool", "mousemove", *where, str(x), str(y), "click",
                        str(button)], check=True)

    def request_close(self):
        """Asks the window to close, as its close button does."""
        xwindow.close(self.window())

    def close(self, timeout=20.0):
        """Closes the window as a user would and returns the exit status."""
        self.request_close()
        return self.process.wait(timeout=timeout)

    def stop(self):
        if self.stopped:
            return
        self.stopped = True
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()
        output = self.log.read_text(errors="replace")
        if output.strip():
            print(f"--- shell output ---\n{output}", file=sys.stderr)
        self.log.unlink()
        if self.owns_home:
            shutil.rmtree(self.home, ignore_errors=True)


def web_processes(pid):
    """The page processes among the descendants of `pid` (the engine names its own)."""
    children = {}
    for entry in Path("/proc").iterdir():
        if not entry.name.isdigit():
            continue
        try:
            fields = (entry / "stat").read_text().rsplit(")", 1)[1].split()
            name = (entry / "comm").read_text().strip()
        except OSError:
            continue
        children.setdefault(int(fields[1]), []).append((int(entry.name), name))
    found, waiting = [], [pid]
    while waiting:
        for child, name in children.get(waiting.pop(), []):
            waiting.append(child)
            if name.startswith("WebKitWebProces"):
                found.append(child)
    return found


class _RecordingService:
    """A stand-in desktop service on the session bus that logs each call as a JSON line."""

    program = None  # the environment variable naming the executable

    def __init__(self, test, *arguments):
        self.log = Path(tempfile.mkdtemp(prefix="solvane-bus-")) / "calls.log"
        self.process = subprocess.Popen([os.environ[self.program], str(self.log), *arguments],
                                        stdout=subprocess.PIPE, text=True)
        test.addCleanup(self.stop)
        if self.process.stdout.readline().strip() != "ready":
            raise AssertionError(f"the stand-in of {self.program} did not start")

    def calls(self, count, timeout=10.0):
        """The calls so far, once there are `count` of them (or the time is up)."""
        return wait_for_lines(self._calls, count, timeout, settle=0.5)

    def _calls(self):
        return [json.loads(line) for line in self.log.read_text().splitlines()] if self.log.exists() else []

    def stop(self):
        self.process.terminate()
        self.process.wait()
        self.process.stdout.close()
        shutil.rmtree(self.log.parent, ignore_errors=True)


class FileManager(_RecordingService):
    """A recording file manager; each call is the list of items of one ShowItems."""

    program = "FAKE_FILE_MANAGER"


class Notifications(_RecordingService):
    """A recording notification service; each call holds a notice's application, summary and
    body."""

    program = "FAKE_NOTIFICATIONS"


class StatusNotifierWatcher(_RecordingService):
    """A recording tray watcher; each call is {"registered": name} for an item that registered,
    or {"withdrawn": name} once that name left the bus."""

    program = "FAKE_STATUS_NOTIFIER_WATCHER"


class WindowManager:
    """A real window manager on the test display, so that windows are framed, focused and
    stacked as on a desktop."""

    def __init__(self):
        self.output = tempfile.TemporaryFile()
        self.process = subprocess.Popen(["openbox", "--sm-disable"], stdout=self.output,
                                        stderr=subprocess.STDOUT)
        deadline = time.monotonic() + 20
        while not self._managing():
            if time.monotonic() > deadline or self.process.poll() is not None:
                self.output.seek(0)
                said = self.output.read().decode(errors="replace")
                self.stop()
                raise AssertionError(f"the window manager did not start: {said}")
            time.sleep(0.1)

    @staticmethod
    def _managing():
        """Whether a window manager has announced itself on the root window through a check
        window that still exists (one that has ended may leave the announcement behind)."""
        root = subprocess.run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], capture_output=True,
                              text=True).stdout
        if "window id" not in root:
            return False
        check = subprocess.run(["xprop", "-id", root.split()[-1], "_NET_WM_NAME"],
                               capture_output=True, text=True)
        return check.returncode == 0 and "Openbox" in check.stdout

    def stop(self):
        if self.process.poll() is None:
            self.process.terminate()
            self.process.wait()
        self.output.close()


class ShellTest(unittest.TestCase):
    """Serves `front_page` at the front-end address and starts the shell for each test, in a
    home that `prepare_home` may furnish first. With `window_manager` set, the tests of the
    class run under a real window manager."""

    front_page = "index.html"
    routes = {}
    site_data = {}  # served as /data.json from the start
    serve_front_end = True  # from the start; otherwise the test starts it
    start_shell = True  # false: the test starts its shells itself
    shell_env = {}
    window_manager = False

    @classmethod
    def setUpClass(cls):
        if cls.window_manager:
            cls.manager = WindowManager()
            cls.addClassCleanup(cls.manager.stop)

    def setUp(self):
        self.site = Site(self.front_page, routes=self.routes, serve_front_end=self.serve_front_end)
        self.site.data = dict(self.site_data)
        self.addCleanup(self.site.close)
        if not self.start_shell:
            return
        self.home = make_home()
        self.addCleanup(shutil.rmtree, self.home, ignore_errors=True)
        self.prepare_home(self.home)
        self.shell = Shell(home=self.home, env=self.shell_env)
        self.addCleanup(self.shell.stop)

    def prepare_home(self, home):
        """Furnishes the home folder before the shell starts."""
