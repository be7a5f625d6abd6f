"""A front-end server that fails in the ways servers do never leaves a blank window: an error
status with no page of its own, and an answer cut short, show our page naming the cause, whose
retries wait longer each time; a late answer is waited for with a notice saying so; a server's
own error page is shown as it is."""
import socket
import struct
import threading
import time
import unittest

import accessible
from harness import LOCAL_PORT, ShellTest

SITE = f"127.0.0.1:{LOCAL_PORT}"


class FailingFrontEnd(ShellTest):
    """Serves the front page through `answer`, recording when each request came."""

    shell_env = {"NO_AT_BRIDGE": "0"}  # the test reads the window as a screen reader would
    window_manager = True

    def setUp(self):
        self.asked = []
        self.lock = threading.Lock()
        self.routes = {"/": self.record}
        super().setUp()

    def record(self, handler):
        with self.lock:
            self.asked.append(time.monotonic())
        self.answer(handler)

    def attempts(self):
        """The request times grouped into attempts: our page's check and the load that follows
        it come together."""
        with self.lock:
            times = list(self.asked)
        groups = []
        for at in times:
            if groups and at - groups[-1][-1] < 0.5:
                groups[-1].append(at)
            else:
                groups.append([at])
        return [group[0] for group in groups]

    def assert_retries_wait_longer_each_time(self, sentence):
        accessible.wait_for(self.shell.process.pid, [
            ("heading", "solvane cannot show its page"),
            ("paragraph", sentence),
            ("push button", "Retry"),
        ])
        time.sleep(16)
        attempts = self.attempts()
        gaps = [later - earlier for earlier, later in zip(attempts, attempts[1:])]
        minutes = (self.asked[-1] - self.asked[0]) / 60
        print(f"\n{len(self.asked)} requests in {minutes * 60:.1f} s "
              f"({len(self.asked) / minutes:.0f} a minute); pauses {[round(g, 1) for g in gaps]}",
              flush=True)
        # 1, 2, 4 and 8 s, each measured from the last attempt's failure.
        self.assertGreaterEqual(len(gaps), 3, gaps)
        for gap, pause in zip(gaps, (1, 2, 4, 8)):
            self.assertGreaterEqual(gap, pause * 0.9, gaps)
            self.assertLess(gap, pause + 2, gaps)
        # Our page stays, never a blank window.
        accessible.wait_for(self.shell.process.pid, [("paragraph", sentence)])


class EmptyErrorAnswer(FailingFrontEnd):
    @staticmethod
    def answer(handler):
        handler.send_response(500)
        handler.send_header("Content-Length", "0")
        handler.end_headers()

    def test_our_page_names_the_status(self):
        self.assert_retries_wait_longer_each_time(
            f"The server at {SITE} answered with an error (500 Internal Server Error) and no page.")


class AnswerCutShort(FailingFrontEnd):
    @staticmethod
    def answer(handler):
        handler.send_response(200)
        handler.send_header("Content-Type", "text/html")
        handler.send_header("Content-Length", "100000")
        handler.end_headers()
        handler.wfile.write(b"<p>the start of a page")
        handler.wfile.flush()
        # Reset, as a server that fails half-way does.
        handler.connection.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, struct.pack("ii", 1, 0))
        handler.connection.close()
        handler.close_connection = True

    def test_our_page_says_the_connection_was_cut_off(self):
        self.assert_retries_wait_longer_each_time(
            f"The connection to {SITE} was cut off before the page was complete.")


class LateAnswer(FailingFrontEnd):
    late_s = 8

    def answer(self, handler):
        time.sleep(self.late_s)
        body = (b"<!doctype html><p>late but here</p><script>fetch('/report', "
                b"{method: 'POST', body: JSON.stringify({name: 'late-page'})})</script>")
        handler.send(body, "text/html")

    def test_the_window_says_what_it_waits_for_until_the_page_comes(self):
        waiting = ("label", f"Waiting for {SITE}…")
        accessible.wait_for(self.shell.process.pid, [waiting], timeout=self.late_s - 1)
        self.site.report("late-page", timeout=20)
        shown = accessible.wait_for(self.shell.process.pid, [("paragraph", "late but here")])
        deadline = time.monotonic() + 5
        while waiting in {(node.role, node.text or node.name) for node in shown}:
            self.assertLess(time.monotonic(), deadline, "the notice stays")
            time.sleep(0.2)
            shown = accessible.nodes(self.shell.process.pid)
        self.assertEqual(self.shell.close(), 0)


class OwnErrorPage(FailingFrontEnd):
    @staticmethod
    def answer(handler):
        body = (b"<!doctype html><p>The server's own apology</p><script>fetch('/report', "
                b"{method: 'POST', body: JSON.stringify({name: 'own-error-page'})})</script>")
        handler.send_response(503)
        handler.send_header("Content-Type", "text/html")
        handler.send_header("Content-Length", str(len(body)))
        handler.end_headers()
        handler.wfile.write(body)

    def test_is_shown_as_it_is(self):
        self.site.report("own-error-page")
        accessible.wait_for(self.shell.process.pid, [("paragraph", "The server's own apology")])
        self.assertEqual(len(self.asked), 1)
        self.assertEqual(self.shell.close(), 0)


if __name__ == "__main__":
    unittest.main()
