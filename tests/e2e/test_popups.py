"""Windows that pages open: child windows of "main" with labels of their own, so that their
pages get no facility grants, kept in touch with their opener."""
import subprocess
import unittest

from harness import REMOTE_PORT, ShellTest, xwindow

ELSEWHERE = f"http://127.0.0.1:{REMOTE_PORT}/elsewhere.html"

SUFFIX = "! This greeting comes from solvane's native side!"


def rejected(text):
    return {"ok": False, "value": text}


class Popups(ShellTest):
    front_page = "popups.html"
    window_manager = True

    def popup_windows(self, count):
        """The shell's windows titled as the popup page is, once there are `count` of them."""
        return xwindow.find("Sign in", pid=self.shell.process.pid, count=count)

    def test_window_open_makes_a_child_window_that_reaches_its_opener(self):
        front = self.site.report("front")
        self.shell.click(*front["remote"])
        self.assertEqual(self.site.report("refused"),
                         {"name": "refused", "data": True, "javascript": True, "file": True})
        popup = self.site.report("popup")
        self.assertEqual(popup["href"], f"http://127.0.0.1:{REMOTE_PORT}/signin.html")
        self.assertTrue(popup["hasOpener"])
        self.assertEqual(popup["size"], [500, 400])
        self.assertEqual(popup["calls"], {"greet": rejected("Command greet not allowed by ACL"),
                                          "appName": rejected("Command plugin:app|name not allowed by ACL")})
        message = self.site.report("message")
        self.assertEqual((message["data"], message["origin"]),
                         (f"signed in at 127.0.0.1:{REMOTE_PORT}", f"http://127.0.0.1:{REMOTE_PORT}"))
        self.assertEqual(message["opened"], {"remote": True})
        self.assertEqual(message["windows"], ["main", "main-popup-1"])
        self.assertEqual(len(self.popup_windows(1)), 1)

        # A page of the front end's origin in a popup is local, but the window is not "main".
        self.shell.click(*front["local"])
        local = self.site.report("popup")
        self.assertEqual(local["calls"], {"greet": {"ok": True, "value": "Hello, popup" + SUFFIX},
                                          "appName": rejected("Command plugin:app|name not allowed by ACL")})
        message = self.site.report("message")
        self.assertEqual(message["data"], "signed in at 127.0.0.1:47813")
        self.assertEqual(message["windows"], ["main", "main-popup-1", "main-popup-2"])
        # That one closed itself; the other closes with "main", and the program ends.
        self.assertEqual(len(self.popup_windows(1)), 1)
        self.assertEqual(self.shell.close(), 0)


class ContextMenu(ShellTest):
    front_page = "navigation.html"
    window_manager = True

    def test_open_link_in_new_window_opens_a_child_window(self):
        front = self.site.report("front")
        self.shell.click(*front["link"], button=3)
        # The menu's second item, after "Open Link".
        subprocess.run(["xdotool", "key", "--delay", "200", "Down", "Down", "Return"], check=True)
        self.assertEqual(self.site.report("elsewhere")["href"], ELSEWHERE)
        self.assertEqual(len(xwindow.find(ELSEWHERE, pid=self.shell.process.pid)), 1)
        self.assertEqual(self.shell.close(), 0)


if __name__ == "__main__":
    unittest.main()
