"""docs/ship-your-own-app.md walked from a temporary folder: a new application's folder, its
development loop through a mistake in its configuration, and its package, which says what the
configuration says and runs its bundled front end with no server."""
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time
import unittest
from pathlib import Path

from harness import Shell

ROOT = Path(__file__).resolve().parents[2]
sys.path.insert(0, str(ROOT / "tools"))
import xwindow  # noqa: E402

NAME = "Tide Notes"
EXECUTABLE = "tide-notes"
JOBS = str(min(4, os.cpu_count() or 1))


def run(*command, cwd=None):
    result = subprocess.run([str(part) for part in command], cwd=cwd, capture_output=True, text=True)
    if result.returncode != 0:
        raise AssertionError(f"{' '.join(map(str, command))} failed:\n{result.stdout}{result.stderr}")
    return result.stdout


def wait_for_text(path, text, process, timeout=600.0):
    """The file's text once it holds `text`; fails early when `process` ends first."""
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        output = path.read_text(errors="replace")
        if text in output:
            return output
        if process.poll() is not None:
            raise AssertionError(f"ended with {process.returncode} before {text!r}:\n{output}")
        time.sleep(0.5)
    raise AssertionError(f"no {text!r} in time:\n{path.read_text(errors='replace')}")


class OwnApp(unittest.TestCase):
    def setUp(self):
        self.folder = Path(tempfile.mkdtemp(prefix="own-app-"))
        self.addCleanup(shutil.rmtree, self.folder, ignore_errors=True)
        self.app = self.folder / EXECUTABLE

    def test_goes_from_a_new_folder_through_development_to_a_package(self):
        run(ROOT / "scripts/new-app.sh", self.app, NAME)
        # The build fetched the template's tools into npm's cache.
        run("npm", "install", "--offline", "--no-audit", "--no-fund", cwd=self.app)
        run("npm", "run", "build", cwd=self.app)
        config = self.app / "app.conf.json"
        self.develop_through_a_mistake(config)

        output = run(ROOT / "scripts/package.sh", "--config", config, "--jobs", JOBS)
        for step in ("configure (Linux)", "build (Linux)", "DEB", "RPM"):
            self.assertRegex(output, rf"package.sh: {re.escape(step)}: \d+ s\n")
        deb = self.app / "build-package" / f"{EXECUTABLE}_0.1.0_amd64.deb"
        self.assertTrue((self.app / "build-package" / f"{EXECUTABLE}-0.1.0-1.x86_64.rpm").is_file())
        self.assertEqual(run("dpkg-deb", "--field", deb, "Package").strip(), EXECUTABLE)
        self.assertEqual(run("dpkg-deb", "--field", deb, "Description").splitlines()[0],
                         f"{NAME} desktop application")
        report = subprocess.run(["lintian", str(deb)], capture_output=True, text=True).stdout
        self.assertEqual([line for line in report.splitlines() if line[:2] in ("E:", "W:")], [])

        # Installed by hand, the program opens its own front end: no server answers anywhere.
        unpacked = self.folder / "unpacked"
        run("dpkg-deb", "-x", deb, unpacked)
        shell = Shell(executable=unpacked / "usr/bin" / EXECUTABLE)
        self.addCleanup(shell.stop)
        windows = xwindow.find(NAME, pid=shell.process.pid)
        self.assertEqual(len(windows), 1)
        self.assertNotIn("error", shell.log.read_text().lower())
        xwindow.close(windows[0])
        self.assertEqual(shell.process.wait(timeout=20), 0)

    def develop_through_a_mistake(self, config):
        """dev.sh given a configuration with a mistake shows the message and waits; saved fixed,
        the file is built and run; closing the window ends the loop."""
        good = config.read_text()
        config.write_text(good.replace('"width"', '"widht"'))
        log = self.folder / "dev.log"
        with open(log, "wb") as output:
            loop = subprocess.Popen([ROOT / "scripts/dev.sh", "--config", config, "--jobs", JOBS],
                                    stdout=output, stderr=subprocess.STDOUT)
        self.addCleanup(lambda: loop.poll() is None and (loop.kill(), loop.wait()))
        text = wait_for_text(log, "dev.sh: the build failed", loop)
        self.assertIn("key `app.windows[0].widht`: unknown window setting", text)
        time.sleep(1)
        self.assertIsNone(loop.poll(), "the loop waits for the fix")

        config.write_text(good)
        wait_for_text(log, "dev.sh: built in", loop)
        windows = xwindow.find(NAME, count=1)
        self.assertEqual(len(windows), 1, log.read_text())
        xwindow.close(windows[0])
        self.assertEqual(loop.wait(timeout=30), 0)


if __name__ == "__main__":
    unittest.main()
