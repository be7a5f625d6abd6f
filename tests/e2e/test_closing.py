"""Closing the window ends the program with status 0 whatever the page is doing; a page with
unsaved work may ask "Leave page?"."""
import unittest

import accessible
from harness import Shell, ShellTest

QUESTION = [("label", "Leave page?"), ("label", "Changes you made may not be saved."),
            ("push button", "Stay"), ("push button", "Leave")]


class Closing(ShellTest):
    front_page = "busy.html"
    start_shell = False

    def test_closes_a_window_whose_page_is_busy(self):
        for way in ("loop", "dialogs", "calls", "leaving"):
            with self.subTest(way=way):
                self.site.data = {"way": way}
                shell = Shell()
                self.addCleanup(shell.stop)
                self.site.report("busy")
                shell.window()
                # Generous: a close that waits on the page would take far longer.
                self.assertEqual(shell.close(timeout=5), 0)


class UnsavedWork(ShellTest):
    front_page = "unsaved.html"
    shell_env = {"NO_AT_BRIDGE": "0"}  # the test answers the question as a user would
    window_manager = True

    def work_in_the_page(self):
        ready = self.site.report("ready")
        self.shell.click(*ready["draft"])
        self.shell.press("a")
        self.assertEqual(self.site.report("typed")["text"], "a")

    def question(self):
        return accessible.wait_for(self.shell.process.pid, QUESTION, windows={"alert"})

    def press(self, button):
        accessible.press(self.shell.process.pid, QUESTION, button,
                         lambda x, y: self.shell.click(x, y, screen=True), windows={"alert"})

    def test_the_user_may_stay_and_then_leave(self):
        self.work_in_the_page()
        self.shell.request_close()
        self.press("Stay")
        # Still there, and the work goes on.
        self.shell.press("b")
        self.assertEqual(self.site.report("typed")["text"], "ab")
        self.shell.request_close()
        self.press("Leave")
        self.assertEqual(self.shell.process.wait(timeout=20), 0)

    def test_a_second_close_request_closes_at_once(self):
        self.work_in_the_page()
        self.shell.request_close()
        self.question()
        self.assertEqual(self.shell.close(), 0)

    def test_a_page_the_user_did_not_touch_is_closed_without_a_question(self):
        self.site.report("ready")
        self.assertEqual(self.shell.close(), 0)


class StuckAfterWork(ShellTest):
    front_page = "stuck.html"
    window_manager = True

    def test_a_page_that_stops_answering_after_the_user_worked_in_it_cannot_keep_the_window_open(self):
        self.shell.click(*self.site.report("ready")["work"])
        self.site.report("working")
        self.assertEqual(self.shell.close(), 0)


if __name__ == "__main__":
    unittest.main()
