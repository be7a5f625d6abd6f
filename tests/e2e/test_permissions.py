"""Sites asking for permissions: a dialog names the site and asks, and the answer is kept in
the profile for the next start; allowed notifications reach the desktop's notification service."""
import unittest

import accessible
from harness import LOCAL_PORT, REMOTE_PORT, Notifications, Shell, ShellTest

NOTICE = {"summary": "Build finished", "body": "All 12 checks passed."}
DENIED = 1  # the geolocation error code for a refusal


class Permissions(ShellTest):
    front_page = "permissions.html"
    shell_env = {"NO_AT_BRIDGE": "0"}  # the test answers the dialog as a user would
    window_manager = True

    def setUp(self):
        self.notifications = Notifications(self)
        super().setUp()

    def answer(self, question, button):
        """Waits for the dialog that asks `question` and clicks `button` in it."""
        accessible.press(self.shell.process.pid, [("label", question), ("push button", button)], button,
                         lambda x, y: self.shell.click(x, y, screen=True), windows={"alert"})

    def test_answers_given_in_the_dialog_are_kept_across_a_restart(self):
        before = self.site.report("notifications-before")
        self.assertEqual((before["query"], before["permission"]), ("prompt", "default"))
        self.shell.click(*before["button"])
        self.answer(f"http://127.0.0.1:{LOCAL_PORT} wants to show notifications.", "Allow")
        self.assertEqual(self.site.report("notifications"),
                         {"name": "notifications", "answer": "granted", "query": "granted"})
        self.assertEqual(self.site.report("geolocation-before")["query"], "prompt")
        self.answer(f"http://127.0.0.1:{REMOTE_PORT} wants to know your location.", "Block")
        self.assertEqual(self.site.report("geolocation")["code"], DENIED)
        notices = self.notifications.calls(1)
        self.assertEqual([{"summary": n["summary"], "body": n["body"]} for n in notices], [NOTICE])
        # The desktop matches the notice to the application's own entry.
        self.assertEqual([n["desktopEntry"] for n in notices], ["com.ruvo.solvane"])
        self.assertEqual(self.shell.close(), 0)

        # The next start asks nothing: each answer comes from the profile, before any dialog.
        again = Shell(home=self.home, env=self.shell_env)
        self.addCleanup(again.stop)
        before = self.site.report("notifications-before")
        self.assertEqual((before["query"], before["permission"]), ("granted", "granted"))
        again.click(*before["button"])
        self.assertEqual(self.site.report("notifications")["answer"], "granted")
        # (The engine tells pages that ask about a refused location "prompt", not "denied".)
        self.assertEqual(self.site.report("geolocation")["code"], DENIED)
        self.assertEqual(len(self.notifications.calls(2)), 2)
        self.assertEqual(accessible.nodes(again.process.pid, windows={"alert"}), [])
        self.assertTrue((self.home / "data" / "com.ruvo.solvane" / "permissions.json").is_file())
        self.assertEqual(again.close(), 0)


if __name__ == "__main__":
    unittest.main()
