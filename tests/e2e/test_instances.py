"""An application that runs once per user and has a scheme of its own (the Vite application turns
both on): a later start hands its arguments and working directory to the running one and ends
with status 0; the desktop starts it for an address of its scheme, which the page reads, or hears
of when it runs already; without a session bus each start runs on its own and says so. solvane's
own starts stay independent (test_startup), and its page may not ask for a start address
(bridge_test.cpp)."""
import os
import shutil
import subprocess
import tempfile
import unittest
from pathlib import Path

from harness import Shell, ShellTest, make_home

VITE = os.environ["SOLVANE_VITE_EXE"]


def register_scheme(home):
    """Makes the Vite application the handler of `myapp:` addresses in `home`, with the desktop
    entry its package would install."""
    (home / "data" / "applications" / "vite-app.desktop").write_text(
        f"[Desktop Entry]\nType=Application\nName=Vite\nExec={VITE} %u\nMimeType=x-scheme-handler/myapp;\n")
    with open(home / "config" / "mimeapps.list", "a") as defaults:
        defaults.write("x-scheme-handler/myapp=vite-app.desktop\n")
    return {**os.environ, "HOME": str(home), "XDG_DATA_HOME": str(home / "data"),
            "XDG_CONFIG_HOME": str(home / "config"), "XDG_CACHE_HOME": str(home / "cache")}


class SingleInstance(ShellTest):
    serve_front_end = False
    start_shell = False

    def start(self, args=(), env=None, cwd=None):
        shell = Shell(args=args, env=env, executable=VITE, cwd=cwd)
        self.addCleanup(shell.stop)
        return shell

    def test_a_later_start_hands_its_arguments_to_the_first_and_ends(self):
        first = self.start()
        self.assertNotIn("error", self.site.report("vite"))
        folder = Path(tempfile.mkdtemp(prefix="solvane-cwd-Stück-"))
        self.addCleanup(folder.rmdir)
        marker = folder / "never-run"
        args = ["--open", "ünï cødé", "", f"$(touch {marker})", "myapp://open?x=1"]
        later = self.start(args, cwd=folder)
        self.assertEqual(later.process.wait(timeout=30), 0)
        self.assertEqual(self.site.report("second-instance")["payload"], {"args": args, "cwd": str(folder)})
        self.assertFalse(marker.exists(), "an argument is never run")
        self.assertIsNone(first.process.poll(), "the first instance keeps running")
        self.assertEqual(first.close(), 0)

    def test_the_desktop_starts_it_for_an_address_of_its_scheme_and_hands_over_the_next(self):
        home = make_home()
        self.addCleanup(shutil.rmtree, home, ignore_errors=True)
        desktop = register_scheme(home)
        first = Shell(args=["--flag", "https://elsewhere.example/", "MYAPP://start?y=2"], home=home,
                      executable=VITE)
        self.addCleanup(first.stop)
        report = self.site.report("vite")
        self.assertNotIn("error", report)
        self.assertEqual(report["startUrl"], "myapp://start?y=2")
        query = subprocess.run(["xdg-mime", "query", "default", "x-scheme-handler/myapp"], env=desktop,
                               capture_output=True, text=True, check=True)
        self.assertEqual(query.stdout.strip(), "vite-app.desktop")
        subprocess.run(["xdg-open", "myapp://open?x=1"], env=desktop, check=True, timeout=30,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.assertEqual(self.site.report("deep-link")["payload"], {"url": "myapp://open?x=1"})
        self.assertEqual(self.site.report("second-instance")["payload"]["args"], ["myapp://open?x=1"])
        self.assertEqual(first.close(), 0)
        self.assertIn("deep link: ignored an address of `https:` (not a scheme of this application)",
                      first.log.read_text())

    def test_without_a_session_bus_each_start_runs_on_its_own(self):
        # The pages' sandbox needs the session bus too, so it is off here.
        shell = self.start(env={"DBUS_SESSION_BUS_ADDRESS": "unix:path=/nonexistent/bus",
                                "HULL_WEBVIEW_SANDBOX": "off"})
        self.assertNotIn("error", self.site.report("vite"))
        self.assertEqual(shell.close(), 0)
        self.assertRegex(shell.log.read_text(), r"single instance: no session bus \(.+\); running on its own")


if __name__ == "__main__":
    unittest.main()
