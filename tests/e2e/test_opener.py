"""The system opener in the real engine: link clicks, openUrl and revealItemInDir, against a
recording default handler and a recording file manager."""
import subprocess
import tempfile
import unittest
from pathlib import Path

from harness import FileManager, ShellTest


def resolved(value):
    return {"ok": True, "value": value}


NOTHING = {"ok": True}  # resolved with no value


def rejected(text):
    return {"ok": False, "value": text}


def pointer_click(window, x, y, modifier=None):
    command = ["xdotool", "mousemove", "--window", str(window), str(x), str(y)]
    if modifier:
        command += ["keydown", modifier, "click", "1", "keyup", modifier]
    else:
        command += ["click", "1"]
    subprocess.run(command, check=True)


class LinkClicks(ShellTest):
    front_page = "links.html"

    def test_new_window_clicks_go_to_the_default_handler_and_others_stay(self):
        positions = self.site.report("links")
        window = self.shell.window()
        pointer_click(window, *positions["blank"])
        pointer_click(window, *positions["ctrl"], modifier="ctrl")
        opened = self.shell.opened(6)
        self.assertCountEqual(opened, [
            "http://127.0.0.1:47814/target?blank",
            "https://example.org/target?ctrl",
            "mailto:someone@example.org?subject=shift",
            "tel:+15550100",
            "http://127.0.0.1:47814/target?nested",
            "http://127.0.0.1:47814/target?shadow",
        ])
        # The web view stayed on the page through all of it.
        self.assertEqual(self.site.report("still-here")["href"], "http://127.0.0.1:47813/")

        # A plain click on an ordinary link navigates the web view and opens nothing.
        pointer_click(window, *positions["plain"])
        self.assertEqual(self.site.report("landed")["href"], "http://127.0.0.1:47814/landing.html")
        self.assertEqual(len(self.shell.opened(7, timeout=1)), 6)


class OpenerCalls(ShellTest):
    front_page = "opener.html"

    def setUp(self):
        self.file_manager = FileManager(self)
        folder = Path(tempfile.mkdtemp(prefix="solvane-reveal-"))
        self.addCleanup(lambda: subprocess.run(["rm", "-rf", str(folder)]))
        for name in ("one/a.txt", "one/b.txt", "two/c.txt"):
            (folder / name).parent.mkdir(exist_ok=True)
            (folder / name).write_text("x")
        self.folder = folder
        super().setUp()
        self.site.data = {
            "sameFolder": [str(folder / "one/a.txt"), str(folder / "one/b.txt")],
            "twoFolders": [str(folder / "one/a.txt"), str(folder / "two/c.txt")],
            "single": str(folder / "two/c.txt"),
            "missing": str(folder / "one/missing.txt"),
        }

    def test_open_url_and_reveal_item_in_dir(self):
        report = self.site.report("opener")
        self.assertEqual(report["descriptor"], [False, False, False])
        for label, url in (("mailBreak", "mailto:someone@example.org\nBcc: other@example.org"),
                           ("httpsReturn", "https://example.org/\r\nx"),
                           ("httpsNul", "https://example.org/\0.evil.example/"),
                           ("httpsC1", "https://example.org/\x85x"),
                           ("noHost", "https://")):
            self.assertEqual(report[label], rejected("Not allowed to open url " + url), label)
        self.assertEqual(report["revealNul"], rejected("strings passed to the desktop cannot contain NULs"))
        self.assertEqual(report["revealRelative"], rejected("Path is not absolute: two/c.txt"))
        self.assertEqual(report["ftp"], rejected("Not allowed to open url ftp://127.0.0.1/file"))
        self.assertEqual(report["withProgram"], rejected("Not allowed to open url https://example.org/ with firefox"))
        self.assertEqual(report["upperCase"], rejected("Not allowed to open url HTTPS://example.org/"))
        self.assertEqual(report["nullProgram"], NOTHING)
        self.assertEqual(report["mail"], NOTHING)
        self.assertEqual(report["openPath"], rejected("Command plugin:opener|open_path not allowed by ACL"))
        for label in ("sameFolder", "twoFolders", "single", "empty"):
            self.assertEqual(report[label], resolved(None), label)
        self.assertEqual(report["missing"], rejected("path doesn't exist"))
        self.assertEqual(report["root"], rejected("Path doesn't have a parent: /"))

        # Only the two well-formed addresses reached the desktop, each as one text.
        self.assertCountEqual(self.shell.opened(2), ["https://example.org/null", "mailto:someone@example.org"])
        uri = lambda name: (self.folder / name).as_uri()
        self.assertEqual(self.file_manager.calls(4), [
            [uri("one/a.txt"), uri("one/b.txt")],
            [uri("one/a.txt")],
            [uri("two/c.txt")],
            [uri("two/c.txt")],
        ])


class RevealWithoutFileManager(ShellTest):
    front_page = "reveal.html"

    def test_opens_each_folder_and_never_a_file_when_no_file_manager_answers(self):
        folder = Path(tempfile.mkdtemp(prefix="solvane-reveal-"))
        self.addCleanup(lambda: subprocess.run(["rm", "-rf", str(folder)]))
        for name in ("one/a.txt", "two/b.txt"):
            (folder / name).parent.mkdir(exist_ok=True)
            (folder / name).write_text("x")
        # Cut at the NUL, the first names a text file, which the recording handler would open.
        self.site.data = {"attempts": [
            ["nul", [str(folder / "one/a.txt") + "\0/x"]],
            ["relative", ["one/a.txt"]],
            ["items", [str(folder / "one/a.txt"), str(folder / "two/b.txt")]],
        ]}
        report = self.site.report("reveal")
        self.assertEqual(report["nul"], rejected("strings passed to the desktop cannot contain NULs"))
        self.assertEqual(report["relative"], rejected("Path is not absolute: one/a.txt"))
        self.assertEqual(report["items"], resolved(None))
        # The desktop hands local folders to the handler as paths.
        self.assertCountEqual(self.shell.opened(2), [str(folder / "one"), str(folder / "two")])


class LateReply(ShellTest):
    """A blocking command (the file manager's reveal, answered late on purpose) whose page has
    gone by the time its reply comes: nothing reaches the page that followed, and the shell
    carries on or ends as usual."""

    front_page = "late-reply.html"
    held_ms = 1500
    navigate = False  # the page leaves once it asked; otherwise its window is closed

    def setUp(self):
        self.file_manager = FileManager(self, str(self.held_ms))
        folder = Path(tempfile.mkdtemp(prefix="solvane-late-"))
        self.addCleanup(lambda: subprocess.run(["rm", "-rf", str(folder)]))
        self.item = folder / "a.txt"
        self.item.write_text("x")
        self.site_data = {"item": str(self.item), "heldMs": self.held_ms, "navigate": self.navigate}
        super().setUp()
        self.site.report("late-reply:asked")
        self.assertEqual(self.file_manager.calls(1), [[self.item.as_uri()]])


class LateReplyAfterNavigation(LateReply):
    navigate = True

    def test_the_next_page_works_and_the_shell_ends_cleanly(self):
        report = self.site.report("late-reply:after")
        self.assertEqual(report["greet"], resolved(
            "Hello, after! This greeting comes from solvane's native side!"))
        self.assertEqual(self.shell.close(), 0)


class LateReplyAfterClosing(LateReply):
    def test_the_shell_ends_cleanly(self):
        self.assertEqual(self.shell.close(), 0)


if __name__ == "__main__":
    unittest.main()
