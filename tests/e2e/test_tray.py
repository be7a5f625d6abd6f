"""The tray icon of the Vite application (`app.trayIcon`) as a StatusNotifierItem: it waits for
a watcher, registers with the one that comes, shows its properties and the page's menu on the
bus, tells the page of a click and of a chosen item, and leaves the bus when the page removes
it. solvane's own configuration has no tray (test_bridge: "plugin tray not found")."""
import os
import re
import subprocess
import time
import unittest

from harness import Shell, ShellTest, StatusNotifierWatcher, make_home, wait_for_lines

VITE = os.environ["SOLVANE_VITE_EXE"]


def gdbus(name, path, method, *arguments):
    done = subprocess.run(["gdbus", "call", "--session", "--dest", name, "--object-path", path,
                           "--method", method, "--", *arguments],
                          capture_output=True, text=True, timeout=10)
    if done.returncode != 0:
        raise AssertionError(f"{method}: {done.stderr}")
    return done.stdout


class TrayIcon(ShellTest):
    serve_front_end = False
    start_shell = False

    def test_the_item_registers_shows_the_pages_menu_and_tells_the_page(self):
        home = make_home()
        shell = Shell(home=home, executable=VITE)
        self.addCleanup(shell.stop)
        report = self.site.report("vite")
        self.assertNotIn("error", report)
        item = report["trayItem"]
        said = wait_for_lines(lambda: [line for line in shell.log.read_text().splitlines()
                                       if "no StatusNotifierWatcher" in line], 1, 10, settle=0)
        self.assertEqual(said, ["tray icon `com.ruvo.solvane.main`: no StatusNotifierWatcher on "
                                "the session bus; it shows when one starts"])

        watcher = StatusNotifierWatcher(self)
        registered = watcher.calls(1)
        self.assertEqual(len(registered), 1, registered)
        name = registered[0]["registered"]
        self.assertTrue(name.startswith(":"), name)

        props = gdbus(name, "/StatusNotifierItem", "org.freedesktop.DBus.Properties.GetAll",
                      "org.kde.StatusNotifierItem")
        for expected in ["'Id': <'com.ruvo.solvane.main'>", "'Title': <'Vite'>",
                         "'Category': <'ApplicationStatus'>", "'Status': <'Active'>",
                         "'Menu': <objectpath '/MenuBar'>", "'ItemIsMenu': <true>",
                         "'Vite example'"]:
            self.assertIn(expected, props)
        # The window icon as ARGB32: one picture of a known size with its bytes.
        self.assertRegex(props, r"'IconPixmap': <\[\(\d+, \d+, \[byte 0x")

        layout = gdbus(name, "/MenuBar", "com.canonical.dbusmenu.GetLayout", "0", "-1", "[]")
        self.assertIn(f"({item}, {{'label': <'Hide__icon'>, 'enabled': <true>}}, @av [])", layout)
        self.assertIn("'children-display': <'submenu'>", layout)

        gdbus(name, "/StatusNotifierItem", "org.kde.StatusNotifierItem.Activate", "5", "10")
        self.assertEqual(self.site.report("tray-click")["payload"],
                         {"id": "main", "button": "left", "position": {"x": 5, "y": 10}})
        gdbus(name, "/StatusNotifierItem", "org.kde.StatusNotifierItem.ContextMenu", "7", "8")
        self.assertEqual(self.site.report("tray-click")["payload"]["button"], "right")

        gdbus(name, "/MenuBar", "com.canonical.dbusmenu.Event", str(item), "clicked", "<''>", "0")
        chosen = self.site.report("tray-menu")
        self.assertEqual(chosen["payload"], {"id": item})
        self.assertIsNone(chosen["removed"])
        self.assertEqual(watcher.calls(2)[1:], [{"withdrawn": name}])
        self.assertIsNone(shell.process.poll(), "the program runs on without its icon")


if __name__ == "__main__":
    unittest.main()
