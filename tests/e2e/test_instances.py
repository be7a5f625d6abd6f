"""An application that runs once per user (the Vite application turns it on): a later start hands
its arguments and working directory to the running one and ends with status 0; without a session
bus each start runs on its own and says so. solvane's own starts stay independent
(test_startup)."""
import os
import tempfile
import unittest
from pathlib import Path

from harness import Shell, ShellTest

VITE = os.environ["SOLVANE_VITE_EXE"]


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

    def test_without_a_session_bus_each_start_runs_on_its_own(self):
        shell = self.start(env={"DBUS_SESSION_BUS_ADDRESS": "unix:path=/nonexistent/bus"})
        self.assertNotIn("error", self.site.report("vite"))
        self.assertEqual(shell.close(), 0)
        self.assertRegex(shell.log.read_text(), r"single instance: no session bus \(.+\); running on its own")


if __name__ == "__main__":
    unittest.main()
