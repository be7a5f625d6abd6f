"""The Linux installation and packages: installed into a temporary DESTDIR the program runs from
there; the DEB installs for real, runs as "deb" and is removed without a trace; the RPM holds the
product and runs as "rpm" from a temporary root."""
import json
import os
import shutil
import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

from product import BUILD, ICON_SIZES, IDENTIFIER, INSTALLED_FILES, ROOT, VERSION, files_under, marker, png_size

sys.path.insert(0, str(ROOT / "tests" / "e2e"))
from harness import Shell, Site  # noqa: E402

DEB = BUILD / f"solvane_{VERSION}_amd64.deb"
RPM = BUILD / f"solvane-{VERSION}-1.x86_64.rpm"


def run(*command, **kwargs):
    return subprocess.run([str(part) for part in command], capture_output=True, text=True, check=True,
                          **kwargs).stdout


def desktop_entry(path):
    lines = Path(path).read_text().splitlines()
    assert lines[0] == "[Desktop Entry]"
    return dict(line.split("=", 1) for line in lines[1:] if "=" in line)


class Packaging(unittest.TestCase):
    def test_stops_without_a_package_when_the_marker_cannot_be_written(self):
        for generator in ("DEB", "RPM"):
            output = Path(tempfile.mkdtemp(prefix="solvane-cpack-"))
            try:
                # The desktop entry stands in for an executable that holds no marker.
                result = subprocess.run(
                    ["cpack", "-G", generator, "-B", str(output),
                     "-D", f"CPACK_SOLVANE_EXECUTABLE=share/applications/{IDENTIFIER}.desktop"],
                    cwd=BUILD, capture_output=True, text=True)
                self.assertNotEqual(result.returncode, 0, generator)
                self.assertIn("no package-type marker found", result.stdout + result.stderr, generator)
                self.assertEqual([p.name for p in output.iterdir() if p.suffix in (".deb", ".rpm")], [],
                                 generator)
            finally:
                shutil.rmtree(output)


class InstalledProgram(unittest.TestCase):
    def run_program(self, executable):
        """Runs an installed executable against the loopback front end: what the page read as the
        package type, and the class the window manager sees on the window."""
        site = Site("package.html")
        self.addCleanup(site.close)
        shell = Shell(executable=executable)
        self.addCleanup(shell.stop)
        report = site.report("package")
        window_class = run("xprop", "-id", shell.window(), "WM_CLASS").split("=", 1)[1]
        instance = window_class.split(",")[0].strip().strip('"')
        self.assertEqual(shell.close(), 0)
        return report["bundleType"], instance


class IntoATemporaryDestdir(InstalledProgram):
    @classmethod
    def setUpClass(cls):
        cls.destdir = Path(tempfile.mkdtemp(prefix="solvane-destdir-"))
        run("cmake", "--install", BUILD, "--prefix", "/opt/solvane", env={**os.environ, "DESTDIR": str(cls.destdir)})
        cls.prefix = cls.destdir / "opt" / "solvane"

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.destdir)

    def test_installs_exactly_the_product(self):
        self.assertEqual(files_under(self.prefix), INSTALLED_FILES)

    def test_the_icon_is_in_the_theme_at_every_size(self):
        for size in ICON_SIZES:
            icon = self.prefix / f"share/icons/hicolor/{size}x{size}/apps/{IDENTIFIER}.png"
            self.assertEqual(png_size(icon), (size, size), icon)

    def test_desktop_entry_and_metainfo_pass_their_validators(self):
        run("desktop-file-validate", self.prefix / f"share/applications/{IDENTIFIER}.desktop")
        run("appstreamcli", "validate", "--no-net", self.prefix / f"share/metainfo/{IDENTIFIER}.metainfo.xml")
        run("appstreamcli", "validate-tree", "--no-net", self.prefix)

    def test_desktop_entry_names_the_program_its_icon_and_its_window(self):
        entry = desktop_entry(self.prefix / f"share/applications/{IDENTIFIER}.desktop")
        self.assertEqual({key: entry[key] for key in ("Type", "Name", "Exec", "Icon", "StartupWMClass")},
                         {"Type": "Application", "Name": "solvane", "Exec": "solvane", "Icon": IDENTIFIER,
                          "StartupWMClass": "solvane"})
        self.assertTrue(entry["Categories"].endswith(";"))

    def test_runs_from_the_installed_layout_as_built(self):
        executable = self.prefix / "bin" / "solvane"
        self.assertEqual(marker(executable), "UNK")
        bundle_type, window_class = self.run_program(executable)
        # An answer at all means the bridge's extension was found from the installed layout.
        self.assertEqual(bundle_type, {"ok": True, "value": "unknown"})
        entry = desktop_entry(self.prefix / f"share/applications/{IDENTIFIER}.desktop")
        self.assertEqual(window_class, entry["StartupWMClass"])


