#!/usr/bin/env python3
"""Whole-process figures for the shell beside the bare engine (raw_webkit_baseline): time from
start until the page's first script runs, the UI process's resident memory once the page has
loaded, and the mean round trip of one page call (greet through the bridge, or a raw script
message with reply), the mean time to move 4 MiB to the page (a 1024 x 1024 image's pixels
through the image facility, or the same bytes as the raw handler's ArrayBuffer reply), and for
the shell an event a page emits to its own listener: one at a time, and a burst of 10,000.
Run under a display: xvfb-run -a python3 bench/compare_with_raw_engine.py BUILD"""
import http.server
import json
import os
import queue
import statistics
import subprocess
import sys
import tempfile
import threading
import time
from pathlib import Path

PAGE = (Path(__file__).resolve().parent / "pages" / "roundtrip.html").read_bytes()
PORT = 47813
RUNS = int(os.environ.get("BENCH_RUNS", "5"))
reports = queue.Queue()


class Handler(http.server.BaseHTTPRequestHandler):
    def log_message(self, *args):
        pass

    def do_GET(self):
        self.send_response(200)
        self.send_header("Content-Type", "text/html")
        self.send_header("Content-Length", str(len(PAGE)))
        self.end_headers()
        self.wfile.write(PAGE)

    def do_POST(self):
        reports.put(json.loads(self.rfile.read(int(self.headers["Content-Length"]))))
        self.send_response(204)
        self.end_headers()


def rss_kib(pid):
    for line in Path(f"/proc/{pid}/status").read_text().splitlines():
        if line.startswith("VmRSS:"):
            return int(line.split()[1])
    return 0


def measure(command):
    home = tempfile.mkdtemp(prefix="solvane-bench-")
    env = dict(os.environ, HOME=home, XDG_DATA_HOME=home + "/data", XDG_CACHE_HOME=home + "/cache",
               NO_AT_BRIDGE="1")
    started = time.time()
    process = subprocess.Popen(command, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        report = reports.get(timeout=60)
        if "error" in report:
            raise RuntimeError(f"{command[0]}: {report['error']}")
        return {"startup_ms": report["firstScriptEpochMs"] - started * 1000,
                "rss_mib": rss_kib(process.pid) / 1024, "call_ms": report["perCallMs"],
                "rgba_ms": report["rgbaMs"],
                "event_ms": report.get("perEventMs"), "burst": report.get("burstPerSecond")}
    finally:
        process.kill()
        process.wait()
        subprocess.run(["rm", "-rf", home])


def main():
    build = Path(sys.argv[1] if len(sys.argv) > 1 else "build").resolve()
    server = http.server.ThreadingHTTPServer(("127.0.0.1", PORT), Handler)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    subjects = {"raw engine": [str(build / "raw_webkit_baseline"), f"http://127.0.0.1:{PORT}/"],
                "solvane": [str(build / "solvane")]}
    print(f"{'':12} {'start to page, ms':>18} {'UI process RSS, MiB':>20} {'round trip, ms':>15}"
          f" {'4 MiB, ms':>10} {'event, ms':>10} {'burst, events/s':>16}")
    for name, command in subjects.items():
        runs = [measure(command) for _ in range(RUNS)]
        median = lambda key: statistics.median(run[key] for run in runs)  # noqa: E731
        events = (f" {median('event_ms'):>10.3f} {median('burst'):>16.0f}"
                  if runs[0]["event_ms"] is not None else f" {'-':>10} {'-':>16}")
        print(f"{name:12} {median('startup_ms'):>18.0f} {median('rss_mib'):>20.1f}"
              f" {median('call_ms'):>15.3f} {median('rgba_ms'):>10.2f}{events}")
    server.shutdown()


if __name__ == "__main__":
    main()
