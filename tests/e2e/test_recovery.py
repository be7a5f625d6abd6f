"""A page whose web process crashed or hung comes back, and nothing meant for the dead document
reaches the one that replaced it."""
import os
import signal
import subprocess
import tempfile
import time
import unittest
from pathlib import Path

import accessible
from harness import LOCAL_PORT, FileManager, ShellTest, web_processes, xwindow


def resolved(value):
    return {"ok": True, "value": value}


class Recovery(ShellTest):
    front_page = "recovery.html"

    def web_process(self):
        deadline = time.monotonic() + 10
        while time.monotonic() < deadline:
            found = web_processes(self.shell.process.pid)
            if len(found) == 1:
                return found[0]
            time.sleep(0.1)
        raise AssertionError(f"expected one web process, found {found}")

    def kill_page(self):
        """Kills the page's process; the process and when it was killed."""
        victim = self.web_process()
        os.kill(victim, signal.SIGKILL)
        killed = time.monotonic()
        return victim, killed


class CrashWhileIdle(Recovery):
    shell_env = {"NO_AT_BRIDGE": "0"}  # the test reads the window as a screen reader would

    def test_the_page_comes_back_once_then_our_page_waits_for_retry(self):
        first = self.site.report("recovery:loaded")
        victim, killed = self.kill_page()
        again = self.site.report("recovery:loaded", timeout=10)
        recovered = time.monotonic() - killed
        print(f"\nrecovered from a crash in {recovered:.2f} s", flush=True)
        self.assertNotEqual(again["document"], first["document"])
        self.assertNotEqual(self.web_process(), victim)

        # A second crash soon after shows our page, which asks nothing by itself.
        self.kill_page()
        accessible.wait_for(self.shell.process.pid, [
            ("heading", "solvane cannot show its page"),
            ("paragraph", f"The page at 127.0.0.1:{LOCAL_PORT} stopped unexpectedly."),
            ("paragraph", "Retry loads it again."),
            ("push button", "Retry"),
        ])
        with self.assertRaises(AssertionError):
            self.site.report("recovery:loaded", timeout=4)
        # Its Retry button has the focus; pressing it loads the page again.
        self.shell.press("Return")
        self.site.report("recovery:loaded", timeout=10)
        # F5 still reloads.
        self.shell.press("F5")
        self.site.report("recovery:loaded", timeout=10)
        self.assertEqual(self.shell.close(), 0)


class CrashWhileCallsAreHeld(Recovery):
    """The file manager holds each reveal for a while: the dead document's answer comes while
    the next document waits on its own, and must not settle it."""

    held_ms = 4000

    def setUp(self):
        self.file_manager = FileManager(self, str(self.held_ms))
        folder = Path(tempfile.mkdtemp(prefix="solvane-recovery-"))
        self.addCleanup(lambda: subprocess.run(["rm", "-rf", str(folder)]))
        item = folder / "a.txt"
        item.write_text("x")
        self.site_data = {"item": str(item)}
        super().setUp()

    def test_the_new_document_gets_only_its_own_replies(self):
        first = self.site.report("recovery:loaded")
        self.file_manager.calls(1)
        self.kill_page()
        second = self.site.report("recovery:loaded", timeout=10)
        revealed = self.site.report("recovery:revealed", timeout=20)
        self.assertEqual(revealed["document"], second["document"])
        self.assertNotEqual(second["document"], first["document"])
        self.assertEqual(revealed["revealed"], resolved(None))
        # Its own answer, held as long as every answer is, not the first document's.
        self.assertGreaterEqual(revealed["ms"], self.held_ms - 300)
        self.assertEqual(revealed["greet"], resolved(
            f"Hello, {second['document']}! This greeting comes from solvane's native side!"))
        self.assertEqual(len(self.file_manager.calls(2)), 2)
        # The shell did not start a process for the dead document: F5 loads the page.
        self.shell.press("F5")
        self.assertNotEqual(self.site.report("recovery:loaded", timeout=10)["document"],
                            second["document"])
        self.assertEqual(self.shell.close(), 0)


class Hang(Recovery):
    def test_a_hung_page_can_be_waited_for_or_reloaded(self):
        self.site.report("recovery:loaded")
        stopped = self.web_process()
        self.addCleanup(lambda: subprocess.run(["kill", "-CONT", str(stopped)],
                                               capture_output=True))

        def question():
            # A key the page does not answer makes the engine notice within a few seconds.
            self.shell.press("a")
            found = xwindow.find("Page not responding", pid=self.shell.process.pid, timeout=10)
            self.assertEqual(len(found), 1)
            return found[0]

        # Waiting: the page answers again and the question goes by itself.
        os.kill(stopped, signal.SIGSTOP)
        question()
        os.kill(stopped, signal.SIGCONT)
        self.assertEqual(xwindow.find("Page not responding", pid=self.shell.process.pid,
                                      timeout=10, count=0), [])

        # Reloading: the hung process goes and a new one shows the page.
        os.kill(stopped, signal.SIGSTOP)
        asked = question()
        started = time.monotonic()
        subprocess.run(["xdotool", "windowfocus", "--sync", str(asked), "key", "alt+r"],
                       check=True)
        self.site.report("recovery:loaded", timeout=10)
        print(f"\nreloaded a hung page in {time.monotonic() - started:.2f} s", flush=True)
        self.assertNotEqual(self.web_process(), stopped)
        self.assertEqual(self.shell.close(), 0)


if __name__ == "__main__":
    unittest.main()
