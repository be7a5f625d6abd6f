"""The platform's services in the example application that turns them on: files in its data
folder, and every way out of that scope refused with its text."""
import os
import shutil
import unittest

from harness import Shell, ShellTest, make_home

IDENTIFIER = "com.ruvo.solvane"


def resolved(value):
    return {"ok": True, "value": value}


def rejected(text):
    return {"ok": False, "value": text}


class Files(ShellTest):
    serve_front_end = False
    start_shell = False

    def setUp(self):
        super().setUp()
        self.home = make_home()
        self.addCleanup(shutil.rmtree, self.home, ignore_errors=True)
        outside = self.home / "outside"
        outside.mkdir()
        (outside / "secret.txt").write_text("secret")
        self.data = self.home / "data" / IDENTIFIER
        self.data.mkdir(parents=True)
        (self.data / "escape").symlink_to(outside)
        (self.data / "secret-link").symlink_to(outside / "secret.txt")

    def test_uses_the_data_folder_and_refuses_every_way_out(self):
        shell = Shell(home=self.home, executable=os.environ["SOLVANE_VITE_EXE"])
        self.addCleanup(shell.stop)
        report = self.site.report("vite-services", timeout=60)
        self.assertNotIn("error", report)
        fs = report["fs"]
        data = str(self.data)
        self.assertEqual(fs["data"], data)
        for name in ["mkdir", "writeText", "append", "writeBytes", "remove"]:
            with self.subTest(call=name):
                self.assertEqual(fs[name], resolved(None))
        self.assertEqual(fs["readText"], resolved("ünï 😀!"))
        self.assertEqual(fs["readBytes"], resolved([0, 1, 2, 255]))
        self.assertTrue(fs["stat"]["ok"])
        self.assertEqual((fs["stat"]["value"]["kind"], fs["stat"]["value"]["size"]), ("file", 4))
        listed = {entry["name"]: entry["kind"] for entry in fs["list"]["value"]}
        self.assertEqual(listed, {"a.txt": "file", "b.bin": "file", "deep": "folder"})
        self.assertEqual(fs["big"], {"wrote": True, "same": True})
        self.assertEqual(fs["removed"], rejected(
            f"cannot describe `{data}/notes`: No such file or directory"))
        self.assertFalse((self.data / "notes").exists())

        link = "leads through a link, which file access does not follow"
        refusals = {
            "outside": f"`{self.home}/outside/secret.txt` is outside the application's data "
                       "folder and the files and folders chosen for this window",
            "throughLink": f"`{data}/escape/secret.txt` {link}",
            "linkedFile": f"`{data}/secret-link` {link}",
            "plantThroughLink": f"`{data}/escape/planted.txt` {link}",
            "climbing": f"`{data}/../../outside/secret.txt` climbs with `..`, which file access "
                        "does not follow",
            "relative": "`outside/secret.txt` is not an absolute path",
            "removeData": f"`{data}` is a granted folder itself, which is not removed",
        }
        for name, text in refusals.items():
            with self.subTest(call=name):
                self.assertEqual(fs[name], rejected(text))
        self.assertFalse(fs["badPath"]["ok"])
        self.assertIn("contains the control character U+0000", fs["badPath"]["value"])
        self.assertFalse(fs["badData"]["ok"])
        self.assertTrue(fs["badData"]["value"].startswith(
            "invalid args `data` for command `write_file`"), fs["badData"]["value"])
        self.assertFalse((self.home / "outside" / "planted.txt").exists())
        self.assertEqual((self.home / "outside" / "secret.txt").read_text(), "secret")
        self.assertEqual(shell.close(), 0)


if __name__ == "__main__":
    unittest.main()
