"""The Windows installers, run silently under Wine in a prefix of their own: each puts solvane.exe
and the web view loader beside it into Program Files with a Start-menu shortcut and an uninstall
entry, carries the executable with its marker rewritten and no other byte changed, and its
uninstaller removes it all. Made again for an application with an address scheme of its own, each
registers the scheme among the user's classes and removes it again."""
import os
import pwd
import re
import shutil
import subprocess
import tempfile
import unittest
from pathlib import Path

from product import MARKER_STEM, ROOT, VERSION, WINDOWS_BUILD, WINE, marker

NSIS = WINDOWS_BUILD / f"solvane-{VERSION}-x64-setup.exe"
MSI = WINDOWS_BUILD / f"solvane-{VERSION}-x64.msi"
UNINSTALL = r"HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall"


class Prefix:
    """A fresh Wine prefix and home, so installs touch nothing else."""

    def __init__(self):
        self.home = Path(tempfile.mkdtemp(prefix="solvane-wine-"))
        self.env = dict(os.environ, HOME=str(self.home), WINEPREFIX=str(self.home / "prefix"),
                        WINEDEBUG="-all", WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d")
        self.drive = self.home / "prefix" / "drive_c"
        self.program_folder = self.drive / "Program Files" / "solvane"
        # The machine's Start menu, or the user's: Wine's installer service puts an MSI's
        # shortcuts into the user's even for a per-machine installation.
        self.shortcuts = [self.drive / folder / "Microsoft/Windows/Start Menu/Programs/solvane.lnk"
                          for folder in ("ProgramData", f"users/{pwd.getpwuid(os.getuid()).pw_name}/AppData/Roaming")]

    def run(self, *command):
        """Runs a Windows program and waits until every process it started has ended."""
        result = subprocess.run([str(WINE), *map(str, command)], env=self.env, capture_output=True,
                                text=True, timeout=600)
        subprocess.run(["wineserver", "-w"], env=self.env, timeout=600, check=True)
        return result

    def registry_value(self, key, name=None):
        """A registry value's data (the key's default value without `name`), or None when the key
        or value is missing."""
        result = self.run("reg", "query", key, *(["/v", name] if name else ["/ve"]))
        for line in result.stdout.splitlines():
            fields = re.split(r"\s{2,}|\t", line.strip(), maxsplit=2)
            if len(fields) >= 2 and fields[0] == (name or "(Default)") and fields[1].startswith("REG_"):
                return fields[2] if len(fields) == 3 else ""
        return None

    def close(self):
        subprocess.run(["wineserver", "-k"], env=self.env)
        shutil.rmtree(self.home, ignore_errors=True)


def changed_bytes(packaged, built):
    a, b = Path(packaged).read_bytes(), Path(built).read_bytes()
    assert len(a) == len(b), "the packaged executable differs in length from the built one"
    return [i for i in range(len(a)) if a[i] != b[i]]


class Installer(unittest.TestCase):
    def setUp(self):
        self.prefix = Prefix()
        self.addCleanup(self.prefix.close)

    def assert_installed_with(self, code):
        installed = self.prefix.program_folder / "solvane.exe"
        self.assertTrue(installed.is_file(), "solvane.exe is not in Program Files")
        self.assertEqual(marker(installed), code)
        built = WINDOWS_BUILD / "solvane.exe"
        self.assertEqual(marker(built), "UNK")
        code_at = built.read_bytes().find(MARKER_STEM) + len(MARKER_STEM)
        self.assertEqual(changed_bytes(installed, built), [code_at, code_at + 1, code_at + 2])
        loader = self.prefix.program_folder / "WebView2Loader.dll"
        self.assertTrue(loader.is_file(), "the web view loader is not beside solvane.exe")
        self.assertEqual(loader.read_bytes(), (WINDOWS_BUILD / "WebView2Loader.dll").read_bytes())
        self.assertTrue(any(s.is_file() for s in self.prefix.shortcuts), "no Start-menu shortcut")

    def assert_removed(self, key):
        self.assertFalse(self.prefix.program_folder.exists(), "the program's folder is left behind")
        self.assertFalse(any(s.exists() for s in self.prefix.shortcuts), "the Start-menu shortcut is left behind")
        self.assertIsNone(self.prefix.registry_value(key, "DisplayName"), "the uninstall entry is left")

    def test_nsis_installer(self):
        self.assertEqual(self.prefix.run(NSIS, "/S").returncode, 0)
        self.assert_installed_with("NSS")
        key = UNINSTALL + r"\com.ruvo.solvane"
        self.assertEqual(self.prefix.registry_value(key, "DisplayName"), "solvane")
        self.assertEqual(self.prefix.registry_value(key, "DisplayVersion"), VERSION)
        uninstaller = self.prefix.registry_value(key, "UninstallString").strip('"')
        self.assertEqual(self.prefix.run(uninstaller, "/S").returncode, 0)
        self.assert_removed(key)

    def test_msi(self):
        properties = subprocess.run(["msiinfo", "export", str(MSI), "Property"], capture_output=True,
                                    text=True, check=True).stdout
        product_code = dict(line.split("\t", 1) for line in properties.splitlines() if "\t" in line)["ProductCode"]
        self.assertEqual(self.prefix.run("msiexec", "/i", MSI, "/qn").returncode, 0)
        self.assert_installed_with("MSI")
        key = UNINSTALL + "\\" + product_code
        self.assertEqual(self.prefix.registry_value(key, "DisplayName"), "solvane")
        self.assertEqual(self.prefix.run("msiexec", "/x", product_code, "/qn").returncode, 0)
        self.assert_removed(key)


SCHEME_KEY = r"HKCU\Software\Classes\myapp"


def installers_with_a_scheme(folder):
    """Both installers, made by the build's own `installers` command into `folder` for an
    application whose `app.deepLinks` is ["myapp"]."""
    commands = subprocess.run(["ninja", "-C", str(WINDOWS_BUILD), "-t", "commands", "packaging/installers"],
                              capture_output=True, text=True, check=True).stdout
    command = next(line for line in commands.splitlines() if "make_installers.cmake" in line)
    command = re.sub(r"-DOUTPUT_DIR=\S+", f"-DOUTPUT_DIR={folder}", command)
    command = re.sub(r"-DDEEP_LINKS=\S*", "-DDEEP_LINKS=myapp", command)
    subprocess.run(command, shell=True, check=True, capture_output=True)
    return (folder / NSIS.name, folder / MSI.name)


class SchemeRegistration(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.folder = Path(tempfile.mkdtemp(prefix="solvane-scheme-installers-"))
        cls.addClassCleanup(shutil.rmtree, cls.folder, ignore_errors=True)
        cls.nsis, cls.msi = installers_with_a_scheme(cls.folder)

    def setUp(self):
        self.prefix = Prefix()
        self.addCleanup(self.prefix.close)

    def assert_registered(self):
        program = "C:\\Program Files\\solvane\\solvane.exe"
        self.assertEqual(self.prefix.registry_value(SCHEME_KEY), "URL:solvane")
        self.assertEqual(self.prefix.registry_value(SCHEME_KEY, "URL Protocol"), "")
        self.assertEqual(self.prefix.registry_value(SCHEME_KEY + r"\shell\open\command"),
                         f'"{program}" "%1"')

    def test_each_installer_registers_the_scheme_and_its_uninstaller_removes_it(self):
        for name, install, uninstall in (
                ("nsis", [self.nsis, "/S"], lambda: [self.prefix.registry_value(
                    UNINSTALL + r"\com.ruvo.solvane", "UninstallString").strip('"'), "/S"]),
                ("msi", ["msiexec", "/i", self.msi, "/qn"], lambda: ["msiexec", "/x", self.msi, "/qn"])):
            with self.subTest(name):
                self.assertEqual(self.prefix.run(*install).returncode, 0)
                self.assert_registered()
                self.assertEqual(self.prefix.run(*uninstall()).returncode, 0)
                self.assertIsNone(self.prefix.registry_value(SCHEME_KEY), "the scheme is left registered")


if __name__ == "__main__":
    unittest.main(verbosity=2)
