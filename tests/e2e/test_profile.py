"""What the web view keeps in its profile from one start to the next."""
import email.utils
import os
import stat
import time
import unittest

from harness import Shell, ShellTest


def _cookies_seen(request):
    request.send((request.headers.get("Cookie") or "").encode(), "text/plain")


def _set_cookies(request):
    expires = email.utils.formatdate(time.time() + 3600, usegmt=True)
    request.send(b"", "text/plain", [
        ("Set-Cookie", "server_session=yes; Path=/"),
        ("Set-Cookie", "server_kept=yes; Max-Age=3600; Path=/"),
        ("Set-Cookie", f"server_expires=yes; Expires={expires}; Path=/"),
        ("Set-Cookie", "server_gone=yes; Max-Age=0; Path=/"),
    ])


ALL = ["page_kept=yes", "page_session=yes", "server_expires=yes", "server_kept=yes", "server_session=yes"]
KEPT = ["page_kept=yes", "server_expires=yes", "server_kept=yes"]


class Cookies(ShellTest):
    front_page = "cookies.html"
    routes = {"/cookies-seen": _cookies_seen, "/set-cookies": _set_cookies}
    window_manager = True

    def test_cookies_with_an_expiry_outlive_the_process_and_session_cookies_do_not(self):
        self.assertEqual(self.site.report("cookies-before"), {"name": "cookies-before", "server": [], "page": []})
        self.assertEqual(self.site.report("cookies-set")["page"], ALL)
        self.assertEqual(self.shell.close(), 0)

        again = Shell(home=self.home)
        self.addCleanup(again.stop)
        before = self.site.report("cookies-before")
        self.assertEqual(before["server"], KEPT)
        self.assertEqual(before["page"], KEPT)
        self.assertTrue((self.home / "data" / "com.ruvo.solvane" / "cookies.sqlite").is_file())
        self.assertEqual(again.close(), 0)


DAMAGED_COOKIES = b"SQLite format 3\0" + b"\xff" * 84 + b"torn by a crash in the middle of a write" * 50
DAMAGED_PERMISSIONS = b'{"sites": {"https://a.example": {"geolocation": "al'


class DamagedProfile(ShellTest):
    """A cookie store and a permissions file that cannot be read, in folders that others could
    read: both files are kept aside, fresh ones are used, and everything is made private."""
    front_page = "cookies.html"
    routes = Cookies.routes
    window_manager = True

    def prepare_home(self, home):
        self.profile = home / "data" / "com.ruvo.solvane"
        self.profile.mkdir(parents=True)
        (self.profile / "cookies.sqlite").write_bytes(DAMAGED_COOKIES)
        (self.profile / "permissions.json").write_bytes(DAMAGED_PERMISSIONS)
        (self.profile / "storage").mkdir()
        (self.profile / "storage" / "kept.db").write_bytes(b"x")
        self.cache = home / "cache" / "com.ruvo.solvane"
        self.cache.mkdir(parents=True)
        for path, mode in ((self.profile / "cookies.sqlite", 0o644), (self.profile / "permissions.json", 0o666),
                           (self.profile / "storage" / "kept.db", 0o644), (self.profile / "storage", 0o755),
                           (self.profile, 0o755), (self.cache, 0o777)):
            os.chmod(path, mode)

    def kept_aside(self, name):
        return sorted(self.profile.glob(name + ".damaged-*"))

    def test_damaged_files_are_kept_aside_and_the_next_sign_in_persists(self):
        self.assertEqual(self.site.report("cookies-before"), {"name": "cookies-before", "server": [], "page": []})
        self.assertEqual(self.site.report("cookies-set")["page"], ALL)
        self.assertEqual(self.shell.close(), 0)
        output = self.shell.log.read_text(errors="replace")
        for name, damaged in (("cookies.sqlite", DAMAGED_COOKIES), ("permissions.json", DAMAGED_PERMISSIONS)):
            kept = self.kept_aside(name)
            self.assertEqual(len(kept), 1, name)
            self.assertEqual(kept[0].read_bytes(), damaged, name)
            self.assertIn(f"warning: {self.profile / name} cannot be read (", output)
            self.assertIn(f"); it is kept as {kept[0]} and a new one is used", output)

        # What is there now, many files made by the engine with its own modes, is private after
        # the next start (what that run makes is inside private folders).
        existing = [path for folder in (self.profile, self.cache)
                    for path in [folder, *folder.rglob("*")] if not path.is_symlink()]
        self.assertIn(self.profile / "cookies.sqlite", existing)
        again = Shell(home=self.home)
        self.addCleanup(again.stop)
        before = self.site.report("cookies-before")
        self.assertEqual(before["server"], KEPT)
        self.assertEqual(before["page"], KEPT)
        self.assertEqual(again.close(), 0)
        # Nothing more was set aside, and the profile is the user's alone.
        self.assertEqual(len(self.kept_aside("cookies.sqlite")), 1)
        self.assertIn(self.profile / "storage" / "kept.db", existing)
        for path in existing:
            if path.exists():
                self.assertEqual(stat.S_IMODE(path.stat().st_mode), 0o700 if path.is_dir() else 0o600, path)


if __name__ == "__main__":
    unittest.main()
