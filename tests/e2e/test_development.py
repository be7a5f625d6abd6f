"""A development build: it shows the configuration's development address, prints the page's
console to the terminal, and opens the inspector from the keyboard."""
import os
import time
import unittest

from harness import LOCAL_PORT, Shell, ShellTest


class Development(ShellTest):
    start_shell = False

    def test_shows_the_development_address_prints_the_console_and_inspects(self):
        shell = Shell(executable=os.environ["SOLVANE_DEVELOPMENT_EXE"])
        self.addCleanup(shell.stop)
        report = self.site.report("development")
        self.assertEqual(report["href"], f"http://127.0.0.1:{LOCAL_PORT}/development.html")
        deadline = time.monotonic() + 10
        while "a line from the page 42" not in shell.log.read_text() and time.monotonic() < deadline:
            time.sleep(0.1)
        output = shell.log.read_text()
        warning = next((line for line in output.splitlines() if "a warning from the page" in line), "")
        self.assertIn("WARN", warning.upper(), output)
        self.assertIn("development.html:8", warning, output)
        self.assertIn("a line from the page 42", output)

        # The inspector opens docked in the window, so the page gets less of it.
        shell.press("ctrl+shift+i")
        self.assertLess(self.site.report("resized")["height"], report["height"])
        self.assertEqual(shell.close(), 0)


if __name__ == "__main__":
    unittest.main()
