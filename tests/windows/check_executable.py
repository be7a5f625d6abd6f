#!/usr/bin/env python3
"""Reads solvane.exe as Windows would and checks its headers, resources and package-type
marker; then has the packaging's marker tool write each package code into a probe executable
and runs it.
Usage: check_executable.py SOLVANE_EXE MARKER_PROBE_EXE MANIFEST WINE_RUNNER PACKAGE_MARKER_TOOL"""
import shutil
import struct
import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

EXE, PROBE, MANIFEST, WINE, MARKER_TOOL = (Path(p) for p in sys.argv[1:6])
del sys.argv[1:6]
US_ENGLISH = 1033
RT_ICON, RT_GROUP_ICON, RT_VERSION, RT_MANIFEST = 3, 14, 16, 24
MARKER = b"__HULL_PACKAGE_TYPE_IS__UNK"


class PortableExecutable:
    def __init__(self, data):
        self.data = data
        pe = struct.unpack_from("<I", data, 0x3C)[0]
        assert data[pe:pe + 4] == b"PE\0\0"
        self.machine, sections, _, _, _, optional_size, _ = struct.unpack_from("<HHIIIHH", data, pe + 4)
        optional = pe + 24
        self.magic = struct.unpack_from("<H", data, optional)[0]
        self.subsystem = struct.unpack_from("<H", data, optional + 68)[0]
        self.stack_reserve = struct.unpack_from("<Q", data, optional + 72)[0]
        directories = optional + 112
        self.imports_rva = struct.unpack_from("<I", data, directories + 8)[0]
        self.resources_rva = struct.unpack_from("<I", data, directories + 16)[0]
        table = optional + optional_size
        self.sections = []
        for i in range(sections):
            name, virtual_size, rva, raw_size, raw_offset = struct.unpack_from("<8sIIII", data, table + 40 * i)
            self.sections.append((name.rstrip(b"\0").decode(), rva, max(virtual_size, raw_size), raw_offset, raw_size))

    def offset(self, rva):
        for _, start, size, raw, _ in self.sections:
            if start <= rva < start + size:
                return raw + rva - start
        raise ValueError(f"rva {rva:#x} is in no section")

    def section_of(self, file_offset):
        for name, _, _, raw, raw_size in self.sections:
            if raw <= file_offset < raw + raw_size:
                return name
        return None

    def cstring(self, offset):
        return self.data[offset:self.data.index(b"\0", offset)].decode()

    def imported_dlls(self):
        dlls, entry = [], self.offset(self.imports_rva)
        while True:
            name_rva = struct.unpack_from("<I", self.data, entry + 12)[0]
            if name_rva == 0:
                return dlls
            dlls.append(self.cstring(self.offset(name_rva)).lower())
            entry += 20

    def resources(self):
        """{(type, id, language): bytes} for every resource."""
        base = self.offset(self.resources_rva)

        def entries(directory):
            named, numbered = struct.unpack_from("<HH", self.data, base + directory + 12)
            for i in range(named + numbered):
                key, target = struct.unpack_from("<II", self.data, base + directory + 16 + 8 * i)
                yield key, target

        found = {}
        for kind, types in entries(0):
            for ident, names in entries(types & 0x7FFFFFFF):
                for language, leaf in entries(names & 0x7FFFFFFF):
                    rva, size = struct.unpack_from("<II", self.data, base + leaf)
                    found[(kind, ident, language)] = self.data[self.offset(rva):self.offset(rva) + size]
        return found


def png_header(data):
    assert data[:8] == b"\x89PNG\r\n\x1a\n", "icon images are stored as PNG"
    width, height, depth, colour = struct.unpack_from(">IIBB", data, 16)
    return width, height, depth, colour


def version_strings(block):
    """The fixed part and the strings of a VS_VERSIONINFO block."""
    def node(offset):
        length, value_length, kind = struct.unpack_from("<HHH", block, offset)
        end = block.index(b"\0\0", offset + 6)
        while (end - offset - 6) % 2:
            end = block.index(b"\0\0", end + 1)
        key = block[offset + 6:end].decode("utf-16-le")
        value_at = (end + 2 + 3) & ~3
        return length, value_length, kind, key, value_at

    length, value_length, _, key, value_at = node(0)
    assert key == "VS_VERSION_INFO"
    fixed = struct.unpack_from("<13I", block, value_at)
    strings, translation = {}, None
    child = (value_at + value_length + 3) & ~3
    while child < length:
        child_length, _, _, child_key, child_value = node(child)
        inner = child_value
        while inner < child + child_length:
            inner_length, inner_value_length, _, inner_key, inner_value = node(inner)
            if child_key == "StringFileInfo":
                table = inner_key
                entry = inner_value
                while entry < inner + inner_length:
                    entry_length, entry_value_length, _, name, value_at2 = node(entry)
                    value = block[value_at2:value_at2 + entry_value_length * 2].decode("utf-16-le").rstrip("\0")
                    strings[(table, name)] = value
                    entry = (entry + entry_length + 3) & ~3
            elif inner_key == "Translation":
                translation = struct.unpack_from("<HH", block, inner_value)
            inner = (inner + inner_length + 3) & ~3
        child = (child + child_length + 3) & ~3
    return fixed, strings, translation


