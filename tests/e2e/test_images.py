"""Images from a real page: made from pixels, decoded from bytes and files by the system's
decoders, read back pixel for pixel, closed, refused, and freed when the page goes."""
import base64
import shutil
import tempfile
import unittest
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


if __name__ == "__main__":
    unittest.main()
