"""Downloads in the real engine: into the user's download folder, under a name no file holds,
complete or not at all."""
import time
import unittest

from harness import Notifications, ShellTest

FIRST = b"first report\n"
SECOND = b"second report, sent as an attachment\n"
EXPORT = b"a,b\n1,2\n"
ESCAPE = b"tried to leave the folder\n"


def _file(body, disposition=None):
    def answer(request):
        headers = [("Content-Disposition", disposition)] if disposition else []
        request.send(body, "application/octet-stream", headers)
    return answer


def _broken(request):
    """Announces far more than it sends, then hangs up: the download fails."""
    request.send_response(200)
    request.send_header("Content-Type", "application/octet-stream")
    request.send_header("Content-Disposition", 'attachment; filename="broken.bin"')
    request.send_header("Content-Length", "1000000")
    request.end_headers()
    request.wfile.write(b"only the start")
    request.wfile.flush()
    time.sleep(0.5)
    request.close_connection = True


def _stall(request):
    """Sends the start of a file, then nothing for longer than any test runs."""
    request.send_response(200)
    request.send_header("Content-Type", "application/octet-stream")
    request.send_header("Content-Disposition", 'attachment; filename="stalled.bin"')
    request.send_header("Content-Length", "1000000")
    request.end_headers()
    request.wfile.write(b"the start, long enough to be looked at for its type" * 100)
    request.wfile.flush()
    time.sleep(60)


ROUTES = {
    "/files/report.txt": _file(FIRST),
    "/attachment": _file(SECOND, 'attachment; filename="report.txt"'),
    "/escape": _file(ESCAPE, 'attachment; filename="../../escape.txt"'),
    "/broken": _broken,
    "/stall": _stall,
}


def folder_contents(folder):
    """Each file's bytes by name; folders as None."""
    return {path.name: None if path.is_dir() else path.read_bytes() for path in folder.iterdir()}


def wait_for(condition, timeout=20.0):
    deadline = time.monotonic() + timeout
    while not condition():
        if time.monotonic() > deadline:
            return False
        time.sleep(0.2)
    return True


class DownloadsTest(ShellTest):
    front_page = "downloads.html"
    routes = ROUTES
    window_manager = True

    def setUp(self):
        self.notifications = Notifications(self)
        super().setUp()

    def download_events(self):
        """What the page heard, by event, once every download has finished or failed."""
        heard = {}
        while len(heard.get("finished", [])) < 4 or not heard.get("failed"):
            report = self.site.report("download-event")
            heard.setdefault(report["event"].removeprefix("hull://download-"), []).append(report["payload"])
        return heard

    def check_downloads_into(self, folder, present, reports):
        """Every download lands in `folder` beside the files in `present`, which stay as they
        were, the two reports under the names `reports`; the broken one leaves nothing behind;
        the page hears of each."""
        heard = self.download_events()
        saved = [*reports, "export.csv", "escape.txt"]
        contents = folder_contents(folder)
        self.assertEqual(set(contents), set(present) | set(saved))
        for name, body in present.items():
            self.assertEqual(contents[name], body, name)
        self.assertCountEqual([contents[name] for name in reports], [FIRST, SECOND])
        self.assertEqual(contents["export.csv"], EXPORT)
        self.assertEqual(contents["escape.txt"], ESCAPE)
        self.assertFalse((self.home / "escape.txt").exists())

        def at(name):
            return str(folder / name)
        self.assertCountEqual([(e["name"], e["path"]) for e in heard["started"]],
                              [(name, at(name)) for name in [*saved, "broken.bin"]])
        self.assertIn({"name": "broken.bin", "path": at("broken.bin"), "size": 1000000}, heard["started"])
        self.assertCountEqual(heard["finished"],
                              [{"name": name, "path": at(name), "size": len(contents[name])} for name in saved])
        [failed] = heard["failed"]
        self.assertEqual((failed["name"], failed["path"]), ("broken.bin", at("broken.bin")))
        self.assertIn("ended after", failed["error"])

        notices = self.notifications.calls(4)
        self.assertCountEqual([(n["application"], n["summary"], n["body"]) for n in notices],
                              [("solvane", "Download complete", name) for name in saved])
        self.assertEqual(self.shell.close(), 0)


class IntoTheNamedFolder(DownloadsTest):
    def prepare_home(self, home):
        (home / "config" / "user-dirs.dirs").write_text('XDG_DOWNLOAD_DIR="$HOME/Saved files"\n')
        (home / "Saved files").mkdir()
        (home / "Saved files" / "report.txt").write_bytes(b"the user's own report")

    def test_keeps_the_users_file_and_saves_beside_it(self):
        self.check_downloads_into(self.home / "Saved files", {"report.txt": b"the user's own report"},
                                 ["report (1).txt", "report (2).txt"])


class IntoAFolderMadeForThem(DownloadsTest):
    def test_makes_the_download_folder_when_none_is_named(self):
        self.check_downloads_into(self.home / "Downloads", {}, ["report.txt", "report (1).txt"])
        self.assertFalse((self.home / "report.txt").exists())


class CutShortByTheEnd(ShellTest):
    front_page = "download-stall.html"
    routes = ROUTES
    window_manager = True

    def test_closing_the_window_mid_download_leaves_nothing_behind(self):
        folder = self.home / "Downloads"
        started = self.site.report("download-event")
        self.assertEqual(started, {"name": "download-event", "event": "hull://download-started",
                                   "payload": {"name": "stalled.bin", "path": str(folder / "stalled.bin"),
                                               "size": 1000000}})
        progress = self.site.report("download-event")
        self.assertEqual(progress["event"], "hull://download-progress")
        self.assertGreater(progress["payload"]["received"], 0)
        work = folder / ".stalled.bin.download"
        self.assertTrue(wait_for(lambda: work.is_dir() and any(work.iterdir())))
        self.assertEqual(folder_contents(folder), {"stalled.bin": b"", ".stalled.bin.download": None})
        self.assertEqual(self.shell.close(), 0)
        self.assertEqual(folder_contents(folder), {})


if __name__ == "__main__":
    unittest.main()