class DebPackage(InstalledProgram):
    def test_lintian_finds_no_error_or_warning(self):
        report = subprocess.run(["lintian", str(DEB)], capture_output=True, text=True).stdout
        self.assertEqual([line for line in report.splitlines() if line[:2] in ("E:", "W:")], [])

    def test_holds_the_product_under_usr_with_its_marker_rewritten(self):
        unpacked = Path(tempfile.mkdtemp(prefix="solvane-deb-"))
        try:
            run("dpkg-deb", "-x", DEB, unpacked)
            self.assertEqual(files_under(unpacked / "usr"), INSTALLED_FILES)
            self.assertEqual(marker(unpacked / "usr/bin/solvane"), "DEB")
            self.assertEqual(marker(BUILD / "solvane"), "UNK")
        finally:
            shutil.rmtree(unpacked)

    def test_depends_on_the_linked_libraries(self):
        depends = {entry.split()[0] for entry in run("dpkg-deb", "--field", DEB, "Depends").split(",")}
        self.assertLessEqual({"libc6", "libgtk-3-0", "libwebkit2gtk-4.1-0", "libjavascriptcoregtk-4.1-0"}, depends)

    @unittest.skipUnless(os.geteuid() == 0, "installs the package into the system")
    def test_installed_it_runs_as_deb_and_removing_it_leaves_nothing(self):
        if subprocess.run(["dpkg", "-s", "solvane"], capture_output=True).returncode == 0:
            self.skipTest("a solvane package is installed here already; this would replace and remove it")
        try:
            run("dpkg", "-i", DEB)
            owned = [Path(p) for p in run("dpkg", "-L", "solvane").splitlines()]
            own_folders = [Path("/usr/lib/solvane"), Path("/usr/share/doc/solvane")]
            bundle_type, _ = self.run_program("/usr/bin/solvane")
            self.assertEqual(bundle_type, {"ok": True, "value": "deb"})
        finally:
            subprocess.run(["dpkg", "-r", "solvane"], capture_output=True)
        self.assertEqual(subprocess.run(["dpkg", "-s", "solvane"], capture_output=True).returncode, 1)
        left = [p for p in owned if p.exists() and (not p.is_dir() or p in own_folders)]
        self.assertEqual(left, [])


class RpmPackage(InstalledProgram):
    def test_lists_the_product_under_usr(self):
        entries = run("rpm", "-qp", "--qf", "[%{FILEMODES:perms} %{FILENAMES}\n]", RPM).splitlines()
        files = sorted(name[len("/usr/"):] for perms, name in (e.split(" ", 1) for e in entries)
                       if not perms.startswith("d"))
        folders = sorted(name for perms, name in (e.split(" ", 1) for e in entries) if perms.startswith("d"))
        self.assertEqual(files, INSTALLED_FILES)
        self.assertEqual(folders, ["/usr/lib/solvane", "/usr/lib/solvane/hull-webext", "/usr/share/doc/solvane"])

    def test_describes_the_product_as_the_configuration_does(self):
        package = json.loads((ROOT / "config" / "solvane.conf.json").read_text())["package"]
        summary, description = package["description"].split("\n", 1)
        fields = run("rpm", "-qp", "--qf", "%{SUMMARY}\n%{VENDOR}\n%{DESCRIPTION}", RPM).split("\n", 2)
        self.assertEqual(fields[:2], [summary, package["authors"]])
        self.assertEqual(" ".join(fields[2].split()), description)

    def test_requires_the_linked_libraries(self):
        requires = run("rpm", "-qpR", RPM).splitlines()
        for library in ("libc.so.6()(64bit)", "libgtk-3.so.0()(64bit)", "libwebkit2gtk-4.1.so.0()(64bit)",
                        "libjavascriptcoregtk-4.1.so.0()(64bit)"):
            self.assertIn(library, requires)

    @unittest.skipUnless(os.geteuid() == 0, "installs files owned by root")
    def test_installed_into_a_temporary_root_it_runs_as_rpm(self):
        root = Path(tempfile.mkdtemp(prefix="solvane-rpm-root-"))
        try:
            run("rpm", "--root", root, "--initdb")
            run("rpm", "--root", root, "-i", "--nodeps", "--noscripts", RPM)
            self.assertEqual(files_under(root / "usr"), INSTALLED_FILES)
            self.assertEqual(marker(root / "usr/bin/solvane"), "RPM")
            bundle_type, _ = self.run_program(root / "usr/bin/solvane")
            self.assertEqual(bundle_type, {"ok": True, "value": "rpm"})
        finally:
            shutil.rmtree(root)


if __name__ == "__main__":
    unittest.main(verbosity=2)
