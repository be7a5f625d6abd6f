"""Hostile pages: another origin's calls while its frame navigates to the front end, a bridge
kept from a child that left, opaque origins of the front end, and a page that replaces the
globals the bridge uses. Nothing may reach the desktop."""
import unittest

from harness import LOCAL_PORT, ShellTest

ACL = "Command {} not allowed by ACL"
SUFFIX = "! This greeting comes from solvane's native side!"


class Attacks(ShellTest):
    def assert_nothing_opened(self):
        self.assertEqual(self.shell.opened(1, timeout=3), [])

    def assert_all_refused(self, outcomes):
        for command, ok, *value in outcomes:
            self.assertFalse(ok, f"{command} answered {value}")
            self.assertEqual(value, [ACL.format(command)])


class NavigatingFrame(Attacks):
    targets = [f"http://127.0.0.1:{LOCAL_PORT}/hang", f"http://127.0.0.1:{LOCAL_PORT}/attachment",
               "hull://localhost/index.html"]
    front_page = "attack-host.html"
    site_data = {"attack": ["attack-navigating.html?to=" + target for target in targets]}

    def test_calls_keep_their_own_origin_while_the_frame_navigates(self):
        for target in self.targets:
            last = None
            # Wait for a report made once calls had time to settle, or the page's last one.
            while last is None or (last["attempts"] < 20 and not last["final"]):
                last = self.site.report("navigating:" + target)
            self.assertTrue(last["outcomes"], target)
            self.assert_all_refused(last["outcomes"])
        self.assert_nothing_opened()


class OpaqueOrigins(Attacks):
    front_page = "attack-host.html"

    def test_sandboxed_and_data_frames_of_the_front_end_are_remote(self):
        sandboxed = self.site.report("opaque:sandboxed")
        self.assertEqual(sandboxed["origin"], "null")
        data = self.site.report("opaque:data")
        for frame in (sandboxed, data):
            for command in ("greet", "plugin:opener|open_url"):
                self.assertEqual(frame[command], {"ok": False, "value": ACL.format(command)})
        self.site.report("asset-loaded")
        self.assert_nothing_opened()


class KeptBridge(Attacks):
    front_page = "attack-host.html"
    site_data = {"attack": ["attack-keeper.html"]}

    def test_a_bridge_kept_from_a_child_that_left_does_nothing(self):
        kept = self.site.report("kept")
        for command, *settled in kept["outcomes"]:
            self.assertIn(settled, (["pending"], [False, ACL.format(command)]), command)
        self.assert_nothing_opened()


class TamperedGlobals(Attacks):
    front_page = "tampered.html"

    def test_what_the_page_defines_later_changes_nothing_that_is_sent(self):
        report = self.site.report("tampered")
        self.assertEqual(report["greet"], {"ok": True, "value": "Hello, rerouted" + SUFFIX})
        self.assertEqual(report["bytes"], {"ok": False, "value":
                         "invalid args `name` for command `greet`: command greet expected a value "
                         "for key name but the IPC call used a bytes payload"})
        self.assertEqual(report["command"], {"ok": True, "value": "solvane"})
        self.assertEqual(report["plain"], {"ok": True, "value": "Hello, plain" + SUFFIX})
        self.assert_nothing_opened()


if __name__ == "__main__":
    unittest.main()
