"""Images from a real page: made from pixels, decoded from bytes and files by the system's
decoders, read back pixel for pixel, closed, refused, and freed when the page goes."""
import base64
import shutil
import struct
import sys
import tempfile
import unittest
import urllib.parse
import zlib
from pathlib import Path

import image_fixtures
from harness import Shell, ShellTest

SQUARE = [255, 0, 0, 255, 0, 255, 0, 128, 0, 0, 255, 255, 10, 20, 30, 40]
OPAQUE_SQUARE = [value if i % 4 != 3 else 255 for i, value in enumerate(SQUARE)]
JPEG_COLOUR = (200, 100, 50)


def resolved(value):
    return {"ok": True, "value": value}


def rejected(text):
    return {"ok": False, "value": text}


class Images(ShellTest):
    front_page = "images.html"
    start_shell = False

    def setUp(self):
        super().setUp()
        folder = Path(tempfile.mkdtemp(prefix="solvane-images-"))
        self.addCleanup(shutil.rmtree, folder, ignore_errors=True)
        encoded = {
            "png": image_fixtures.png(2, 2, SQUARE),
            "bmp": image_fixtures.bmp(2, 2, SQUARE),
            "ico": image_fixtures.ico([(1, 1, [9, 9, 9, 255]), (2, 2, SQUARE)]),
            "jpeg": image_fixtures.jpeg(16, 8, JPEG_COLOUR),
        }
        fixtures = {}
        for name, data in encoded.items():
            (folder / f"fixture.{name}").write_bytes(data)
            fixtures[name] = {"base64": base64.b64encode(data).decode(), "path": str(folder / f"fixture.{name}")}
        self.text_file = folder / "notes.png"
        self.text_file.write_text("a private note, not an image\n")
        self.missing_file = folder / "missing.png"
        self.site.data = {"fixtures": fixtures, "textFile": str(self.text_file),
                          "missingFile": str(self.missing_file)}
        self.shell = Shell()
        self.addCleanup(self.shell.stop)

    def test_made_decoded_and_read_back_pixel_for_pixel(self):
        report = self.site.report("images")
        self.assertNotIn("error", report)
        exact = {"typed": SQUARE, "buffer": SQUARE, "view": SQUARE, "numbers": SQUARE,
                 "png:bytes": SQUARE, "png:path": SQUARE, "bmp:bytes": OPAQUE_SQUARE,
                 "bmp:path": OPAQUE_SQUARE, "ico:bytes": SQUARE, "ico:path": SQUARE}
        for label, rgba in exact.items():
            self.assertEqual(report[label], {"ok": True, "size": {"width": 2, "height": 2},
                                             "buffer": True, "rgba": rgba}, label)
        for label in ("jpeg:bytes", "jpeg:path"):
            answer = report[label]
            self.assertEqual((answer["ok"], answer["size"], answer["buffer"]),
                             (True, {"width": 16, "height": 8}, True), label)
            pixels = answer["rgba"]
            self.assertEqual(len(pixels), 16 * 8 * 4)
            for i in range(0, len(pixels), 4):
                for channel, wanted in enumerate(JPEG_COLOUR):
                    self.assertLessEqual(abs(pixels[i + channel] - wanted), 3, (label, i))
                self.assertEqual(pixels[i + 3], 255)
        self.assertEqual(report["large"], {"length": 1024 * 1024 * 4, "same": True})
        self.assertEqual(report["apiClose"], resolved(None))
        self.assertFalse(report["apiClosedSize"]["ok"])

    def test_every_refusal_is_a_clear_text(self):
        refusals = self.site.report("images")["refusals"]
        new = "invalid args `{}` for command `new`: "
        expected = {
            "short": rejected(new.format("rgba") + "15 bytes are not the 2 × 2 × 4 = 16 an RGBA image holds"),
            "zero": rejected(new.format("width") + "0 × 2 pixels: each side must be 1 to 16384 pixels"),
            "huge": rejected(new.format("width") + "1 × 100000 pixels: each side must be 1 to 16384 pixels"),
            "not_bytes": rejected(new.format("rgba") + 'invalid type: string "pixels", expected bytes '
                                  "(an ArrayBuffer, a typed array or an array of integers from 0 to 255)"),
            "garbage": rejected("the data is not a PNG, JPEG, ICO or BMP image"),
            "text_file": rejected(f"`{self.text_file}`: the data is not a PNG, JPEG, ICO or BMP image"),
            "missing_file": rejected(f"cannot read `{self.missing_file}`: No such file or directory"),
            "unknown_id": rejected("resource 999999 not found"),
            "close": resolved(None),
            "bad_id": rejected('invalid args `rid` for command `close`: invalid type: string "one", '
                               "expected a resource id"),
        }
        for label, answer in expected.items():
            self.assertEqual(refusals[label], answer, label)
        for label in ("closed_size", "closed_rgba", "close_again"):
            self.assertFalse(refusals[label]["ok"], label)
            self.assertRegex(refusals[label]["value"], r"^resource \d+ not found$", label)
        self.assertNotIn("private note", str(refusals))

    def test_a_pages_images_go_with_it(self):
        kept = self.site.report("reloaded")
        self.assertEqual(kept["size"], rejected(f"resource {kept['kept']} not found"))


