"""What the benchmarks share: a shell started in a home folder of its own and stopped after,
and the size of an executable once stripped."""
import contextlib
import os
import shutil
import subprocess
import tempfile
import time
from pathlib import Path


@contextlib.contextmanager
def started_shell(command):
    """Starts `command` with a fresh home, data and cache folder; yields the process and the
    time it was started (seconds since the epoch), and ends it and its folders afterwards."""
    home = tempfile.mkdtemp(prefix="solvane-bench-")
    env = dict(os.environ, HOME=home, XDG_DATA_HOME=home + "/data", XDG_CACHE_HOME=home + "/cache",
               NO_AT_BRIDGE="1")
    started = time.time()
    process = subprocess.Popen(command, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        yield process, started
    finally:
        process.kill()
        process.wait()
        shutil.rmtree(home, ignore_errors=True)


def stripped_size(path):
    with tempfile.TemporaryDirectory() as folder:
        stripped = Path(folder) / path.name
        subprocess.run(["strip", "-o", str(stripped), str(path)], check=True)
        return stripped.stat().st_size
