"""What the packages should hold, and how to read an executable's package-type marker."""
import os
import struct
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
BUILD = Path(os.environ.get("SOLVANE_BUILD", ROOT / "build"))
WINDOWS_BUILD = Path(os.environ.get("SOLVANE_WINDOWS_BUILD", ROOT / "build-windows"))
WINE = Path(os.environ.get("WINE_RUNNER", ROOT / "scripts" / "wine-run.sh"))

IDENTIFIER = "com.ruvo.solvane"
VERSION = "0.1.0"
ICON_SIZES = (16, 24, 32, 48, 64, 128, 256, 512)



def installed_files(executable="solvane", identifier=IDENTIFIER):
    """Every file of an installation of the product with that executable's name and identifier,
    relative to its prefix."""
    return sorted([
        f"bin/{executable}",
        f"lib/{executable}/hull-webext/libhull_webext.so",
        f"share/applications/{identifier}.desktop",
        f"share/metainfo/{identifier}.metainfo.xml",
        f"share/doc/{executable}/copyright",
        f"share/doc/{executable}/changelog.gz",
        f"share/man/man1/{executable}.1.gz",
    ] + [f"share/icons/hicolor/{n}x{n}/apps/{identifier}.png" for n in ICON_SIZES])


INSTALLED_FILES = installed_files()

MARKER_STEM = b"__HULL_PACKAGE_TYPE_IS__"


def marker(executable):
    """The package-type marker's three letters; asserts that the file holds exactly one marker."""
    data = Path(executable).read_bytes()
    at = data.find(MARKER_STEM)
    assert at != -1, f"{executable} holds no package-type marker"
    assert data.find(MARKER_STEM, at + 1) == -1, f"{executable} holds two package-type markers"
    end = at + len(MARKER_STEM) + 3
    assert data[end:end + 1] == b"\0", f"the marker in {executable} is not 27 bytes long"
    return data[end - 3:end].decode()


def png_size(path):
    data = Path(path).read_bytes()
    assert data[:8] == b"\x89PNG\r\n\x1a\n", f"{path} is not a PNG image"
    return struct.unpack_from(">II", data, 16)


def files_under(folder):
    """Every file below `folder`, relative to it."""
    folder = Path(folder)
    return sorted(str(p.relative_to(folder)) for p in folder.rglob("*") if not p.is_dir())
