"""Menus from a real page: a menu bar in the window, clicked and reached by its accelerator, a
context menu popped up and chosen, and Quit ending the program; each click found on screen as a
screen reader finds it."""
import os
import subprocess
import sys
import tempfile
import time
import unittest
import urllib.parse
from pathlib import Path

import accessible
from accessible import Atspi
from harness import ShellTest

SCREENSHOTS = Path(os.environ.get("SCREENSHOT_DIR", tempfile.gettempdir()))


class Menus(ShellTest):
    front_page = "menus.html"
    shell_env = {"NO_AT_BRIDGE": "0"}  # the menus are found as a screen reader finds them

    def click(self, role, name, timeout=10.0):
        """Clicks the middle of what the window shows as `role` named (or holding) `name`, once
        it is on screen: a closed menu's items are known to the reader too."""
        deadline = time.monotonic() + timeout
        while True:
            found = accessible.wait_for(self.shell.process.pid, [(role, name)])
            node = next(node for node in found if node.role == role and name in (node.name, node.text))
            if node.accessible.get_state_set().contains(Atspi.StateType.SHOWING):
                break
            self.assertLess(time.monotonic(), deadline, f"{role} {name!r} never showed")
            time.sleep(0.1)
        x, y = node.centre()
        self.shell.click(x, y, screen=True)

    def built(self):
        report = self.site.report("menus")
        self.assertNotIn("error", report)
        return report

    def test_the_menu_bar_tells_the_page_of_clicks_and_of_its_accelerator(self):
        ids = self.built()
        self.assertEqual([item["text"] for item in ids["items"]],
                         ["Save", "Word Wrap", "Stamp", "", "Quit"])
        self.click("menu", "File")
        # The open menu is a window of its own: the screen shows both.
        subprocess.run(["import", "-window", "root", str(SCREENSHOTS / "menu-bar.png")], check=True)
        self.click("menu item", "Save")
        self.assertEqual(self.site.report("activated"), {"name": "activated", "id": ids["save"], "checked": None})
        self.click("menu", "File")
        self.click("check menu item", "Word Wrap")
        self.assertEqual(self.site.report("activated"), {"name": "activated", "id": ids["wrap"], "checked": False})
        self.shell.press("ctrl+shift+s")
        self.assertEqual(self.site.report("activated")["id"], ids["save"])

    def test_a_context_menu_opens_where_the_page_asks_and_tells_it_the_choice(self):
        ids = self.built()
        self.shell.click(300, 300, button=3)
        self.click("menu item", "Paste Special")
        self.assertEqual(self.site.report("activated")["id"], ids["special"])

    def test_the_editing_items_copy_the_selection_and_paste_it(self):
        self.built()
        self.click("menu", "Edit")
        self.click("menu item", "Select All")
        self.site.report("selected")
        self.click("menu", "Edit")
        self.click("menu item", "Copy")
        self.click("entry", "paste here:")
        self.site.report("focused")
        self.click("menu", "Edit")
        self.click("menu item", "Paste")
        self.assertIn("menus: some text to copy", self.site.report("pasted")["text"])

    def test_quit_ends_the_program_with_status_zero(self):
        self.built()
        self.click("menu", "File")
        self.click("menu item", "Quit")
        self.assertEqual(self.shell.process.wait(timeout=20), 0)


def _client_size(window):
    out = subprocess.run(["xwininfo", "-id", str(window)], capture_output=True, text=True, check=True).stdout
    fields = dict(line.strip().split(":", 1) for line in out.splitlines() if ":" in line)
    return int(fields["Width"]), int(fields["Height"])


class LongMenus(ShellTest):
    """Menu texts from the page never make the window wider: one text of thousands of
    characters, and a bar of hundreds of menus, each on a 1280-pixel-wide screen."""
    front_page = "long-menus.html"
    site_data = {"long": "A very long title " * 300, "count": 300}

    def setUp(self):
        self.sizes = {}
        super().setUp()
        self.site.routes["/long-menus-step"] = self._step

    def _step(self, request):
        """Notes the widest the window gets within a second of the step, then lets the page go on."""
        step = urllib.parse.parse_qs(urllib.parse.urlsplit(request.path).query)["step"][0]
        deadline = time.monotonic() + 1.0
        widest = (0, 0)
        while time.monotonic() < deadline:
            widest = max(widest, _client_size(self.shell.window()))
            time.sleep(0.1)
        self.sizes[step] = widest
        request.send(b"", "text/plain")

    def test_the_window_keeps_its_width_whatever_the_menu_texts(self):
        report = self.site.report("long-menus", timeout=60)
        self.assertNotIn("error", report)
        start_width = self.sizes["start"][0]
        self.assertEqual(start_width, 800)
        for step in ("one", "many", "short"):
            self.assertEqual(self.sizes[step][0], start_width, (step, self.sizes))
        print(f"window sizes: {self.sizes}", file=sys.stderr)


if __name__ == "__main__":
    unittest.main()
