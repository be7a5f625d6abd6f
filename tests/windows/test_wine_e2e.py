"""solvane.exe under Wine and a virtual display: a runtime that cannot start, an executable
without a usable loader, and the missing-runtime dialog without a runtime."""
import os
import shutil
import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[2] / "tools"))
import xwindow  # noqa: E402

EXE = os.environ["SOLVANE_WINDOWS_EXE"]
FIXTURE_BROWSER = os.environ["FIXTURE_BROWSER"]
WINE = os.environ["WINE_RUNNER"]
SCREENSHOTS = Path(os.environ.get("SCREENSHOT_DIR", tempfile.gettempdir()))


def start(env):
    environment = {k: v for k, v in os.environ.items() if k != "WEBVIEW2_BROWSER_EXECUTABLE_FOLDER"}
    environment.update(env)
    return subprocess.Popen([WINE, EXE, "--ignored", "argument"], env=environment, stdout=subprocess.PIPE,
                            stderr=subprocess.PIPE, text=True)


class WithAFixtureRuntime(unittest.TestCase):
    """A runtime folder whose browser and client library carry a version but do nothing: the real
    loader answers the version, so the runtime counts as present, cannot start it, and that is
    the fatal start-up failure with the runtime's text."""

    def test_the_web_view_cannot_start_and_the_process_ends_with_the_runtimes_error(self):
        folder = Path(tempfile.mkdtemp(prefix="solvane-runtime-"))
        shutil.copy(FIXTURE_BROWSER, folder / "msedgewebview2.exe")
        (folder / "EBWebView" / "x64").mkdir(parents=True)
        shutil.copy(FIXTURE_BROWSER, folder / "EBWebView" / "x64" / "EmbeddedBrowserWebView.dll")
        shell = start({"WEBVIEW2_BROWSER_EXECUTABLE_FOLDER": "Z:" + str(folder).replace("/", "\\")})
        try:
            _, errors = shell.communicate(timeout=60)
            self.assertNotEqual(shell.returncode, 0)
            self.assertRegex(errors, r"thread 'main' failed at .*\nFailed to setup app: failed to start the "
                                     r"web view runtime: .+ \(HRESULT 0x8[0-9A-F]{7}\)\n")
            self.assertEqual(errors.count("Failed to setup app"), 1)
            self.assertNotIn("Could not find the webview runtime", errors)
        finally:
            if shell.poll() is None:
                shell.kill()
                shell.communicate()
            subprocess.run(["rm", "-rf", str(folder)])


class WithoutAUsableLoader(unittest.TestCase):
    """No loader beside the executable, or a file there that is no library: a message box names the
    file, and once it is dismissed the process ends with the fatal text."""

    def test_the_user_is_told_which_file_is_missing_and_the_application_fails_to_build(self):
        for name, loader in (("missing", None), ("not a library", b"MZ no library")):
            with self.subTest(name):
                folder = Path(tempfile.mkdtemp(prefix="solvane-alone-"))
                alone = folder / "solvane.exe"
                shutil.copy(EXE, alone)
                if loader is not None:
                    (folder / "WebView2Loader.dll").write_bytes(loader)
                shell = subprocess.Popen([WINE, str(alone)], stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                         text=True)
                try:
                    messages = xwindow.find("Error", timeout=60)
                    self.assertEqual(len(messages), 1)
                    self.assertIsNone(shell.poll(), "the process waits for the user")
                    subprocess.run(["import", "-window", "root", str(SCREENSHOTS / "windows-no-loader.png")])
                    xwindow.close(messages[0])
                    _, errors = shell.communicate(timeout=60)
                    self.assertNotEqual(shell.returncode, 0)
                    self.assertRegex(errors, r"error while running hull application: cannot load "
                                             r".*\\WebView2Loader\.dll: ")
                    self.assertEqual(xwindow.find("solvane", timeout=0), [])
                finally:
                    if shell.poll() is None:
                        shell.kill()
                        shell.communicate()
                    shutil.rmtree(folder)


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
