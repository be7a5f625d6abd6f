"""Finding the way: the page shown while the front end does not answer, reloading, and the
window's history, driven by keyboard and mouse under a window manager."""
import unittest

import accessible
from harness import LOCAL_PORT, REMOTE_PORT, ShellTest

FRONT = f"http://127.0.0.1:{LOCAL_PORT}/"
ELSEWHERE = f"http://127.0.0.1:{REMOTE_PORT}/elsewhere.html"
BACK_BUTTON, FORWARD_BUTTON = 8, 9


class UnreachableFrontEnd(ShellTest):
    front_page = "navigation.html"
    serve_front_end = False
    shell_env = {"NO_AT_BRIDGE": "0"}  # the test reads the window as a screen reader would
    window_manager = True

    def test_our_page_stands_in_until_the_front_end_answers_and_then_it_is_shown(self):
        shown = accessible.wait_for(self.shell.process.pid, [
            ("heading", "solvane cannot show its page"),
            ("paragraph", f"The server at 127.0.0.1:{LOCAL_PORT} refused the connection."),
            ("paragraph", "solvane keeps trying and shows the page as soon as it answers."),
            ("push button", "Retry"),
        ])
        detail = [node.text for node in shown if node.text.startswith(FRONT)]
        self.assertEqual(detail, [FRONT + "\nCould not connect to 127.0.0.1: Connection refused"])

        # Retrying by hand while nothing answers keeps our page, and the retries, going.
        retry = next(node for node in shown if node.role == "push button")
        self.shell.click(*retry.centre(), screen=True)
        self.shell.press("F5")
        accessible.wait_for(self.shell.process.pid, [("push button", "Retry")])

        self.site.serve_front_end()
        front = self.site.report("front", timeout=40)
        self.assertEqual(front["href"], FRONT)
        self.assertEqual(front["history"], 1, "the front end takes our page's place")
        self.assertEqual(self.shell.close(), 0)


class Reload(ShellTest):
    front_page = "navigation.html"
    window_manager = True

    def test_f5_and_ctrl_r_reload_the_front_end_and_any_other_page(self):
        front = self.site.report("front")
        for keys in ("F5", "ctrl+r", "shift+F5"):
            self.shell.press(keys)
            self.assertEqual(self.site.report("front")["restored"], False, keys)
        self.shell.click(*front["link"])
        self.assertEqual(self.site.report("elsewhere")["href"], ELSEWHERE)
        for keys in ("F5", "ctrl+r"):
            self.shell.press(keys)
            self.assertEqual(self.site.report("elsewhere")["href"], ELSEWHERE, keys)
        self.assertEqual(self.shell.close(), 0)


class History(ShellTest):
    front_page = "navigation.html"
    window_manager = True

    def test_keys_and_mouse_buttons_go_back_to_the_front_end_and_forward_again(self):
        front = self.site.report("front")
        moves = [
            (lambda: self.shell.click(*front["link"]), "elsewhere"),
            (lambda: self.shell.press("alt+Left"), "front"),
            (lambda: self.shell.press("alt+Right"), "elsewhere"),
            (lambda: self.shell.click(200, 200, BACK_BUTTON), "front"),
            (lambda: self.shell.click(200, 200, FORWARD_BUTTON), "elsewhere"),
            (lambda: self.shell.press("alt+Left"), "front"),
        ]
        for step, (move, page) in enumerate(moves):
            move()
            self.assertEqual(self.site.report(page)["href"], FRONT if page == "front" else ELSEWHERE, step)
        self.assertEqual(self.shell.close(), 0)


class DeadLink(ShellTest):
    front_page = "navigation.html"
    shell_env = {"NO_AT_BRIDGE": "0"}
    window_manager = True

    def test_a_link_to_a_site_that_does_not_answer_shows_our_page_and_alt_left_leads_back(self):
        front = self.site.report("front")
        self.shell.click(*front["dead"])
        accessible.wait_for(self.shell.process.pid, [
            ("paragraph", "The server at 127.0.0.1:47815 refused the connection."),
            ("push button", "Retry"),
        ])
        self.shell.press("alt+Left")
        self.assertEqual(self.site.report("front")["href"], FRONT)
        self.assertEqual(self.shell.close(), 0)


if __name__ == "__main__":
    unittest.main()
