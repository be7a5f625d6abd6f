"""A window that remembers its place (the Vite application's main window has `rememberState`):
moved and resized, closed and started again, it comes back where it was; a remembered place off
every monitor comes back onto the screen; a damaged record is set aside and a fresh one written.
solvane's own window keeps its 800 x 600 (test_startup)."""
import json
import os
import shutil
import time
import unittest

import test_window
from harness import Shell, ShellTest, make_home

VITE = os.environ["SOLVANE_VITE_EXE"]
SCREEN = (1280, 1024)


class RememberedWindows(ShellTest):
    serve_front_end = False
    start_shell = False

    def setUp(self):
        super().setUp()
        self.home = make_home()
        self.addCleanup(shutil.rmtree, self.home, ignore_errors=True)
        self.record = self.home / "data" / "com.ruvo.solvane" / "window-state.json"

    def start(self):
        shell = Shell(home=self.home, executable=VITE)
        self.addCleanup(shell.stop)
        self.assertNotIn("error", self.site.report("vite"))
        return shell

    def settled_geometry(self, window, wanted=None, timeout=10):
        """The window's geometry once the X server reports `wanted` (or once it stops changing)."""
        deadline = time.monotonic() + timeout
        last = None
        while time.monotonic() < deadline:
            now = test_window.geometry(window)
            if (wanted and now == wanted) or (not wanted and now == last):
                return now
            last = now
            time.sleep(0.2)
        return last

    def test_a_window_comes_back_where_it_was_closed(self):
        shell = self.start()
        window = shell.window()
        test_window.xdotool("windowsize", window, 640, 480)
        test_window.xdotool("windowmove", window, 100, 150)
        placed = ({"x": 100, "y": 150}, {"width": 640, "height": 480})
        self.assertEqual(self.settled_geometry(window, placed), placed)
        self.assertEqual(shell.close(), 0)
        self.assertEqual(json.loads(self.record.read_text())["main"],
                         {"x": 100, "y": 150, "width": 640, "height": 480, "maximized": False,
                          "fullscreen": False})

        again = self.start()
        self.assertEqual(self.settled_geometry(again.window(), placed), placed)
        self.assertEqual(again.close(), 0)

    def test_a_place_off_every_monitor_comes_back_onto_the_screen(self):
        self.record.parent.mkdir(parents=True)
        self.record.write_text(json.dumps({"main": {"x": 5000, "y": -4000, "width": 700, "height": 500,
                                                    "maximized": False, "fullscreen": False}}))
        shell = self.start()
        position, size = self.settled_geometry(shell.window())
        self.assertEqual(size, {"width": 700, "height": 500})
        self.assertEqual(position, {"x": SCREEN[0] - 700, "y": 0})
        self.assertEqual(shell.close(), 0)

    def test_a_damaged_record_is_set_aside_and_replaced(self):
        self.record.parent.mkdir(parents=True)
        self.record.write_text('{"main": {"x": 1')
        shell = self.start()
        self.assertEqual(self.settled_geometry(shell.window())[1], {"width": 800, "height": 600})
        self.assertEqual(shell.close(), 0)
        aside = list(self.record.parent.glob("window-state.json.damaged-*"))
        self.assertEqual(len(aside), 1)
        self.assertEqual(aside[0].read_text(), '{"main": {"x": 1')
        self.assertEqual(json.loads(self.record.read_text())["main"]["width"], 800)
        self.assertIn("cannot be read (not a JSON object)", shell.log.read_text())


if __name__ == "__main__":
    unittest.main()
