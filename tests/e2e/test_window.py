"""Window, web view and desktop queries from a real page, held against the real X window, and
the window's own events following changes made from outside."""
import subprocess
import unittest

from harness import ShellTest


def resolved(value):
    return {"ok": True, "value": value}


def rejected(text):
    return {"ok": False, "value": text}


def geometry(window):
    """Client-area position and size as the X server reports them."""
    out = subprocess.run(["xwininfo", "-id", str(window)], capture_output=True, text=True,
                         check=True).stdout
    fields = dict(line.strip().split(":", 1) for line in out.splitlines() if ":" in line)
    number = lambda name: int(fields[name])  # noqa: E731
    return ({"x": number("Absolute upper-left X"), "y": number("Absolute upper-left Y")},
            {"width": number("Width"), "height": number("Height")})


def xdotool(*args):
    subprocess.run(["xdotool", *map(str, args)], check=True)


class WindowQueries(ShellTest):
    front_page = "window.html"

    def query(self, step):
        self.site.data = {"query": step}
        return self.site.report(f"queries-{step}")

    def test_answers_from_the_live_window(self):
        first = self.site.report("queries-0")
        window = self.shell.window()
        position, size = geometry(window)
        self.assertEqual(first["title"], resolved("solvane"))
        self.assertEqual(first["named_title"], resolved("solvane"))
        self.assertEqual(first["inner_size"], resolved(size))
        self.assertEqual(first["inner_position"], resolved(position))
        self.assertEqual(size, {"width": 800, "height": 600})
        self.assertEqual(first["scale_factor"], resolved(1))
        self.assertEqual(first["theme"], resolved("light"))
        for flag, value in {"is_fullscreen": False, "is_minimized": False, "is_maximized": False,
                            "is_decorated": True, "is_resizable": True, "is_maximizable": True,
                            "is_minimizable": True, "is_closable": True, "is_visible": True,
                            "is_enabled": True, "is_always_on_top": False}.items():
            self.assertEqual(first[flag], resolved(value), flag)
        self.assertEqual(first["activity_name"], resolved(None))
        self.assertEqual(first["scene_identifier"], resolved(None))
        self.assertEqual(first["get_all_windows"], resolved(["main"]))
        self.assertEqual(first["get_all_webviews"], resolved([{"label": "main", "windowLabel": "main"}]))
        self.assertEqual(first["webview_position"], resolved({"x": 0, "y": 0}))
        self.assertEqual(first["webview_size"], resolved(size))
        self.assertEqual(first["supports_multiple_windows"], resolved(True))

        screens = first["available_monitors"]["value"]
        self.assertEqual(len(screens), 1)
        screen = screens[0]
        self.assertEqual(screen["position"], {"x": 0, "y": 0})
        self.assertEqual(screen["size"], {"width": 1280, "height": 1024})
        self.assertEqual(screen["scaleFactor"], 1)
        self.assertEqual(first["current_monitor"], resolved(screen))
        self.assertEqual(first["monitor_from_point"], resolved(screen))
        self.assertEqual(first["monitor_off_screen"], resolved(None))
        self.assertIn(first["primary_monitor"], (resolved(screen), resolved(None)))

        self.assertEqual(first["unknown_label"], rejected("window `nowhere` not found"))
        self.assertEqual(first["bad_label"], rejected(
            "invalid args `label` for command `title`: invalid type: integer `7`, expected a "
            "window label"))
        self.assertEqual(first["devtools"], rejected(
            "developer tools are not enabled for the web view `main`"))

    def test_follows_the_window_when_it_is_resized_moved_and_the_pointer_moves(self):
        self.site.report("queries-0")
        window = self.shell.window()
        xdotool("windowsize", window, 640, 480)
        self.assertEqual(self.site.report("event:resized")["payload"], {"width": 640, "height": 480})
        xdotool("windowmove", window, 50, 60)
        moved = self.site.report("event:moved")
        self.assertEqual(moved["event"], "hull://window-moved")
        xdotool("mousemove", 123, 234)
        after = self.query(1)
        position, size = geometry(window)
        self.assertEqual(after["inner_size"], resolved({"width": 640, "height": 480}))
        self.assertEqual(after["inner_position"], resolved(position))
        self.assertEqual(after["outer_position"]["value"], moved["payload"])
        self.assertEqual(after["cursor_position"], resolved({"x": 123, "y": 234}))


class WindowStates(ShellTest):
    """Maximising and always-on-top need a window manager that carries them out."""
    front_page = "window.html"
    window_manager = True

    def test_toggle_maximize_follows_the_window_manager_and_the_answers_follow_the_window(self):
        first = self.site.report("queries-0")
        self.assertEqual(first["is_maximized"], resolved(False))
        self.site.data = {"toggle_maximize": 1}
        self.assertEqual(self.site.report("toggled-1")["toggle"], resolved(None))
        resized = self.site.report("event:resized")["payload"]
        self.assertGreater(resized["width"], 800)
        self.site.data = {"query": 2}
        maximized = self.site.report("queries-2")
        self.assertEqual(maximized["is_maximized"], resolved(True))
        self.assertEqual(maximized["inner_size"], resolved(resized))
        self.assertEqual(maximized["is_focused"], resolved(True))

        self.site.data = {"toggle_maximize": 3}
        self.site.report("toggled-3")
        self.assertEqual(self.site.report("event:resized")["payload"], {"width": 800, "height": 600})
        xdotool("windowminimize", self.shell.window())
        self.site.data = {"query": 4}
        self.assertEqual(self.site.report("queries-4")["is_minimized"], resolved(True))


if __name__ == "__main__":
    unittest.main()
