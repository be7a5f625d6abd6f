"""Files dragged onto the window from another program reach the page as the platform's drag
events, and a drop does not navigate the web view away."""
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


class FileDrops(ShellTest):
    front_page = "drops.html"

    def test_a_dropped_file_reaches_the_page_and_the_page_stays(self):
        folder = Path(tempfile.mkdtemp(prefix="solvane-drop-"))
        files = [folder / "report.txt", folder / "photo one.png"]
        for file in files:
            file.write_text("x")
        source = subprocess.Popen([os.environ["FILE_DRAG_SOURCE"], *map(str, files)])
        self.addCleanup(source.wait)
        self.addCleanup(source.terminate)
        self.site.report("listening")
        self.shell.window()
        xwindow.find("file-drag-source")
        # Press in the source, then move onto the shell's window in steps, as a hand would.
        xdotool("mousemove", 1000, 200)
        xdotool("mousedown", 1)
        for x, y in [(990, 200), (950, 220), (700, 300), (420, 310), (400, 300)]:
            xdotool("mousemove", x, y)
            time.sleep(0.2)
        xdotool("mouseup", 1)

        dropped = self.site.report("dropped")
        self.assertEqual(dropped["payload"]["paths"], [str(file) for file in files])
        self.assertEqual(dropped["seen"][0], "enter")
        self.assertEqual(dropped["seen"][-1], "drop")
        self.assertNotIn("leave", dropped["seen"])
        position = dropped["payload"]["position"]
        self.assertTrue(0 <= position["x"] < 800 and 0 <= position["y"] < 600, position)
        self.assertEqual(self.site.report("after-drop")["href"], f"http://127.0.0.1:{LOCAL_PORT}/")


if __name__ == "__main__":
    unittest.main()
