"""Paths from a real page: the folders as the environment and the user's settings name them,
and the POSIX path operations."""
import os
import shutil
import tempfile
import unittest
from pathlib import Path

from harness import Shell, ShellTest

IDENTIFIER = "com.ruvo.solvane"


def resolved(value):
    return {"ok": True, "value": value}


def rejected(text):
    return {"ok": False, "value": text}


class Paths(ShellTest):
    front_page = "paths.html"
    start_shell = False

    def setUp(self):
        super().setUp()
        self.root = Path(tempfile.mkdtemp(prefix="solvane-paths-"))
        self.addCleanup(shutil.rmtree, self.root, ignore_errors=True)
        config = self.root / "config"
        config.mkdir()
        (config / "user-dirs.dirs").write_text(
            'XDG_DESKTOP_DIR="$HOME/Schreibtisch"\n'
            f'XDG_DOWNLOAD_DIR="{self.root}/incoming"\n'
            'XDG_MUSIC_DIR="$HOME/from-the-file"\n')
        self.env = {
            "XDG_CONFIG_HOME": str(config),
            "XDG_DATA_HOME": str(self.root / "data"),
            "XDG_CACHE_HOME": str(self.root / "cache"),
            "XDG_BIN_HOME": str(self.root / "bin"),
            "XDG_MUSIC_DIR": str(self.root / "music"),
            "XDG_RUNTIME_DIR": "",  # not absolute: the rules treat it as unset
            "TMPDIR": str(self.root / "tmp"),
        }
        self.shell = Shell(env=self.env)
        self.addCleanup(self.shell.stop)

    def test_folders_follow_the_environment_then_user_dirs_then_the_defaults(self):
        report = self.site.report("paths")
        home = str(self.shell.home)
        data, cache, config = self.env["XDG_DATA_HOME"], self.env["XDG_CACHE_HOME"], self.env["XDG_CONFIG_HOME"]
        expected = {
            "home": home,
            "desktop": f"{home}/Schreibtisch",
            "document": f"{home}/Documents",
            "download": f"{self.root}/incoming",
            "picture": f"{home}/Pictures",
            "audio": self.env["XDG_MUSIC_DIR"],
            "video": f"{home}/Videos",
            "public": f"{home}/Public",
            "template": f"{home}/Templates",
            "font": f"{data}/fonts",
            "config": config,
            "data": data,
            "localData": data,
            "cache": cache,
            "temp": self.env["TMPDIR"],
            "executable": self.env["XDG_BIN_HOME"],
            "resource": os.path.dirname(os.path.realpath(os.environ["SOLVANE_EXE"])),
            "appConfig": f"{config}/{IDENTIFIER}",
            "appData": f"{data}/{IDENTIFIER}",
            "appLocalData": f"{data}/{IDENTIFIER}",
            "appCache": f"{cache}/{IDENTIFIER}",
            "appLog": f"{data}/{IDENTIFIER}/logs",
        }
        for name, folder in expected.items():
            self.assertEqual(report[f"folder:{name}"], resolved(folder), name)
        self.assertEqual(report["folder:runtime"], rejected("this system has no `runtime` folder"))
        self.assertEqual(report["inside"], resolved(f"{data}/{IDENTIFIER}/saves/one.json"))

    def test_refusals_and_posix_operations(self):
        report = self.site.report("paths")
        bad = "invalid args `{}` for command `resolve_directory`: "
        expected = {
            "absolute": rejected(bad.format("path") + "`/etc/passwd` is not relative to the folder"),
            "escaping": rejected(bad.format("path") + "`a/../../x` leaves the folder"),
            "unknown": rejected(bad.format("directory") + "unknown folder `attic`"),
            "normalize": resolved("/a/c"),
            "join": resolved("a/c"),
            "resolve": resolved("/x/z"),
            "dirname": resolved("/a/b"),
            "extname": resolved(".gz"),
            "basename": resolved("c"),
            "is_absolute": resolved(False),
            "not_a_list": rejected("invalid args `paths` for command `join`: invalid type: "
                                   'string "a", expected a list of paths'),
            "api_join": resolved("a/b"),
            "sep": "/",
            "delimiter": ":",
        }
        for label, answer in expected.items():
            self.assertEqual(report[label], answer, label)

    def test_control_characters_are_refused_in_every_path_argument(self):
        report = self.site.report("paths")
        refused = 'invalid args `{}` for command `{}`: string "{}" contains the control character {}, which no path may contain'
        expected = {
            "nul:resolve_directory": ("path", "..\\u{0}/etc/passwd", "U+0000"),
            "nul:resolve": ("paths", "a\\u{0}b", "U+0000"),
            "nul:normalize": ("path", "a\\u{0}b", "U+0000"),
            "nul:join": ("paths", "a\\u{0}b", "U+0000"),
            "nul:dirname": ("path", "a\\u{0}b", "U+0000"),
            "nul:extname": ("path", "a\\u{0}b", "U+0000"),
            "nul:basename": ("path", "a\\u{0}b", "U+0000"),
            "nul:is_absolute": ("path", "a\\u{0}b", "U+0000"),
            "nul:from_path": ("path", "/etc/hostname\\u{0}.png", "U+0000"),
            "newline:join": ("paths", "b\\nc", "U+000A"),
            "escape:normalize": ("path", "a\\u{1b}[2Jb", "U+001B"),
        }
        for label, (key, shown, code) in expected.items():
            command = label.split(":")[1]
            self.assertEqual(report[label], rejected(refused.format(key, command, shown, code)), label)


if __name__ == "__main__":
    unittest.main()
