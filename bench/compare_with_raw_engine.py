#!/usr/bin/env python3
"""Whole-process figures for the shell beside the bare engine (raw_webkit_baseline), measured in
interleaved rounds (raw, shell, raw, shell, ...) so that both meet the same machine load; each
figure is the median over the rounds, and the last column is the shell's over the raw engine's:
time from start until the page's first script runs; the UI process's resident memory once the
page has loaded, before its first call, and again after all the work below; one page call at a
time (greet through the bridge, or a raw script message with reply; the mean, and the median of
batches of 200), 2000 calls issued at once (the median of five bursts), 4 MiB of bytes moved to
the page and from it, a 4 MiB string sent up with a small reply and greeted (4 MiB each way),
and for the shell an event a page emits to its own listener: one at a time, and a burst of
10,000. Last, the size of each stripped executable.
Run under a display: xvfb-run -a python3 bench/compare_with_raw_engine.py BUILD"""
import http.server
import json
import os
import queue
import statistics
import sys
import threading
from pathlib import Path

from bench_shell import started_shell, stripped_size

PAGE = (Path(__file__).resolve().parent / "pages" / "roundtrip.html").read_bytes()
PORT = 47813
RUNS = int(os.environ.get("BENCH_RUNS", "5"))
reports = queue.Queue()
# The page says it has loaded and waits for its answer until the script has read the memory.
loads = queue.Queue()
memory_read = queue.Queue()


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
        body = self.rfile.read(int(self.headers["Content-Length"]))
        if self.path == "/loaded":
            loads.put(True)
            memory_read.get(timeout=120)
        else:
            reports.put(json.loads(body))
        self.send_response(204)
        self.end_headers()


def rss_kib(pid):
    for line in Path(f"/proc/{pid}/status").read_text().splitlines():
        if line.startswith("VmRSS:"):
            return int(line.split()[1])
    return 0


FIGURES = [  # key, label, format
    ("startup_ms", "start to first script, ms", "{:.0f}"),
    ("rss_loaded_mib", "RSS after load, MiB", "{:.1f}"),
    ("rss_mib", "RSS after the work, MiB", "{:.1f}"),
    ("call_ms", "one call, mean ms", "{:.3f}"),
    ("call_p50_ms", "one call, p50 ms", "{:.3f}"),
    ("concurrent_ms", "2000 at once, ms", "{:.1f}"),
    ("to_page_ms", "4 MiB to page, ms", "{:.2f}"),
    ("from_page_ms", "4 MiB from page, ms", "{:.2f}"),
    ("string_up_ms", "4 MiB string up, ms", "{:.2f}"),
    ("string_both_ms", "4 MiB string both, ms", "{:.2f}"),
    ("event_ms", "event round trip, ms", "{:.3f}"),
    ("burst", "event burst, events/s", "{:.0f}"),
]


def measure(command):
    with started_shell(command) as (process, started):
        loads.get(timeout=120)
        rss_loaded = rss_kib(process.pid) / 1024
        memory_read.put(True)
        report = reports.get(timeout=300)
        if "error" in report:
            raise RuntimeError(f"{command[0]}: {report['error']}")
        return {"startup_ms": report["firstScriptEpochMs"] - started * 1000,
                "rss_loaded_mib": rss_loaded, "rss_mib": rss_kib(process.pid) / 1024,
                "call_ms": report["perCallMs"],
                "call_p50_ms": report["p50CallMs"], "concurrent_ms": report["concurrentMs"],
                "to_page_ms": report["toPageMs"], "from_page_ms": report["fromPageMs"],
                "string_up_ms": report["stringUpMs"], "string_both_ms": report["stringBothMs"],
                "event_ms": report.get("perEventMs"), "burst": report.get("burstPerSecond")}


def main():
    build = Path(sys.argv[1] if len(sys.argv) > 1 else "build").resolve()
    server = http.server.ThreadingHTTPServer(("127.0.0.1", PORT), Handler)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    subjects = {"raw engine": [str(build / "raw_webkit_baseline"), f"http://127.0.0.1:{PORT}/"],
                "solvane": [str(build / "solvane")]}
    runs = {name: [] for name in subjects}
    for _ in range(RUNS):
        for name, command in subjects.items():
            runs[name].append(measure(command))
    print(f"{'':24} {'raw engine':>12} {'solvane':>12} {'ratio':>7}   ({RUNS} interleaved rounds, medians)")
    for key, label, form in FIGURES:
        values = {}
        for name in subjects:
            measured = [run[key] for run in runs[name] if run[key] is not None]
            values[name] = statistics.median(measured) if measured else None
        cells = [form.format(v) if v is not None else "-" for v in values.values()]
        raw, ours = values["raw engine"], values["solvane"]
        ratio = f"{ours / raw:.2f}x" if raw and ours is not None else "-"
        print(f"{label:24} {cells[0]:>12} {cells[1]:>12} {ratio:>7}")
    for name in ("solvane", "libhull_webext.so"):
        found = list(build.rglob(name))
        if found:
            print(f"stripped {name}: {stripped_size(found[0]) / 1e6:.3f} MB")
    server.shutdown()


if __name__ == "__main__":
    main()
