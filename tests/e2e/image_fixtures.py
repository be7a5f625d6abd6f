"""Small encoded images made here, so that what the shell decodes can be held against the
pixels they were made from."""
import struct
import subprocess
import zlib


def png(width, height, rgba):
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    rows = b"".join(b"\0" + bytes(rgba[y * width * 4:(y + 1) * width * 4]) for y in range(height))
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b""))


def bmp(width, height, rgba):
    """24 bits a pixel: every pixel decodes opaque."""
    stride = (width * 3 + 3) // 4 * 4
    rows = b""
    for y in reversed(range(height)):
        row = b"".join(bytes((rgba[i + 2], rgba[i + 1], rgba[i])) for i in range((y * width) * 4, (y + 1) * width * 4, 4))
        rows += row + b"\0" * (stride - width * 3)
    header = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(rows), 0, 0, 0, 0)
    return b"BM" + struct.pack("<IHHI", 14 + len(header) + len(rows), 0, 0, 14 + len(header)) + header + rows


def ico(pictures):
    """32-bit pictures [(width, height, rgba), ...] with opaque masks."""
    images = []
    for width, height, rgba in pictures:
        pixels = b"".join(bytes((rgba[i + 2], rgba[i + 1], rgba[i], rgba[i + 3]))
                          for y in reversed(range(height)) for i in range(y * width * 4, (y + 1) * width * 4, 4))
        mask = b"\0" * ((width + 31) // 32 * 4 * height)
        images.append(struct.pack("<IiiHHIIiiII", 40, width, height * 2, 1, 32, 0, 0, 0, 0, 0, 0) + pixels + mask)
    offset = 6 + 16 * len(pictures)
    entries = b""
    for (width, height, _), image in zip(pictures, images):
        entries += struct.pack("<BBBBHHII", width, height, 0, 0, 1, 32, len(image), offset)
        offset += len(image)
    return struct.pack("<HHH", 0, 1, len(pictures)) + entries + b"".join(images)


def jpeg(width, height, colour):
    """A one-colour JPEG through ImageMagick (Debian's `convert`)."""
    ppm = b"P6 %d %d 255\n" % (width, height) + bytes(colour) * (width * height)
    return subprocess.run(["/usr/bin/convert", "ppm:-", "-quality", "100", "jpeg:-"], input=ppm,
                          capture_output=True, check=True).stdout
