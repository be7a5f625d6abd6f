"""The page drives its window: an application that grants every window command (the Vite
example) sets each property from the page, and reads it back through the page's own call and
through the window manager."""
import os
import subprocess
import time
import unittest

from harness import Shell, ShellTest, xwindow


def wm_state(window):
    out = subprocess.run(["xprop", "-id", str(window), "_NET_WM_STATE"], capture_output=True,
                         text=True).stdout
    return {atom.strip() for atom in out.split("=", 1)[-1].split(",") if atom.strip().startswith("_NET")}


def xprop(window, name):
    return subprocess.run(["xprop", "-id", str(window), name], capture_output=True,
                          text=True).stdout


def info(window):
    out = subprocess.run(["xwininfo", "-id", str(window)], capture_output=True, text=True).stdout
    return dict(line.strip().split(": ", 1) for line in out.splitlines() if ": " in line)


def position(window):
    fields = info(window)
    return int(fields["Absolute upper-left X"]), int(fields["Absolute upper-left Y"])


def xdotool(*args):
    subprocess.run(["xdotool", *map(str, args)], check=True)


def wait_for(check, timeout=5.0):
    """The check's first true answer within the time, or its last."""
    deadline = time.monotonic() + timeout
    while True:
        answer = check()
        if answer or time.monotonic() > deadline:
            return answer
        time.sleep(0.1)


def ok(value=None):
    return {"ok": True, "value": value}


