"""Closing the window ends the program with status 0 whatever the page is doing."""
import unittest

from harness import Shell, ShellTest


class Closing(ShellTest):
    front_page = "busy.html"
    start_shell = False

    def test_closes_a_window_whose_page_is_busy(self):
        for way in ("loop", "dialogs", "calls", "leaving"):
            with self.subTest(way=way):
                self.site.data = {"way": way}
                shell = Shell()
                self.addCleanup(shell.stop)
                self.site.report("busy")
                shell.window()
                # Generous: a close that waits on the page would take far longer.
                self.assertEqual(shell.close(timeout=5), 0)


if __name__ == "__main__":
    unittest.main()
