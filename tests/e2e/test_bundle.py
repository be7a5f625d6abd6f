"""A front end that ships inside the program: served from the asset origin with no server at the
front-end address, every kind of file with its type, the configured policy enforced, the bridge
open to it as a local page, and the storage the engine grants a page there."""
import os
import unittest

from harness import Shell, ShellTest

GREETING = "Hello, bundle! This greeting comes from solvane's native side!"


class Bundle(ShellTest):
    serve_front_end = False
    start_shell = False

    def test_serves_the_bundled_front_end_with_types_policy_and_bridge(self):
        shell = Shell(executable=os.environ["SOLVANE_BUNDLED_EXE"])
        self.addCleanup(shell.stop)
        report = self.site.report("bundle")
        self.assertEqual(report["href"], "hull://localhost/index.html")
        self.assertEqual(report["greet"], GREETING)
        self.assertEqual(report["module"], "from a module")
        self.assertEqual(report["charset"], "UTF-8")
        self.assertFalse(report["inline"], "the policy forbids inline scripts")
        self.assertEqual(report["color"], "rgb(1, 2, 3)")
        self.assertEqual(report["add"], 5)
        self.assertEqual(report["image"], [3, 2])

        files = report["files"]
        types = {"/": "text/html", "style.css": "text/css", "main.js": "text/javascript",
                 "lib/message.mjs": "text/javascript", "add.wasm": "application/wasm",
                 "pixel.png": "image/png"}
        for path, kind in types.items():
            with self.subTest(path=path):
                self.assertEqual(files[path]["status"], 200)
                self.assertEqual(files[path]["type"], kind)
                self.assertEqual(files[path]["length"], str(files[path]["bytes"]))
                self.assertEqual(files[path]["header"], "yes")
        self.assertIn("default-src 'self'", files["/"]["policy"])
        self.assertIsNone(files["style.css"]["policy"])
        for path in ["missing.js", "lib/", "lib%2f..%2fstyle.css", "a%00b"]:
            with self.subTest(path=path):
                self.assertEqual(files[path]["status"], 404)
        storage = report["storage"]
        self.assertEqual((storage["local"], storage["indexed"], storage["cookie"]), ("local", "indexed", ""))
        self.assertIn("HTTP or HTTPS", storage["serviceWorker"])
        self.assertIn("not HTTP/HTTPS", storage["cache"])
        part = report["part"]
        self.assertEqual((part["status"], part["range"], part["bytes"]), (206, "bytes 1-3/74", 3))
        self.assertEqual(shell.close(), 0)

    def test_runs_a_front_end_built_with_vite(self):
        shell = Shell(executable=os.environ["SOLVANE_VITE_EXE"])
        self.addCleanup(shell.stop)
        report = self.site.report("vite")
        self.assertNotIn("error", report)
        self.assertEqual(report["href"], "hull://localhost/index.html")
        self.assertEqual(report["greet"], "Hello, vite! This greeting comes from solvane's native side!")
        self.assertEqual(report["bundleType"], "unknown")
        self.assertEqual(report["add"], 42)
        self.assertEqual(report["image"], [3, 2])
        self.assertTrue(report["font"])
        self.assertEqual(report["color"], "rgb(4, 5, 6)")
        types = {file["url"].rsplit(".", 1)[-1]: (file["status"], file["type"]) for file in report["files"]}
        self.assertEqual(types, {"html": (200, "text/html"), "js": (200, "text/javascript"),
                                 "css": (200, "text/css"), "ttf": (200, "font/ttf"),
                                 "wasm": (200, "application/wasm"), "png": (200, "image/png")})
        # Its configuration sends a plain link to another origin to the browser.
        self.assertEqual(shell.opened(1), ["https://example.org/away"])
        self.assertEqual(shell.close(), 0)


if __name__ == "__main__":
    unittest.main()
