"""The shell starts, opens "main" on the front-end address with the bridge in place, and ends
with status 0 when the window closes."""
import unittest

from harness import LOCAL_PORT, Shell, ShellTest

GREETING = "Hello, start! This greeting comes from solvane's native side!"


class Startup(ShellTest):
    front_page = "startup.html"

    def test_opens_main_on_the_front_end_address_with_the_bridge_first(self):
        report = self.site.report("startup")
        self.assertEqual(report["href"], f"http://127.0.0.1:{LOCAL_PORT}/")
        self.assertEqual(report["hull"], "object")
        self.assertEqual(report["invoke"], "function")
        self.assertEqual(report["members"], sorted(["app", "clipboard", "core", "dialog", "dpi",
                                                    "event", "fs", "image", "menu", "mocks", "path",
                                                    "tray", "webview", "webviewWindow", "window"]))
        self.assertEqual(report["opener"], ["openPath", "openUrl", "revealItemInDir"])
        self.assertEqual(report["poster"], "undefined")
        self.assertEqual(report["greet"], {"ok": True, "value": GREETING})

        window = self.shell.window()
        from xwindow import size, title
        self.assertEqual(title(window), "solvane")
        self.assertEqual(size(window), (800, 600))
        self.assertTrue((self.shell.home / "data" / "com.ruvo.solvane").is_dir())
        self.assertTrue((self.shell.home / "cache" / "com.ruvo.solvane").is_dir())
        self.assertEqual(self.shell.close(), 0)

    def test_ignores_command_line_arguments(self):
        self.shell.stop()
        self.shell = Shell(args=["--help", "--frontend", "https://elsewhere.example/", "x"])
        self.addCleanup(self.shell.stop)
        self.assertEqual(self.site.report("startup")["href"], f"http://127.0.0.1:{LOCAL_PORT}/")
        self.assertEqual(self.shell.close(), 0)

    def test_two_starts_are_two_independent_shells(self):
        second = Shell()
        self.addCleanup(second.stop)
        reports = [self.site.report("startup"), self.site.report("startup")]
        self.assertTrue(all(r["greet"] == {"ok": True, "value": GREETING} for r in reports))
        self.assertNotEqual(self.shell.window(), second.window())
        self.assertEqual(second.close(), 0)
        self.assertIsNone(self.shell.process.poll(), "closing one shell must leave the other running")
        self.assertEqual(self.shell.close(), 0)


if __name__ == "__main__":
    unittest.main()
