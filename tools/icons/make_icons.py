#!/usr/bin/env python3
"""Draws the application icon at every size the packaging list and the desktop icon theme need
and writes icons/."""
import math
import struct
import sys
import zlib
from pathlib import Path


def coverage(size, x, y):
    """RGBA of one pixel: a teal rounded square holding a pale hull under a sail."""
    u, v = (x + 0.5) / size, (y + 0.5) / size
    # Rounded square.
    r = 0.2
    dx, dy = max(abs(u - 0.5) - (0.5 - r), 0), max(abs(v - 0.5) - (0.5 - r), 0)
    if math.hypot(dx, dy) > r:
        return None
    top, bottom = (22, 120, 140), (12, 70, 96)
    bg = tuple(int(a + (b - a) * v) for a, b in zip(top, bottom))
    # Hull: the lower half of an ellipse, flattened.
    if 0.58 <= v <= 0.78 and ((u - 0.5) / 0.34) ** 2 + ((v - 0.58) / 0.2) ** 2 <= 1:
        return (244, 236, 220)
    # Sail: a triangle above the hull.
    if 0.18 <= v <= 0.55 and 0.5 <= u <= 0.5 + (v - 0.18) * 0.75:
        return (250, 250, 250)
    if 0.3 <= v <= 0.55 and 0.5 - (v - 0.3) * 0.6 <= u < 0.47:
        return (200, 226, 232)
    return bg


def render(size):
    samples = 4
    rows = []
    for y in range(size):
        row = bytearray([0])
        for x in range(size):
            acc = [0, 0, 0, 0]
            for sy in range(samples):
                for sx in range(samples):
                    c = coverage(size * samples, x * samples + sx, y * samples + sy)
                    if c:
                        acc[0] += c[0]; acc[1] += c[1]; acc[2] += c[2]; acc[3] += 255
            n = samples * samples
            hit = acc[3] // 255
            if hit:
                row += bytes([acc[0] // hit, acc[1] // hit, acc[2] // hit, acc[3] // n])
            else:
                row += bytes(4)
        rows.append(bytes(row))
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    header = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
            chunk(b"IDAT", zlib.compress(b"".join(rows), 9)) + chunk(b"IEND", b""))


def ico(images):
    out = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for size, data in images:
        out += struct.pack("<BBBBHHII", size % 256, size % 256, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    return out + b"".join(data for _, data in images)


def icns(entries):
    body = b"".join(kind + struct.pack(">I", len(data) + 8) + data for kind, data in entries)
    return b"icns" + struct.pack(">I", len(body) + 8) + body


def main(folder):
    folder = Path(folder)
    png = {size: render(size) for size in (16, 24, 32, 48, 64, 128, 256)}
    for size in (16, 24, 32, 48, 64, 128):
        (folder / f"{size}x{size}.png").write_bytes(png[size])
    (folder / "128x128@2x.png").write_bytes(png[256])
    (folder / "icon.ico").write_bytes(ico([(s, png[s]) for s in (16, 24, 32, 48, 64, 256)]))
    (folder / "icon.icns").write_bytes(icns([(b"ic11", png[32]), (b"ic07", png[128]), (b"ic08", png[256])]))


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else Path(__file__).resolve().parents[2] / "icons")
