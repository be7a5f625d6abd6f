"""The product's names come from the configuration file alone: a DEB built from a copy of it with
another product name, identifier, executable name, icon, description, authors and categories is
named after them and says what they say, holds no path of the original's, and installs beside the original without a file of either in the other's way. It
carries its front end inside the program (the Vite-built one of the end-to-end tests), which runs
from the installed package with no server at any front-end address."""
import json
import os
import shutil
import subprocess
import struct
import sys
import tempfile
import unittest
import zlib
from pathlib import Path
from xml.etree import ElementTree

from product import BUILD, ICON_SIZES, ROOT, VERSION, installed_files, png_size

sys.path.insert(0, str(ROOT / "tests" / "e2e"))
sys.path.insert(0, str(ROOT / "tools"))
from harness import Shell, Site  # noqa: E402
import xwindow  # noqa: E402

RENAMED_BUILD = Path(os.environ.get("SOLVANE_RENAMED_BUILD", BUILD.parent / "build-renamed"))
PRODUCT = "Quillwort"
IDENTIFIER = "org.quillwort.viewer"
EXECUTABLE = "quillwort-viewer"
ORIGINAL_DEB = BUILD / f"solvane_{VERSION}_amd64.deb"
RENAMED_DEB = RENAMED_BUILD / f"{EXECUTABLE}_{VERSION}_amd64.deb"
ICON = "quillwort.png"  # beside the configuration file
# Texts with characters each file escapes its own way.
SUMMARY = "Views <every> file & folder"
# Its first long line is full, so the next starts with a dot.
DESCRIPTION = "Quillwort shows files side by side; at once, keeping a backslash \\ as it is\n.dotfiles too."
AUTHORS = "Quillwort Makers & Co"
SOURCE_DATE = ("1700000000", "2023-11-14")
SCHEME = "quillwort"  # its addresses start it
VITE_FRONT_END = BUILD / "tests" / "vite-app" / "dist"  # built by the test build


def solid_png(size, rgba):
    """A PNG of one colour."""
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    rows = (b"\0" + bytes(rgba) * size) * size
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b""))


def run(*command, **kwargs):
    return subprocess.run([str(part) for part in command], capture_output=True, text=True, check=True,
                          **kwargs).stdout


def renamed_configuration():
    """The shipped configuration with the product's names and its icon replaced, and the Vite
    front end packed in instead of a front-end address."""
    config = json.loads((ROOT / "config" / "solvane.conf.json").read_text())
    config.update(productName=PRODUCT, identifier=IDENTIFIER, mainBinaryName=EXECUTABLE)
    config["package"].update(name=EXECUTABLE, description=f"{SUMMARY}\n{DESCRIPTION}", authors=AUTHORS)
    config["packaging"]["linux"]["categories"] = ["Office", "Viewer"]
    for window in config["app"]["windows"]:
        window["title"] = PRODUCT
    config["build"] = {"frontendDist": str(VITE_FRONT_END), "devUrl": "https://quillwort.example/"}
    config["packaging"]["icons"] = [ICON]
    config["app"]["deepLinks"] = [SCHEME]
    return json.dumps(config, indent=2) + "\n"


def compiler_launcher():
    """The compiler launcher the original's build uses. Through the same compiler cache, only
    what the names change is compiled again: the rest is the original build's."""
    for line in (BUILD / "CMakeCache.txt").read_text().splitlines():
        if line.startswith("CMAKE_CXX_COMPILER_LAUNCHER:"):
            return line.split("=", 1)[1]
    return ""


def build_renamed_deb():
    """Builds the renamed product's DEB as the package tests build the original's: loopback
    front end, no tests. The copy is rewritten only when it changed, so a rerun builds nothing."""
    if not (VITE_FRONT_END / "index.html").is_file():
        raise RuntimeError(f"{VITE_FRONT_END} is missing: build the tests in {BUILD} first")
    RENAMED_BUILD.mkdir(parents=True, exist_ok=True)
    config = RENAMED_BUILD / "renamed.conf.json"
    text = renamed_configuration()
    if not config.exists() or config.read_text() != text:
        config.write_text(text)
    shutil.copytree(ROOT / "config" / "capabilities", RENAMED_BUILD / "capabilities", dirs_exist_ok=True)
    icon = RENAMED_BUILD / ICON
    if not icon.exists():
        icon.write_bytes(solid_png(512, (200, 60, 30, 255)))
    environment = dict(os.environ, SOURCE_DATE_EPOCH=SOURCE_DATE[0])
    for step in (["cmake", "-S", ROOT, "-B", RENAMED_BUILD, "-G", "Ninja", "-DSOLVANE_BUILD_TESTS=OFF",
                  f"-DSOLVANE_CONFIG={config}", "-USOLVANE_FRONTEND_URL",
                  f"-DCMAKE_CXX_COMPILER_LAUNCHER={compiler_launcher()}"],
                 ["cmake", "--build", RENAMED_BUILD],
                 ["cpack", "-G", "DEB"]):
        result = subprocess.run([str(part) for part in step], cwd=RENAMED_BUILD, capture_output=True, text=True,
                                env=environment)
        if result.returncode != 0:
            raise RuntimeError(f"{' '.join(map(str, step))} failed:\n{result.stdout}{result.stderr}")


