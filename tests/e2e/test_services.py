"""The platform's services in the example application that turns them on: files in its data
folder, and every way out of that scope refused with its text."""
import json
import os
import shutil
import subprocess
import time
import unittest

from harness import Shell, ShellTest, make_home, xwindow

IDENTIFIER = "com.ruvo.solvane"


def resolved(value):
    return {"ok": True, "value": value}


def rejected(text):
    return {"ok": False, "value": text}


class Files(ShellTest):
    serve_front_end = False
    start_shell = False

    def setUp(self):
        super().setUp()
        self.home = make_home()
        self.addCleanup(shutil.rmtree, self.home, ignore_errors=True)
        outside = self.home / "outside"
        outside.mkdir()
        (outside / "secret.txt").write_text("secret")
        self.data = self.home / "data" / IDENTIFIER
        self.data.mkdir(parents=True)
        (self.data / "escape").symlink_to(outside)
        (self.data / "secret-link").symlink_to(outside / "secret.txt")

    def test_uses_the_data_folder_and_refuses_every_way_out(self):
        shell = Shell(home=self.home, executable=os.environ["SOLVANE_VITE_EXE"])
        self.addCleanup(shell.stop)
        report = self.site.report("vite-services", timeout=60)
        self.assertNotIn("error", report)
        fs = report["fs"]
        data = str(self.data)
        self.assertEqual(fs["data"], data)
        for name in ["mkdir", "writeText", "append", "writeBytes", "remove"]:
            with self.subTest(call=name):
                self.assertEqual(fs[name], resolved(None))
        self.assertEqual(fs["readText"], resolved("ünï 😀!"))
        self.assertEqual(fs["readBytes"], resolved([0, 1, 2, 255]))
        self.assertTrue(fs["stat"]["ok"])
        self.assertEqual((fs["stat"]["value"]["kind"], fs["stat"]["value"]["size"]), ("file", 4))
        listed = {entry["name"]: entry["kind"] for entry in fs["list"]["value"]}
        self.assertEqual(listed, {"a.txt": "file", "b.bin": "file", "deep": "folder"})
        self.assertEqual(fs["big"], {"wrote": True, "same": True})
        self.assertEqual(fs["removed"], rejected(
            f"cannot describe `{data}/notes`: No such file or directory"))
        self.assertFalse((self.data / "notes").exists())

        link = "leads through a link, which file access does not follow"
        refusals = {
            "outside": f"`{self.home}/outside/secret.txt` is outside the application's data "
                       "folder and the files and folders chosen for this window",
            "throughLink": f"`{data}/escape/secret.txt` {link}",
            "linkedFile": f"`{data}/secret-link` {link}",
            "plantThroughLink": f"`{data}/escape/planted.txt` {link}",
            "climbing": f"`{data}/../../outside/secret.txt` climbs with `..`, which file access "
                        "does not follow",
            "relative": "`outside/secret.txt` is not an absolute path",
            "removeData": f"`{data}` is a granted folder itself, which is not removed",
        }
        for name, text in refusals.items():
            with self.subTest(call=name):
                self.assertEqual(fs[name], rejected(text))
        self.assertFalse(fs["badPath"]["ok"])
        self.assertIn("contains the control character U+0000", fs["badPath"]["value"])
        self.assertFalse(fs["badData"]["ok"])
        self.assertTrue(fs["badData"]["value"].startswith(
            "invalid args `data` for command `write_file`"), fs["badData"]["value"])
        self.assertFalse((self.home / "outside" / "planted.txt").exists())
        self.assertEqual((self.home / "outside" / "secret.txt").read_text(), "secret")
        self.assertEqual(shell.close(), 0)


def ask_for_dialogs(folder):
    """A route that asks the page for its dialogs, the folder one starting in `folder`."""
    def route(handler):
        handler.send(json.dumps({"dialogs": True, "start": str(folder)}).encode(),
                     "application/json", [("Access-Control-Allow-Origin", "*")])
    return route


