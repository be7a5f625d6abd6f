"""Calls through the real bridge: greet, its errors, the permission gate, origins and frames."""
import json
import os
import pathlib
import shutil
import subprocess
import unittest

from harness import ShellTest

SUFFIX = "! This greeting comes from solvane's native side!"
ARGS = "invalid args `name` for command `greet`: "


def resolved(value):
    return {"ok": True, "value": value}


def rejected(text):
    return {"ok": False, "value": text}


class LocalPage(ShellTest):
    front_page = "bridge.html"

    def test_calls_from_the_front_end_page(self):
        report = self.site.report("bridge")
        expected = {
            "world": resolved("Hello, World" + SUFFIX),
            "empty": resolved("Hello, " + SUFFIX),
            "tricky": resolved('Hello, a "quoted" \\ back\nslash ünï 😀' + SUFFIX),
            "extra": resolved("Hello, x" + SUFFIX),
            "upperKey": rejected(ARGS + "command greet missing required key name"),
            "noMembers": rejected(ARGS + "command greet missing required key name"),
            "stringPayload": rejected(ARGS + "command greet missing required key name"),
            "numberPayload": rejected(ARGS + "command greet missing required key name"),
            "null": rejected(ARGS + "invalid type: null, expected a borrowed string"),
            "number": rejected(ARGS + "invalid type: integer `42`, expected a borrowed string"),
            "negative": rejected(ARGS + "invalid type: integer `-7`, expected a borrowed string"),
            "float": rejected(ARGS + "invalid type: floating point `1.5`, expected a borrowed string"),
            "bool": rejected(ARGS + "invalid type: boolean `true`, expected a borrowed string"),
            "array": rejected(ARGS + "invalid type: sequence, expected a borrowed string"),
            "map": rejected(ARGS + "invalid type: map, expected a borrowed string"),
            "bytes": rejected(ARGS + "command greet expected a value for key name but the IPC call used a bytes payload"),
            "arrayBuffer": rejected(ARGS + "command greet expected a value for key name but the IPC call used a bytes payload"),
            "Greet": rejected("Command Greet not found"),
            "greetSpace": rejected("Command greet  not found"),
            "greeting": rejected("Command greeting not found"),
            "windowTitle": resolved("solvane"),
            "setTitle": rejected("Command plugin:window|set_title not allowed by ACL"),
            "openPath": rejected("Command plugin:opener|open_path not allowed by ACL"),
            "tray": rejected("plugin tray not found"),
            "unknownFacility": rejected("Command plugin:nothing|new not allowed by ACL"),
            # Services an application turns on: solvane's own configuration turns none on.
            "dialogOpen": rejected("Command plugin:dialog|open not allowed by ACL"),
            "fsRead": rejected("Command plugin:fs|read_file not allowed by ACL"),
            "appName": resolved("solvane"),
            "appIdentifier": resolved("com.ruvo.solvane"),
            "bundleType": resolved("unknown"),
            "deep": rejected("bridge message refused: arguments nest deeper than 128 levels"),
            "loneSurrogate": rejected("bridge message refused: it is not valid JSON"),
            "huge": rejected("bridge message refused: 17825812 bytes exceeds the limit of 16777216"),
            "afterBadInput": resolved("Hello, still here" + SUFFIX),
        }
        for label, outcome in expected.items():
            self.assertEqual(report[label], outcome, label)
        self.assertEqual(report["topPoster"], "undefined")
        self.assertIn(report["keyless"], ("no connector", "unanswered"))


class Batches(ShellTest):
    front_page = "batches.html"

    def expected(self, prefix, count):
        return [[True, "Hello, " + prefix + str(i) + SUFFIX] if i % 10 != 9
                else [False, "Command nope not found"] for i in range(count)]

    def test_calls_made_together_settle_once_each_in_order_and_a_navigation_keeps_them_apart(self):
        batch = self.site.report("batch")
        self.assertEqual(batch["outcomes"], self.expected("n", 2000))
        self.assertEqual(batch["order"], list(range(2000)))
        after = self.site.report("after")
        self.assertEqual(after["outcomes"], self.expected("new-", 50))
        self.assertEqual(after["order"], list(range(50)))


