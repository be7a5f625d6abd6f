"""What the web view keeps in its profile from one start to the next."""
import email.utils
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


if __name__ == "__main__":
    unittest.main()