class WindowControl(ShellTest):
    start_shell = False
    window_manager = True
    site_data = {"windowCases": True}

    def case(self, index, name):
        self.site.data = {"windowCases": True, "windowStep": index}
        return self.site.report(f"window-{name}")

    def test_each_property_set_from_the_page_reads_back_from_the_page_and_the_window_manager(self):
        shell = Shell(executable=os.environ["SOLVANE_VITE_EXE"])
        self.addCleanup(shell.stop)
        self.assertNotIn("error", self.site.report("vite"))
        window = shell.window()
        # Each row: the case, what the page read back, then what the window manager shows.
        table = [
            ("title", "Renamed", lambda: self.assertIn('"Renamed"', xprop(window, "_NET_WM_NAME"))),
            ("size", {"width": 640, "height": 480},
             lambda: self.assertEqual((info(window)["Width"], info(window)["Height"]), ("640", "480"))),
            ("position", {"x": 100, "y": 120}, None),
            ("limits", {"width": 500, "height": 400},
             lambda: self.assertIn("minimum size: 500 by 400", xprop(window, "WM_NORMAL_HINTS"))),
            ("always-on-top", True, lambda: self.assertIn("_NET_WM_STATE_ABOVE", wm_state(window))),
            ("skip-taskbar", None,
             lambda: self.assertIn("_NET_WM_STATE_SKIP_TASKBAR", wm_state(window))),
            ("maximize", True,
             lambda: self.assertLessEqual({"_NET_WM_STATE_MAXIMIZED_VERT",
                                           "_NET_WM_STATE_MAXIMIZED_HORZ"}, wm_state(window))),
            ("unmaximize", False,
             lambda: self.assertNotIn("_NET_WM_STATE_MAXIMIZED_VERT", wm_state(window))),
            ("fullscreen", True, lambda: self.assertIn("_NET_WM_STATE_FULLSCREEN", wm_state(window))),
            ("windowed", False, lambda: self.assertNotIn("_NET_WM_STATE_FULLSCREEN", wm_state(window))),
            ("minimize", True, lambda: self.assertIn("_NET_WM_STATE_HIDDEN", wm_state(window))),
            ("unminimize", False, lambda: self.assertNotIn("_NET_WM_STATE_HIDDEN", wm_state(window))),
            ("hide", False, lambda: self.assertEqual(info(window)["Map State"], "IsUnMapped")),
            ("show", True, lambda: self.assertEqual(info(window)["Map State"], "IsViewable")),
            ("theme", "dark", None),
            ("frameless", False, lambda: self.assertNotIn("_NET_WM_STATE_FULLSCREEN", wm_state(window))),
        ]
        reports = {}
        for index, (name, value, seen) in enumerate(table):
            with self.subTest(case=name):
                report = self.case(index, name)
                reports[name] = report
                self.assertTrue(all(answer["ok"] for answer in report["answers"]), report)
                self.assertEqual(report["value"], value, wm_state(window))
                if seen:
                    seen()
        # The page hears of its own changes as of the user's.
        self.assertIn(["resized", {"width": 640, "height": 480}], reports["size"]["events"])
        self.assertIn(["moved", {"x": 100, "y": 120}], reports["position"]["events"])
        self.assertIn(["theme", "dark"], reports["theme"]["events"])

        # The page's title bar moves the frameless window, and a double click maximises it.
        before = position(window)
        xdotool("mousemove", "--window", window, 300, 20, "mousedown", 1)
        time.sleep(0.5)
        xdotool("mousemove_relative", "--sync", 150, 100)
        time.sleep(0.3)
        xdotool("mousemove_relative", "--sync", 10, 10, "mouseup", 1)
        self.assertEqual(wait_for(lambda: position(window) != before and position(window)),
                         (before[0] + 160, before[1] + 110))
        xdotool("mousemove", "--window", window, 300, 20, "click", "--repeat", 2, "--delay", 80, 1)
        self.assertTrue(wait_for(lambda: "_NET_WM_STATE_MAXIMIZED_VERT" in wm_state(window)),
                        wm_state(window))

        refusals = {
            "unsupported": "Command set_badge_count is not supported on linux",
            "bad-size": "invalid args `width` for command `set_size`: expected a number from 1 to "
                        "100000",
            "unknown-window": "window `nowhere` not found",
        }
        for index, (name, text) in enumerate(refusals.items(), start=len(table)):
            with self.subTest(case=name):
                self.assertEqual(self.case(index, name)["answers"], [{"ok": False, "value": text}])

        # Windows the page makes: labelled by the page, answering their own calls, granted by
        # their label; a splash window shows the main window and closes itself.
        step = len(table) + len(refusals)
        self.assertEqual(self.case(step, "second")["answers"], [ok()])
        second = self.site.report("opened-second")
        self.assertEqual((second["title"], second["renamed"], second["main"]),
                         ("Second", "Second renamed", "Renamed"))
        self.assertEqual(second["all"], ["main", "second"])
        self.assertIn({"label": "second", "windowLabel": "second"}, second["webviews"])
        opened = xwindow.find("Second renamed", pid=shell.process.pid)
        self.assertEqual(info(opened[0])["Width"], "300")
        self.site.data = {"windowCases": True, "windowStep": step, "secondCloses": True}
        self.assertEqual(xwindow.find("Second renamed", pid=shell.process.pid, count=0), [],
                         "the second window closed itself")
        self.assertEqual(self.case(step + 1, "taken-label")["answers"], [{"ok": False, "value": (
            "invalid args `label` for command `create_webview_window`: a window labelled `main` "
            "exists")}])
        self.assertEqual(self.case(step + 2, "other-scheme")["answers"], [{"ok": False, "value": (
            "invalid args `url` for command `create`: a window shows the application's pages or "
            "a web address, not `file:`")}])
        splash = self.case(step + 3, "splash")
        self.assertEqual(splash["answers"], [ok(), ok()])
        self.assertEqual(splash["value"], True, "the splash window showed the main window")
        self.assertEqual(self.site.report("opened-splash")["title"], "Splash")

        # Closing as the close button does: the page hears the request, then the window goes.
        self.site.data = {"windowCases": True, "windowStep": step + 4}
        self.assertEqual(shell.process.wait(timeout=20), 0)


if __name__ == "__main__":
    unittest.main()