def setUpModule():
    build_renamed_deb()


def contents(deb):
    """The DEB's files and its folders, as absolute paths."""
    files, folders = set(), set()
    for line in run("dpkg-deb", "-c", deb).splitlines():
        mode, path = line.split()[0], line.split(None, 5)[5]
        path = path[1:].rstrip("/") or "/"
        (folders if mode.startswith("d") else files).add(path)
    return files, folders


def desktop_entry(path):
    lines = Path(path).read_text().splitlines()
    return dict(line.split("=", 1) for line in lines[1:] if "=" in line)


class RenamedDeb(unittest.TestCase):
    def test_is_named_after_the_executable(self):
        self.assertEqual(run("dpkg-deb", "--field", RENAMED_DEB, "Package").strip(), EXECUTABLE)
        self.assertEqual(run("dpkg-deb", "--field", RENAMED_DEB, "Version").strip(), VERSION)
        self.assertNotIn("solvane", run("dpkg-deb", "--field", RENAMED_DEB).lower())

    def test_holds_the_renamed_product_and_no_path_of_the_original(self):
        files, folders = contents(RENAMED_DEB)
        self.assertEqual([p for p in files | folders if "solvane" in p], [])
        self.assertEqual(sorted(p[len("/usr/"):] for p in files), installed_files(EXECUTABLE, IDENTIFIER))
        unpacked = Path(tempfile.mkdtemp(prefix="renamed-deb-"))
        try:
            run("dpkg-deb", "-x", RENAMED_DEB, unpacked)
            entry = desktop_entry(unpacked / f"usr/share/applications/{IDENTIFIER}.desktop")
            self.assertEqual({key: entry[key] for key in ("Name", "Exec", "Icon", "StartupWMClass", "MimeType")},
                             {"Name": PRODUCT, "Exec": f"{EXECUTABLE} %u", "Icon": IDENTIFIER,
                              "StartupWMClass": EXECUTABLE, "MimeType": f"x-scheme-handler/{SCHEME};"})
            # Its icons are drawn from its own image, at every size.
            original = Path(tempfile.mkdtemp(prefix="original-deb-"))
            self.addCleanup(shutil.rmtree, original)
            run("dpkg-deb", "-x", ORIGINAL_DEB, original)
            for size in ICON_SIZES:
                theme = f"usr/share/icons/hicolor/{size}x{size}/apps"
                icon = unpacked / theme / f"{IDENTIFIER}.png"
                self.assertEqual(png_size(icon), (size, size))
                self.assertNotEqual(icon.read_bytes(), (original / theme / "com.ruvo.solvane.png").read_bytes())
            metainfo = (unpacked / f"usr/share/metainfo/{IDENTIFIER}.metainfo.xml").read_text()
            self.assertIn(f"<id>{IDENTIFIER}</id>", metainfo)
            self.assertIn(f"<binary>{EXECUTABLE}</binary>", metainfo)
            self.assertNotIn("solvane", metainfo)
        finally:
            shutil.rmtree(unpacked)

    def test_says_what_the_configuration_says(self):
        long_text = DESCRIPTION.replace("\n", " ")
        summary, long_lines = run("dpkg-deb", "--field", RENAMED_DEB, "Description").split("\n", 1)
        self.assertEqual((summary, " ".join(long_lines.split())), (SUMMARY, long_text))
        self.assertTrue(all(len(line) <= 80 for line in long_lines.splitlines()))
        self.assertEqual(run("dpkg-deb", "--field", RENAMED_DEB, "Maintainer").split(" <")[0], AUTHORS)
        unpacked = Path(tempfile.mkdtemp(prefix="renamed-deb-"))
        self.addCleanup(shutil.rmtree, unpacked)
        run("dpkg-deb", "-x", RENAMED_DEB, unpacked)
        share = unpacked / "usr/share"
        entry = desktop_entry(share / f"applications/{IDENTIFIER}.desktop")
        self.assertEqual((entry["Comment"], entry["Categories"]), (SUMMARY, "Office;Viewer;"))
        run("desktop-file-validate", share / f"applications/{IDENTIFIER}.desktop")
        metainfo = share / f"metainfo/{IDENTIFIER}.metainfo.xml"
        run("appstreamcli", "validate", "--no-net", metainfo)
        component = ElementTree.parse(metainfo).getroot()
        self.assertEqual(component.findtext("summary"), SUMMARY)
        self.assertEqual(" ".join(component.findtext("description/p").split()), long_text)
        self.assertEqual(component.findtext("developer_name"), AUTHORS)
        self.assertEqual(component.find("releases/release").get("date"), SOURCE_DATE[1])
        self.assertIn(f"Copyright: 2023 {AUTHORS}\n", (share / f"doc/{EXECUTABLE}/copyright").read_text())
        manual = subprocess.run(["man", "-l", "-P", "cat", share / f"man/man1/{EXECUTABLE}.1.gz"],
                                capture_output=True, text=True, env=dict(os.environ, MANWIDTH="200"))
        page = " ".join(manual.stdout.split())
        self.assertIn(f"NAME {EXECUTABLE} - {SUMMARY} ", page)
        self.assertIn(f"DESCRIPTION {long_text} ", page)
        self.assertIn(SOURCE_DATE[1], page)

    def test_lintian_finds_no_error_or_warning(self):
        report = subprocess.run(["lintian", str(RENAMED_DEB)], capture_output=True, text=True).stdout
        self.assertEqual([line for line in report.splitlines() if line[:2] in ("E:", "W:")], [])

    def test_shares_only_the_system_folders_with_the_original(self):
        renamed_files, renamed_folders = contents(RENAMED_DEB)
        original_files, original_folders = contents(ORIGINAL_DEB)
        self.assertEqual(renamed_files & original_files, set())
        self.assertEqual(renamed_files & original_folders, set())
        self.assertEqual(renamed_folders & original_files, set())
        # Each package's own folders are the other's nowhere.
        for own in ("/usr/lib/solvane", "/usr/share/doc/solvane"):
            self.assertNotIn(own, renamed_folders)
        for own in (f"/usr/lib/{EXECUTABLE}", f"/usr/share/doc/{EXECUTABLE}"):
            self.assertNotIn(own, original_folders)

    @unittest.skipUnless(os.geteuid() == 0, "installs the packages into the system")
    def test_installs_and_runs_beside_the_original(self):
        for name in ("solvane", EXECUTABLE):
            if subprocess.run(["dpkg", "-s", name], capture_output=True).returncode == 0:
                self.skipTest(f"a {name} package is installed here already; this would replace and remove it")
        try:
            # dpkg refuses a package that would overwrite another's file.
            run("dpkg", "-i", ORIGINAL_DEB)
            run("dpkg", "-i", RENAMED_DEB)
            # Only the address the page reports to answers: the front end comes from the program.
            site = Site("package.html", serve_front_end=False)
            self.addCleanup(site.close)
            shell = Shell(executable=f"/usr/bin/{EXECUTABLE}")
            self.addCleanup(shell.stop)
            report = site.report("vite")
            self.assertNotIn("error", report)
            self.assertEqual(report["href"], "hull://localhost/index.html")
            # An answer at all means the extension was found in the renamed library folder.
            self.assertEqual(report["bundleType"], "deb")
            self.assertEqual(report["greet"], "Hello, vite! This greeting comes from solvane's native side!")
            self.assertEqual((report["add"], report["image"], report["font"]), (42, [3, 2], True))
            windows = xwindow.find(PRODUCT, pid=shell.process.pid)
            self.assertEqual(len(windows), 1)
            window_class = run("xprop", "-id", windows[0], "WM_CLASS").split("=", 1)[1]
            self.assertEqual(window_class.split(",")[0].strip().strip('"'), EXECUTABLE)
            # The installed entry makes it the handler of its scheme.
            query = run("xdg-mime", "query", "default", f"x-scheme-handler/{SCHEME}")
            self.assertEqual(query.strip(), f"{IDENTIFIER}.desktop")
            shell.stop()
            self.assertTrue(Path("/usr/bin/solvane").is_file())
        finally:
            subprocess.run(["dpkg", "-r", EXECUTABLE, "solvane"], capture_output=True)
        for name in ("solvane", EXECUTABLE):
            self.assertEqual(subprocess.run(["dpkg", "-s", name], capture_output=True).returncode, 1, name)


if __name__ == "__main__":
    unittest.main(verbosity=2)