class Executable(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.pe = PortableExecutable(EXE.read_bytes())
        cls.resources = cls.pe.resources()

    def test_headers(self):
        self.assertEqual(self.pe.machine, 0x8664)
        self.assertEqual(self.pe.magic, 0x20B, "PE32+")
        self.assertEqual(self.pe.subsystem, 2, "graphical, no console")
        self.assertEqual(self.pe.stack_reserve, 1024 * 1024)

    def test_needs_no_dll_beside_the_system_ones(self):
        system = {"kernel32.dll", "user32.dll", "gdi32.dll", "advapi32.dll", "shell32.dll", "ole32.dll",
                  "comctl32.dll", "bcrypt.dll", "msvcrt.dll", "shcore.dll", "dwmapi.dll"}
        self.assertLessEqual(set(self.pe.imported_dlls()), system)

    def test_holds_exactly_the_expected_resources(self):
        expected = {(RT_ICON, i, US_ENGLISH) for i in range(1, 7)}
        expected |= {(RT_GROUP_ICON, 32512, US_ENGLISH), (RT_VERSION, 1, US_ENGLISH), (RT_MANIFEST, 1, US_ENGLISH)}
        self.assertEqual(set(self.resources), expected)

    def test_icon_group_lists_six_rgba_png_images(self):
        group = self.resources[(RT_GROUP_ICON, 32512, US_ENGLISH)]
        self.assertEqual(struct.unpack_from("<HHH", group, 0), (0, 1, 6))
        for index, size in enumerate([16, 24, 32, 48, 64, 256]):
            width, height, colours, reserved, planes, bits, length, ident = struct.unpack_from(
                "<BBBBHHIH", group, 6 + 14 * index)
            image = self.resources[(RT_ICON, ident, US_ENGLISH)]
            self.assertEqual((width, height), (size % 256, size % 256))
            self.assertEqual((colours, reserved, planes, bits, ident), (0, 0, 1, 32, index + 1))
            self.assertEqual(length, len(image))
            self.assertEqual(png_header(image), (size, size, 8, 6))

    def test_version_block(self):
        fixed, strings, translation = version_strings(self.resources[(RT_VERSION, 1, US_ENGLISH)])
        signature, _, file_ms, file_ls, product_ms, product_ls, mask, flags, os, kind, subtype, date_ms, date_ls = fixed
        self.assertEqual(signature, 0xFEEF04BD)
        self.assertEqual((file_ms, file_ls, product_ms, product_ls), (0x00000001, 0, 0x00000001, 0))
        self.assertEqual((mask, flags, os, kind, subtype, date_ms, date_ls), (0x3F, 0, 0x00040004, 1, 0, 0, 0))
        self.assertEqual(strings, {
            ("000004b0", "CompanyName"): "ruvo",
            ("000004b0", "FileDescription"): "solvane",
            ("000004b0", "FileVersion"): "0.1.0",
            ("000004b0", "ProductName"): "solvane",
            ("000004b0", "ProductVersion"): "0.1.0",
        })
        self.assertEqual(translation, (0x0000, 0x04B0))

    def test_manifest(self):
        manifest = self.resources[(RT_MANIFEST, 1, US_ENGLISH)]
        self.assertEqual(len(manifest), 334)
        self.assertEqual(manifest, MANIFEST.read_bytes())
        self.assertFalse(manifest.startswith(b"<?xml"))
        self.assertIn(b'name="Microsoft.Windows.Common-Controls" version="6.0.0.0"', manifest)
        self.assertIn(b'publicKeyToken="6595b64144ccf1df"', manifest)

    def test_package_type_marker_sits_once_in_read_only_data(self):
        at = self.pe.data.find(MARKER)
        self.assertNotEqual(at, -1)
        self.assertEqual(self.pe.data.find(MARKER, at + 1), -1)
        self.assertEqual(self.pe.section_of(at), ".rdata")


class PatchedMarker(unittest.TestCase):
    def test_each_packaging_code_is_answered(self):
        folder = Path(tempfile.mkdtemp(prefix="solvane-marker-"))
        try:
            cases = {"UNK": "unknown", "DEB": "deb", "RPM": "rpm", "APP": "appimage", "MSI": "msi",
                     "NSS": "nsis", "XYZ": "unknown"}
            for code, answer in cases.items():
                patched = folder / f"probe-{code}.exe"
                shutil.copyfile(PROBE, patched)
                if code in ("DEB", "RPM", "APP", "MSI", "NSS"):
                    subprocess.run([str(MARKER_TOOL), code, str(patched)], check=True)
                elif code != "UNK":
                    # No packaging writes an unknown code; the probe is patched by hand for it.
                    patched.write_bytes(PROBE.read_bytes().replace(MARKER, MARKER[:-3] + code.encode()))
                output = subprocess.run([str(WINE), str(patched)], capture_output=True, text=True, timeout=60)
                self.assertEqual(output.stdout.strip(), answer, code)
        finally:
            shutil.rmtree(folder)


if __name__ == "__main__":
    unittest.main(verbosity=2)
