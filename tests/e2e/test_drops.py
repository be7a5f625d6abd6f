"""Files dragged onto the window from another program reach the page as the platform's drag
events and as the page's own drop and file input, and a drop the page leaves alone does not
navigate the web view away."""
import os
import subprocess
import tempfile
import time
import unittest
from pathlib import Path

from harness import LOCAL_PORT, ShellTest
import xwindow


def xdotool(*args):
    subprocess.run(["xdotool", *map(str, args)], check=True)


def drag_files(files, to):
    """Drags `files` from another program onto the screen point `to`, in steps, as a hand
    would."""
    source = subprocess.Popen([os.environ["FILE_DRAG_SOURCE"], *map(str, files)])
    try:
        xwindow.find("file-drag-source")
        xdotool("mousemove", 1000, 200)
        xdotool("mousedown", 1)
        for x, y in [(990, 200), (950, 220), (700, 300), (to[0] + 20, to[1] + 10), to]:
            xdotool("mousemove", x, y)
            time.sleep(0.2)
        xdotool("mouseup", 1)
        time.sleep(0.5)
    finally:
        source.terminate()
        source.wait()


def some_files():
    folder = Path(tempfile.mkdtemp(prefix="solvane-drop-"))
    files = [folder / "report.txt", folder / "photo one.png"]
    for file in files:
        file.write_text("x")
    return files


class FileDrops(ShellTest):
    front_page = "drops.html"

    def test_a_dropped_file_reaches_the_page_and_the_page_stays(self):
        files = some_files()
        self.site.report("listening")
        self.shell.window()
        drag_files(files, (400, 300))

        dropped = self.site.report("dropped")
        self.assertEqual(dropped["payload"]["paths"], [str(file) for file in files])
        self.assertEqual(dropped["seen"][0], "enter")
        self.assertEqual(dropped["seen"][-1], "drop")
        self.assertNotIn("leave", dropped["seen"])
        position = dropped["payload"]["position"]
        self.assertTrue(0 <= position["x"] < 800 and 0 <= position["y"] < 600, position)
        self.assertEqual(self.site.report("after-drop")["href"], f"http://127.0.0.1:{LOCAL_PORT}/")


class DropsOntoThePage(ShellTest):
    """The page's own drop handling is kept: a drop zone hears its drop, a file input takes the
    files, and the platform's event with the paths comes as well."""
    front_page = "drops-page.html"

    def test_a_drop_zone_hears_the_drop_a_file_input_takes_the_files_and_the_paths_come_too(self):
        files = some_files()
        paths = [str(file) for file in files]
        self.site.report("listening")
        self.shell.window()
        drag_files(files, (600, 300))
        self.assertEqual(self.site.report("input")["files"], [file.name for file in files])
        self.assertEqual(self.site.report("dropped")["payload"]["paths"], paths)
        drag_files(files, (200, 300))
        self.assertIn("text/uri-list", self.site.report("page-drop")["types"])
        self.assertEqual(self.site.report("dropped")["payload"]["paths"], paths)
        self.assertEqual(self.site.report("after-drop")["href"], f"http://127.0.0.1:{LOCAL_PORT}/")


if __name__ == "__main__":
    unittest.main()
