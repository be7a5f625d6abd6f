"""Sites asking for permissions: a dialog names the site and asks, and the answer is kept in
the profile for the next start; allowed notifications reach the desktop's notification service."""
import json
import os
import shutil
import unittest

import accessible
from harness import LOCAL_PORT, REMOTE_PORT, Notifications, Shell, ShellTest, make_home

NOTICE = {"summary": "Build finished", "body": "All 12 checks passed."}
DENIED = 1  # the geolocation error code for a refusal


class Asking(ShellTest):
    """The permissions page, and a user who answers the dialogs."""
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


class Permissions(Asking):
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


class ConfiguredPermissions(Asking):
    """An application that answers for its own front end in its configuration: notifications
    allowed and the location denied there, with no question (its front end is opened with
    "?ask-location"), while another origin is asked."""
    start_shell = False

    def test_the_front_end_is_answered_by_the_configuration_and_other_origins_are_asked(self):
        self.home = make_home()
        self.addCleanup(shutil.rmtree, self.home, ignore_errors=True)
        self.shell = Shell(home=self.home, env=self.shell_env, executable=os.environ["SOLVANE_PERMITTED_EXE"])
        self.addCleanup(self.shell.stop)
        before = self.site.report("notifications-before")
        self.assertEqual((before["query"], before["permission"]), ("granted", "granted"))
        self.shell.click(*before["button"])
        # Granted with no dialog answered: a question would hold the page's request until then.
        self.assertEqual(self.site.report("notifications"),
                         {"name": "notifications", "answer": "granted", "query": "granted"})
        self.assertEqual(len(self.notifications.calls(1)), 1)
        self.assertEqual(self.site.report("own-geolocation")["code"], DENIED)

        # The other origin is a stranger: asked, and its answer kept as ever.
        self.assertEqual(self.site.report("geolocation-before")["query"], "prompt")
        self.answer(f"http://127.0.0.1:{REMOTE_PORT} wants to know your location.", "Block")
        self.assertEqual(self.site.report("geolocation")["code"], DENIED)
        self.assertEqual(self.shell.close(), 0)
        kept = json.loads((self.home / "data" / "com.ruvo.solvane" / "permissions.json").read_text())
        self.assertEqual(kept, {"sites": {f"http://127.0.0.1:{REMOTE_PORT}": {"geolocation": "block"}}})

if __name__ == "__main__":
    unittest.main()
