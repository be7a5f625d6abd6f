#!/usr/bin/env python3
"""Writes a 32 × 32 icon whose colour bitmap has no alpha at all, so that its transparency must
come from the mask: the left half opaque, the right half transparent."""
import struct
import sys

SIZE = 32
colour = b"".join(bytes([10, 20, 30, 0]) for _ in range(SIZE * SIZE))  # blue, green, red, no alpha
row = bytes([0x00, 0x00, 0xFF, 0xFF])  # 1 bit a pixel: 0 opaque, 1 transparent
mask = row * SIZE
header = struct.pack("<IiiHHIIiiII", 40, SIZE, SIZE * 2, 1, 32, 0, len(colour) + len(mask), 0, 0, 0, 0)
image = header + colour + mask
directory = struct.pack("<HHH", 0, 1, 1) + struct.pack("<BBBBHHII", SIZE, SIZE, 0, 0, 1, 32, len(image), 22)
with open(sys.argv[1], "wb") as out:
    out.write(directory + image)