class Frames(ShellTest):
    front_page = "frames.html"

    def test_a_cross_origin_frame_is_remote_and_a_same_origin_frame_is_local(self):
        same = self.site.report("frame:same")
        self.assertEqual(same["greet"], resolved("Hello, frame" + SUFFIX))
        self.assertEqual(same["appName"], resolved("solvane"))
        cross = self.site.report("frame:cross")
        self.assertEqual(cross["origin"], "http://127.0.0.1:47814")
        self.assertEqual(cross["greet"], rejected("Command greet not allowed by ACL"))
        self.assertEqual(cross["appName"], rejected("Command plugin:app|name not allowed by ACL"))
        # The channel's fetch command passes the gate from anywhere.
        self.assertEqual(cross["fetch"], rejected("Command fetch not found"))


class RemoteTopPage(ShellTest):
    front_page = "leave.html"

    def test_a_page_on_another_port_is_remote(self):
        report = self.site.report("frame:remote-top")
        self.assertEqual(report["greet"], rejected("Command greet not allowed by ACL"))
        self.assertEqual(report["appName"], rejected("Command plugin:app|name not allowed by ACL"))


ROOT = pathlib.Path(__file__).resolve().parents[2]


def scripted_page_object():
    """The page object as the page scripts build it, run outside the engine."""
    program = (
        "require(process.argv[1]).pageObject(process.argv.slice(2))"
        ".then((built) => console.log(JSON.stringify(built)));"
    )
    scripts = ["hull/scripts/event.js", "hull/scripts/global_interface.js",
               "opener/scripts/global_opener.js"]
    output = subprocess.run(
        [shutil.which("node") or shutil.which("nodejs"), "-e", program,
         str(ROOT / "tests/api/page_api.js"), *(str(ROOT / script) for script in scripts)],
        check=True, capture_output=True, text=True).stdout
    return json.loads(output)


def declared_page_object():
    """The page object as the page API's package declares it, read by the TypeScript compiler:
    {"members": [...], "shape": {dotted name: {property: "function"|"object"|"value"}}}."""
    tools = os.environ.get("TYPESCRIPT_TOOLS")
    if not tools:
        raise AssertionError("TYPESCRIPT_TOOLS names no folder holding the TypeScript compiler")
    program = (
        "const [api, file, tools] = process.argv.slice(1);"
        "console.log(JSON.stringify(require(api).declarations(file, tools)));"
    )
    output = subprocess.run(
        [shutil.which("node") or shutil.which("nodejs"), "-e", program,
         str(ROOT / "tests/api/page_api.js"), str(ROOT / "packages/page-api/index.d.ts"), tools],
        check=True, capture_output=True, text=True).stdout
    return json.loads(output)


def shape_differences(seen, declared):
    """Every member present on one side and missing on the other, and every member whose kind
    differs, as lines of text; a page's member is a function, an object or any other value."""
    kind = {"function": "function", "object": "object"}
    lines = []
    for name in sorted(set(seen) | set(declared)):
        if name not in declared:
            lines.append(f"{name}: on the page, not declared")
            continue
        if name not in seen:
            lines.append(f"{name}: declared, not on the page")
            continue
        for prop in sorted(set(seen[name]) | set(declared[name])):
            member = f"{name}.{prop}"
            if prop not in declared[name]:
                lines.append(f"{member}: on the page, not declared")
            elif prop not in seen[name]:
                lines.append(f"{member}: declared, not on the page")
            elif kind.get(seen[name][prop], "value") != declared[name][prop]:
                lines.append(f"{member}: a {seen[name][prop]} on the page, declared as {declared[name][prop]}")
    return lines


class PageObject(ShellTest):
    front_page = "page-object.html"

    def test_the_running_page_sees_the_page_object_the_scripts_describe(self):
        report = self.site.report("page-object")
        built = scripted_page_object()
        self.assertEqual(report["members"], built["members"])
        self.assertEqual(report["shape"], built["shape"])
        self.assertEqual(report["refused"], rejected(
            "Command plugin:webview|create_webview_window not allowed by ACL"))

    def test_the_running_page_sees_the_page_object_the_package_declares(self):
        report = self.site.report("page-object")
        declared = declared_page_object()
        # The root's own members too, so that every difference is listed at once.
        seen = {"__HULL__": dict.fromkeys(report["members"], "object"), **report["shape"]}
        expected = {"__HULL__": dict.fromkeys(declared["members"], "object"), **declared["shape"]}
        self.assertEqual(shape_differences(seen, expected), [])


if __name__ == "__main__":
    unittest.main()
