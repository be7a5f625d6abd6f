"""The pages' processes run in the engine's sandbox: they see none of the user's files, while the
bridge, the profile and the pages still work; where the sandbox cannot start the shell says so
and does not start, unless told to run without it."""
import os
import time
import unittest
from pathlib import Path

from harness import Shell, ShellTest, make_home, web_processes


class Sandbox(ShellTest):
    front_page = "recovery.html"

    def prepare_home(self, home):
        (home / "secret.txt").write_text("the user's own")

    def web_process(self):
        deadline = time.monotonic() + 10
        while time.monotonic() < deadline:
            found = web_processes(self.shell.process.pid)
            if found:
                return found[0]
            time.sleep(0.1)
        raise AssertionError("no web process")

    def seen_by(self, pid, path):
        return Path(f"/proc/{pid}/root{path}").exists()

    def test_the_pages_process_sees_no_home_folder(self):
        self.site.report("recovery:loaded")
        page = self.web_process()
        self.assertTrue(self.seen_by(page, "/usr/lib"), "the root read through /proc is the page's")
        # The engine lends it only the few folders of the profile it needs itself (its media
        # keys' salt, its cache), never the user's files.
        for path in (self.home / "secret.txt", self.home / "config", self.home / "record-open.sh",
                     Path("/root"), Path(os.getcwd())):
            self.assertTrue(self.seen_by(self.shell.process.pid, path), path)
            self.assertFalse(self.seen_by(page, path), path)
        self.assertEqual(self.shell.close(), 0)


class WithoutSandbox(ShellTest):
    front_page = "recovery.html"
    shell_env = {"HULL_WEBVIEW_SANDBOX": "off"}

    def test_the_setting_runs_the_pages_unconfined_and_says_so(self):
        self.site.report("recovery:loaded")
        page = web_processes(self.shell.process.pid)[0]
        self.assertTrue(Path(f"/proc/{page}/root{self.home}").exists())
        self.assertEqual(self.shell.close(), 0)
        self.assertIn("run without their sandbox, as HULL_WEBVIEW_SANDBOX=off asks",
                      self.shell.log.read_text())


class SandboxCannotStart(ShellTest):
    start_shell = False

    def test_the_shell_says_why_and_names_the_setting(self):
        home = make_home()
        cases = [
            # No bubblewrap to be found: as on a system without it.
            ({"PATH": str(home)}, "the pages' sandbox cannot start (bwrap is not installed)"),
            # A session bus named but gone, which the sandbox would pass through to the pages.
            ({"DBUS_SESSION_BUS_ADDRESS": "unix:path=/nonexistent/bus"},
             "the pages' sandbox cannot start (the session bus does not answer: "),
        ]
        for env, reason in cases:
            with self.subTest(reason=reason):
                shell = Shell(home=home, env=env)
                self.addCleanup(shell.stop)
                self.assertNotEqual(shell.process.wait(timeout=20), 0)
                said = shell.log.read_text()
                self.assertIn(reason, said)
                self.assertIn("set HULL_WEBVIEW_SANDBOX=off to run the pages without it", said)


if __name__ == "__main__":
    unittest.main()
