#!/usr/bin/env python3
"""A 64 MiB file written and read through the files facility from a page (the page's whole
round trip: the bridge's bytes both ways and the file's own I/O), against `cp` of a file of the
same size on the same file system and `cat` reading it (medians over BENCH_RUNS rounds).
Run under a display: xvfb-run -a python3 bench/fs_vs_cp.py BUILD"""
import http.server
import json
import os
import queue
import shutil
import statistics
import subprocess
import sys
import tempfile
import threading
import time
from pathlib import Path

from bench_shell import started_shell

RUNS = int(os.environ.get("BENCH_RUNS", "5"))
SIZE = 64 * 1024 * 1024
PAGE = (Path(__file__).parent / "pages" / "fs_files.html").read_bytes()
reports = queue.Queue()


class Site(http.server.BaseHTTPRequestHandler):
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
        self.send_header("Access-Control-Allow-Origin", "*")
        self.end_headers()


def serve(port):
    server = http.server.ThreadingHTTPServer(("127.0.0.1", port), Site)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server


def timed_ms(command):
    started = time.perf_counter()
    subprocess.run(command, check=True, stdout=subprocess.DEVNULL)
    return (time.perf_counter() - started) * 1000


def system_tools():
    folder = Path(tempfile.mkdtemp(prefix="solvane-bench-cp-"))
    try:
        source = folder / "source.bin"
        source.write_bytes(bytes(SIZE))
        copies = [timed_ms(["cp", str(source), str(folder / "copy.bin")]) for _ in range(RUNS)]
        reads = [timed_ms(["cat", str(source)]) for _ in range(RUNS)]
        return statistics.median(copies), statistics.median(reads)
    finally:
        shutil.rmtree(folder, ignore_errors=True)


def main():
    build = Path(sys.argv[1] if len(sys.argv) > 1 else "build").resolve()
    servers = [serve(47813), serve(47814)]
    with started_shell([str(build / "solvane_bench_files")]):
        report = reports.get(timeout=300)
    for server in servers:
        server.shutdown()
    if "error" in report or report["readBytes"] != SIZE:
        raise RuntimeError(f"the page's calls failed: {report}")
    write, read = statistics.median(report["writeMs"]), statistics.median(report["readMs"])
    copy, cat = system_tools()
    mib = SIZE / 1024 / 1024
    print(f"64 MiB file, medians of {RUNS} rounds:")
    print(f"  write through fs  {write:8.1f} ms  {mib / write * 1000:7.0f} MiB/s")
    print(f"  cp                {copy:8.1f} ms  {mib / copy * 1000:7.0f} MiB/s   (fs: {write / copy:.1f}x)")
    print(f"  read through fs   {read:8.1f} ms  {mib / read * 1000:7.0f} MiB/s")
    print(f"  cat               {cat:8.1f} ms  {mib / cat * 1000:7.0f} MiB/s   (fs: {read / cat:.1f}x)")


if __name__ == "__main__":
    main()
