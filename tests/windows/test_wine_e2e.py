"""solvane.exe under Wine and a virtual display: the window "main" with a runtime present, and
the missing-runtime dialog without one."""
import os
import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[2] / "tools"))
import xwindow  # noqa: E402

EXE = os.environ["SOLVANE_WINDOWS_EXE"]
WINE = os.environ["WINE_RUNNER"]
SCREENSHOTS = Path(os.environ.get("SCREENSHOT_DIR", tempfile.gettempdir()))


def start(env):
    environment = {k: v for k, v in os.environ.items() if k != "WEBVIEW2_BROWSER_EXECUTABLE_FOLDER"}
    environment.update(env)
    return subprocess.Popen([WINE, EXE, "--ignored", "argument"], env=environment, stdout=subprocess.PIPE,
                            stderr=subprocess.PIPE, text=True)


class WithRuntime(unittest.TestCase):
    def test_main_opens_with_title_size_and_icon_and_closing_ends_with_zero(self):
        folder = Path(tempfile.mkdtemp(prefix="solvane-runtime-"))
        (folder / "msedgewebview2.exe").write_bytes(b"")
        shell = start({"WEBVIEW2_BROWSER_EXECUTABLE_FOLDER": "Z:" + str(folder).replace("/", "\\")})
        try:
            windows = xwindow.find("solvane", timeout=60)
            self.assertEqual(len(windows), 1)
            self.assertEqual(xwindow.size(windows[0]), (800, 600))
            icon = subprocess.run(["xprop", "-id", str(windows[0]), "_NET_WM_ICON"], capture_output=True,
                                  text=True).stdout
            self.assertIn("Icon (32 x 32)", icon)
            subprocess.run(["import", "-window", "root", str(SCREENSHOTS / "windows-main.png")])
            xwindow.close(windows[0])
            self.assertEqual(shell.wait(timeout=30), 0)
        finally:
            if shell.poll() is None:
                shell.kill()
            shell.communicate()
            subprocess.run(["rm", "-rf", str(folder)])


class WithoutRuntime(unittest.TestCase):
    def test_the_dialog_opens_once_and_no_window_is_shown(self):
        shell = start({})
        try:
            dialogs = xwindow.find("Error", timeout=60)
            self.assertEqual(len(dialogs), 1)
            self.assertEqual(xwindow.find("solvane", timeout=0), [])
            subprocess.run(["import", "-window", "root", str(SCREENSHOTS / "windows-no-runtime.png")])
            xwindow.close(dialogs[0])  # the dialog's close box
            _, errors = shell.communicate(timeout=30)
            self.assertNotEqual(shell.returncode, 0)
            self.assertIn("Failed to setup app: runtime error: Could not find the webview runtime, "
                          "make sure it is installed", errors)
            self.assertEqual(xwindow.find("solvane", timeout=0), [])
        finally:
            if shell.poll() is None:
                shell.kill()
                shell.communicate()


if __name__ == "__main__":
    unittest.main(verbosity=2)