def answer(title, *keys, text=None):
    """Answers the dialog titled `title` as a user would: focused, the location typed when
    `text` is given, then `keys` pressed."""
    found = xwindow.find(title, timeout=30)
    if len(found) != 1:
        raise AssertionError(f"expected one dialog titled {title!r}, found {found}")
    window = str(found[0])
    # The dialog maps before its widgets take keys.
    time.sleep(0.5)
    subprocess.run(["xdotool", "windowfocus", "--sync", window], check=True)
    if text is not None:
        subprocess.run(["xdotool", "key", "--window", window, "ctrl+l"], check=True)
        time.sleep(0.3)
        subprocess.run(["xdotool", "type", "--delay", "20", text], check=True)
        time.sleep(0.3)
    for key in keys:
        subprocess.run(["xdotool", "key", key], check=True)
        time.sleep(0.2)
    if xwindow.find(title, timeout=3, count=0):
        raise AssertionError(f"the dialog titled {title!r} is still open")


class Clipboard(ShellTest):
    serve_front_end = False
    start_shell = False
    window_manager = True  # reading needs the window focused, as a window manager does

    def test_reads_another_programs_text_and_leaves_its_own(self):
        home = make_home()
        self.addCleanup(shutil.rmtree, home, ignore_errors=True)
        # xclip stays in the background, owning the clipboard until the page takes it over.
        subprocess.run(["xclip", "-selection", "clipboard", "-in"],
                       input="from another ✎\nprogram".encode(), check=True)

        def ask_for_clipboard(handler):
            handler.send(json.dumps({"clipboard": True}).encode(), "application/json",
                         [("Access-Control-Allow-Origin", "*")])
        self.site.routes["/services.json"] = ask_for_clipboard
        shell = Shell(home=home, executable=os.environ["SOLVANE_VITE_EXE"])
        self.addCleanup(shell.stop)
        report = self.site.report("vite-clipboard", timeout=60)
        self.assertNotIn("error", report)
        self.assertEqual(report["read"], resolved("from another ✎\nprogram"))
        self.assertEqual(report["written"], resolved(None))
        self.assertFalse(report["badWrite"]["ok"])
        self.assertIn("`text`", report["badWrite"]["value"])
        pasted = subprocess.run(["xclip", "-selection", "clipboard", "-out"], capture_output=True,
                                timeout=10, check=True)
        self.assertEqual(pasted.stdout.decode(), "from the page ✓")
        self.assertEqual(shell.close(), 0)


class Dialogs(ShellTest):
    serve_front_end = False
    start_shell = False

    def test_each_dialog_is_answered_and_what_it_chose_is_used_through_fs(self):
        home = make_home()
        self.addCleanup(shutil.rmtree, home, ignore_errors=True)
        documents = home / "documents"
        self.site.routes["/services.json"] = ask_for_dialogs(documents / "chosen")
        (documents / "chosen").mkdir(parents=True)
        (documents / "note.txt").write_text("a note")
        (documents / "other.txt").write_text("not chosen")
        shell = Shell(home=home, executable=os.environ["SOLVANE_VITE_EXE"])
        self.addCleanup(shell.stop)
        self.site.report("vite-services", timeout=60)

        answer("Pick a note", "Return", text=str(documents / "note.txt"))
        answer("Pick a folder", "alt+o")
        answer("Cancel me", "Escape")
        answer("Save the note", "Return")
        answer("A message", "Return")
        answer("Confirm it", "Return")
        answer("Ask it", "Escape")
        report = self.site.report("vite-dialogs", timeout=60)
        self.assertNotIn("error", report)
        chosen = str(documents / "chosen")
        expected = {
            "note": resolved(str(documents / "note.txt")),
            "noteText": resolved("a note"),
            "folder": resolved(chosen),
            "written": resolved(None),
            "cancelled": resolved(None),
            "saved": resolved(f"{chosen}/saved.txt"),
            "savedWrite": resolved(None),
            "second": rejected("a dialog is already open over the window `main`; one is shown "
                               "at a time"),
            "message": resolved(None),
            "confirmed": resolved(True),
            "asked": resolved(False),
        }
        for name, value in expected.items():
            with self.subTest(call=name):
                self.assertEqual(report[name], value)
        self.assertEqual((documents / "chosen" / "inside" / "written.txt").read_text(),
                         "from the page")
        self.assertEqual((documents / "chosen" / "saved.txt").read_text(), "saved")
        self.assertEqual(shell.close(), 0)


if __name__ == "__main__":
    unittest.main()
