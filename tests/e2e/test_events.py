"""Page events: listeners in the front end and its frames, emission, targets and refusals."""
import unittest

from harness import ShellTest

ACL = "Command {} not allowed by ACL"


class Events(ShellTest):
    front_page = "events.html"

    def test_events_reach_every_local_listener_in_order_and_never_a_cross_origin_frame(self):
        top = self.site.report("events")
        emitted = [{"n": 1}, {"n": 2}, {"n": 3}, 4, 5]
        self.assertEqual(top["got"]["a"], emitted + [6])
        self.assertEqual(top["got"]["b"], [["ping", payload] for payload in emitted])
        same = self.site.report("frame:same")
        self.assertEqual(same, {"name": "frame:same", "listened": "ok", "got": emitted + [6]})
        cross = self.site.report("frame:cross")
        self.assertEqual(cross["listened"], ACL.format("plugin:event|listen"))
        self.assertEqual(cross["got"], [])

    def test_refuses_bad_names_targets_and_payloads(self):
        top = self.site.report("events")
        expected = {
            "badName": "invalid args `event` for command `emit`: event names hold only letters, "
                       "digits, `-`, `/`, `:` and `_`",
            "platformName": "invalid args `event` for command `emit`: events named `hull://…` are "
                            "the platform's own",
            "badTarget": "invalid args `target` for command `emit_to`: unknown target kind `Planet`",
            "noTarget": "invalid args `target` for command `emit_to`: command emit_to missing "
                        "required key target",
            "noHandler": "invalid args `handler` for command `listen`: command listen missing "
                         "required key handler",
            "bytesPayload": "invalid args `event` for command `emit`: command emit expected a value "
                            "for key event but the IPC call used a bytes payload",
        }
        for label, text in expected.items():
            self.assertEqual(top[label], {"ok": False, "value": text}, label)


class Burst(ShellTest):
    front_page = "event-burst.html"

    def test_events_emitted_at_once_arrive_once_each_in_order_and_before_their_answers(self):
        self.assertEqual(self.site.report("burst"),
                         {"name": "burst", "heard": 20000, "inOrder": True, "twice": 0,
                          "answeredFirst": 0})


class Navigation(ShellTest):
    front_page = "navigate-listeners.html"

    def test_the_next_page_hears_only_its_own_listeners(self):
        self.assertEqual(self.site.report("next-page")["got"], [[1, 1], [1, 2], [1, 3]])


if __name__ == "__main__":
    unittest.main()