def _patched(data, offset, fmt, *values):
    """The data with a field rewritten: a bomb is a small image that declares a big one."""
    data = bytearray(data)
    struct.pack_into(fmt, data, offset, *values)
    return bytes(data)


def _png_bomb(width, height):
    """A PNG that declares `width` × `height` and holds the first rows of zeros, compressed."""
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    rows = zlib.compress(b"\0" * (min(width, 16384) * 4 + 1) * 64, 9)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
            + chunk(b"IDAT", rows) + chunk(b"IEND", b""))


def _jpeg_bomb(width, height):
    jpeg = image_fixtures.jpeg(16, 8, JPEG_COLOUR)
    frame = jpeg.index(b"\xff\xc0")
    return _patched(jpeg, frame + 5, ">HH", height, width)


def _icon_with_png(png):
    icon = image_fixtures.ico([(1, 1, [9, 9, 9, 255])])
    return _patched(icon, 6 + 12, "<I", len(icon)) + png


def _vm_kib(pid, field):
    for line in Path(f"/proc/{pid}/status").read_text().splitlines():
        if line.startswith(field + ":"):
            return int(line.split()[1])
    raise AssertionError(f"no {field} for {pid}")


SIDES = " pixels: each side must be 1 to 16384 pixels"
TOO_MANY = " pixels is more than the 16777216 pixels an image may hold"
# Each format, declaring more than the limits allow in a few hundred bytes or kilobytes.
BOMBS = [
    ("png_pixels", lambda: _png_bomb(16384, 16384), "16384 × 16384" + TOO_MANY),
    ("png_side", lambda: _png_bomb(50000, 50000), "50000 × 50000" + SIDES),
    ("jpeg_pixels", lambda: _jpeg_bomb(16000, 16000), "16000 × 16000" + TOO_MANY),
    ("jpeg_side", lambda: _jpeg_bomb(65535, 65535), "65535 × 65535" + SIDES),
    ("bmp_pixels", lambda: _patched(image_fixtures.bmp(2, 2, SQUARE), 18, "<ii", 16384, 16384),
     "16384 × 16384" + TOO_MANY),
    ("bmp_top_down", lambda: _patched(image_fixtures.bmp(2, 2, SQUARE), 18, "<ii", 16000, -16000),
     "16000 × 16000" + TOO_MANY),
    ("ico_dib", lambda: _patched(image_fixtures.ico([(2, 2, SQUARE)]), 22 + 4, "<ii", 16384, 32768),
     "16384 × 16384" + TOO_MANY),
    ("ico_png", lambda: _icon_with_png(_png_bomb(16384, 16384)), "16384 × 16384" + TOO_MANY),
]


class ImageBombs(ShellTest):
    """Images that declare far more pixels than they hold are refused from their headers: the
    shell's peak memory (VmHWM, reset between images) stays near its idle level."""
    front_page = "bombs.html"
    start_shell = False

    def setUp(self):
        super().setUp()
        images = [(label, make()) for label, make, _ in BOMBS]
        images.append(("fine", image_fixtures.png(2, 2, SQUARE)))
        self.site.data = {"images": [(label, base64.b64encode(data).decode()) for label, data in images]}
        self.peaks = {}
        self.site.routes["/bombs-step"] = self._step
        self.shell = Shell()
        self.addCleanup(self.shell.stop)

    def _step(self, request):
        """Notes the peak since the last step above the size at that step, then starts anew."""
        label = urllib.parse.parse_qs(urllib.parse.urlsplit(request.path).query)["label"][0]
        pid = self.shell.process.pid
        self.peaks[label] = _vm_kib(pid, "VmHWM") - getattr(self, "_rss_at_reset", 0)
        Path(f"/proc/{pid}/clear_refs").write_text("5")  # the peak starts again from now
        self._rss_at_reset = _vm_kib(pid, "VmRSS")
        request.send(b"", "text/plain")

    def test_bombs_of_every_format_are_refused_before_their_pixels_exist(self):
        report = self.site.report("bombs", timeout=120)
        figures = []
        for label, _, problem in BOMBS:
            self.assertEqual(report[label]["answer"], rejected("the image is " + problem), label)
            figures.append(f"{label}: {report[label]['ms']:.1f} ms, peak {self.peaks[label]} KiB above the size before")
            self.assertLess(self.peaks[label], 16 * 1024, label)
        self.assertTrue(report["fine"]["answer"]["ok"])
        print("\n".join(["image bombs:"] + figures), file=sys.stderr)


if __name__ == "__main__":
    unittest.main()
