#!/usr/bin/env python3
"""The same 2 MB front end shown from the executable's own asset table and from a loopback HTTP
server, in interleaved rounds: the time from start until the page has loaded everything and
painted (median), and what the bundle adds to the stripped executable per MB.
Run under a display: xvfb-run -a python3 bench/bundle_vs_loopback.py BUILD"""
import functools
import http.server
import json
import os
import queue
import statistics
import sys
import threading
from pathlib import Path

from bench_shell import started_shell, stripped_size

RUNS = int(os.environ.get("BENCH_RUNS", "5"))
reports = queue.Queue()


class Reports(http.server.BaseHTTPRequestHandler):
    def log_message(self, *args):
        pass

    def do_POST(self):
        reports.put(json.loads(self.rfile.read(int(self.headers["Content-Length"]))))
        self.send_response(204)
        self.send_header("Access-Control-Allow-Origin", "*")
        self.end_headers()


class Quiet(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *args):
        pass


def serve(port, handler):
    server = http.server.ThreadingHTTPServer(("127.0.0.1", port), handler)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server


def painted_after(command):
    with started_shell(command) as (_, started):
        report = reports.get(timeout=120)
        if report.get("parts") is None:
            raise RuntimeError(f"{command[0]}: the page's script did not run")
        return report["paintedEpochMs"] - started * 1000


def main():
    build = Path(sys.argv[1] if len(sys.argv) > 1 else "build").resolve()
    bundle = build / "bench" / "bundle"
    servers = [serve(47814, Reports),
               serve(47813, functools.partial(Quiet, directory=str(bundle)))]
    subjects = {"loopback HTTP": [str(build / "solvane")],
                "asset table": [str(build / "solvane_bench_bundle")]}
    runs = {name: [] for name in subjects}
    for _ in range(RUNS):
        for name, command in subjects.items():
            runs[name].append(painted_after(command))
    bundle_mb = sum(f.stat().st_size for f in bundle.rglob("*") if f.is_file()) / 1e6
    loopback, table = (statistics.median(runs[name]) for name in subjects)
    print(f"start to painted, {bundle_mb:.2f} MB front end ({RUNS} interleaved rounds, medians):")
    print(f"  from a loopback HTTP server {loopback:8.0f} ms")
    print(f"  from the asset table        {table:8.0f} ms   ({table / loopback:.2f}x)")
    added = stripped_size(build / "solvane_bench_bundle") - stripped_size(build / "solvane")
    print(f"stripped executable grows by {added / 1e6:.3f} MB, {added / 1e6 / bundle_mb:.2f} MB per MB of front end")
    for server in servers:
        server.shutdown()


if __name__ == "__main__":
    main()
