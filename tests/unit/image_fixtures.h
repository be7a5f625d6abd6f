/*
 * Builds small PNG, 24-bit BMP and ICO files byte by byte from RGBA pixels, and returns a fixed 16
 * × 8 JPEG, for tests that decode them or read their headers. Each builder takes pixel rows from
 * the top, four bytes a pixel, and needs at least width × height × 4 bytes; it reorders rows and
 * channels the way its format stores them. Fields are written through the little-endian
 * `put16`/`put32` or the big-endian `put32_big`, and each PNG chunk gets its length and checksum
 * from `png_chunk`. No state is kept between calls.
 */
#pragma once

// Small encoded images written here byte by byte, so that decoding them can be held against
// the pixels they were made from.
#include "hull/invoke.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <string_view>

namespace fixtures {

using hull::Bytes;

// Little-endian, low byte first; bits above the low 16 are dropped.
inline void put16(Bytes& out, std::uint32_t value) {
    out.push_back(static_cast<std::uint8_t>(value));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
}

inline void put32(Bytes& out, std::uint32_t value) {
    put16(out, value & 0xffff);
    put16(out, value >> 16);
}

inline void put32_big(Bytes& out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<std::uint8_t>(value >> shift));
}

// Bitwise CRC-32 with the reflected polynomial, as PNG chunks need. `0 - (crc & 1)` is all ones
// when the low bit is set and zero otherwise, so the polynomial is XORed in only then, without a
// branch.
inline std::uint32_t crc32(const std::uint8_t* data, std::size_t size) {
    std::uint32_t crc = 0xffffffff;
    for (std::size_t i = 0; i < size; ++i) {
        crc ^= data[i];
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xedb88320 & (0 - (crc & 1)));
    }
    return ~crc;
}

// The checksum covers the type and the data but not the length, so those two are joined in `typed`
// first.
inline void png_chunk(Bytes& out, std::string_view type, const Bytes& data) {
    put32_big(out, static_cast<std::uint32_t>(data.size()));
    Bytes typed(type.begin(), type.end());
    typed.insert(typed.end(), data.begin(), data.end());
    out.insert(out.end(), typed.begin(), typed.end());
    put32_big(out, crc32(typed.data(), typed.size()));
}

// An RGBA PNG whose image data is one stored (uncompressed) deflate block.
inline Bytes png(std::uint32_t width, std::uint32_t height, const Bytes& rgba) {
    Bytes out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    Bytes header;
    put32_big(header, width);
    put32_big(header, height);
    // Bit depth 8, colour type 6 (RGBA), then default compression and filtering, and no interlace.
    header.insert(header.end(), {8, 6, 0, 0, 0});
    png_chunk(out, "IHDR", header);
    // Each row starts with its filter byte: none.
    const std::size_t row = std::size_t(width) * 4;
    // Zero-filled, so each row's leading filter byte is already 0. With width 2, a row is 8 + 1 =
    // 9 bytes, and 2 rows make 18.
    Bytes raw(height * (row + 1), 0);
    for (std::uint32_t y = 0; y < height; ++y)
        std::copy_n(rgba.begin() + static_cast<std::ptrdiff_t>(y * row), row,
                    raw.begin() + static_cast<std::ptrdiff_t>(y * (row + 1) + 1));
    // The zlib header 0x78 0x01, whose 16-bit value is a multiple of 31 as zlib requires, then
    // 0x01: a final block stored without compression.
    Bytes zlib = {0x78, 0x01, 0x01};
    // LEN and its ones' complement NLEN are 16 bits each, so the stored block holds at most 65535
    // bytes of rows.
    put16(zlib, static_cast<std::uint32_t>(raw.size()));
    put16(zlib, static_cast<std::uint32_t>(~raw.size() & 0xffff));
    zlib.insert(zlib.end(), raw.begin(), raw.end());
    // Adler-32 of the uncompressed rows, written big-endian with `b` in the high half.
    std::uint32_t a = 1, b = 0;
    for (std::uint8_t byte : raw) {
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    put32_big(zlib, b << 16 | a);
    png_chunk(out, "IDAT", zlib);
    png_chunk(out, "IEND", {});
    return out;
}

// A 24-bit BMP: no alpha, so every pixel decodes opaque.
inline Bytes bmp(std::uint32_t width, std::uint32_t height, const Bytes& rgba) {
    // Each BMP row is padded to a multiple of 4 bytes: width 3 gives 9 bytes of colour and a
    // stride of 12, and width 2 gives 6 and 8.
    std::uint32_t stride = (width * 3 + 3) / 4 * 4;
    Bytes out = {'B', 'M'};
    // File size, a reserved 0, and offset 54 to the pixels (a 14-byte file header plus a 40-byte
    // info header), followed by the info header's own size.
    put32(out, 54 + stride * height);
    put32(out, 0);
    put32(out, 54);
    put32(out, 40);
    put32(out, width);
    put32(out, height);
    put16(out, 1);
    put16(out, 24);
    for (int i = 0; i < 6; ++i)
        put32(out, 0);
    // Rows go from last to first, each pixel as blue, green, red with alpha dropped; `resize` adds
    // the zero padding.
    for (std::uint32_t y = height; y-- > 0;) {
        for (std::uint32_t x = 0; x < width; ++x) {
            const std::uint8_t* pixel = &rgba[(y * width + x) * 4];
            out.insert(out.end(), {pixel[2], pixel[1], pixel[0]});
        }
        out.resize(out.size() + stride - width * 3);
    }
    return out;
}

// One picture of an icon: its size and RGBA pixels.
struct IconPicture {
    std::uint32_t width, height;
    Bytes rgba;
};

// An icon of 32-bit pictures with all-opaque masks, in the given order.
inline Bytes ico(const std::vector<IconPicture>& pictures) {
    std::vector<Bytes> images;
    for (const IconPicture& picture : pictures) {
        Bytes dib;
        put32(dib, 40);
        put32(dib, picture.width);
        // An icon's DIB height counts the colour rows and the mask rows together, so it is twice
        // the picture's height.
        put32(dib, picture.height * 2);
        put16(dib, 1);
        put16(dib, 32);
        for (int i = 0; i < 6; ++i)
            put32(dib, 0);
        for (std::uint32_t y = picture.height; y-- > 0;)
            for (std::uint32_t x = 0; x < picture.width; ++x) {
                const std::uint8_t* pixel = &picture.rgba[(y * picture.width + x) * 4];
                dib.insert(dib.end(), {pixel[2], pixel[1], pixel[0], pixel[3]});
            }
        // The AND mask has one bit per pixel, with rows padded to 32 bits, and is all zero so
        // every pixel shows; a 2 × 2 picture's DIB is 40 + 16 + 8 = 64 bytes.
        dib.resize(dib.size() + (picture.width + 31) / 32 * 4 * picture.height);
        images.push_back(std::move(dib));
    }
    Bytes out;
    put16(out, 0);
    put16(out, 1);
    put16(out, static_cast<std::uint32_t>(pictures.size()));
    // The first picture starts after the 6-byte header and one 16-byte entry per picture.
    std::uint32_t offset = 6 + 16 * static_cast<std::uint32_t>(pictures.size());
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        out.insert(out.end(), {static_cast<std::uint8_t>(pictures[i].width),
                               static_cast<std::uint8_t>(pictures[i].height), 0, 0});
        put16(out, 1);
        put16(out, 32);
        put32(out, static_cast<std::uint32_t>(images[i].size()));
        put32(out, offset);
        offset += static_cast<std::uint32_t>(images[i].size());
    }
    for (const Bytes& image : images)
        out.insert(out.end(), image.begin(), image.end());
    return out;
}

// A 16 × 8 JPEG of one colour, `jpeg_colour`, made once with ImageMagick (`convert ppm:-
// -strip -quality 90 -sampling-factor 4:4:4 jpeg:-`): a JPEG encoder is too much to write here.
inline constexpr std::uint8_t jpeg_colour[3] = {200, 100, 50};
// Returns a fresh copy on each call, so a test may rewrite its bytes without touching the stored
// data.
inline Bytes jpeg_16x8() {
    static constexpr std::uint8_t data[] = {
        0xff, 0xd8, 0xff, 0xe0, 0x00, 0x10, 0x4a, 0x46, 0x49, 0x46, 0x00, 0x01, 0x01, 0x00, 0x00,
        0x01, 0x00, 0x01, 0x00, 0x00, 0xff, 0xdb, 0x00, 0x43, 0x00, 0x03, 0x02, 0x02, 0x03, 0x02,
        0x02, 0x03, 0x03, 0x03, 0x03, 0x04, 0x03, 0x03, 0x04, 0x05, 0x08, 0x05, 0x05, 0x04, 0x04,
        0x05, 0x0a, 0x07, 0x07, 0x06, 0x08, 0x0c, 0x0a, 0x0c, 0x0c, 0x0b, 0x0a, 0x0b, 0x0b, 0x0d,
        0x0e, 0x12, 0x10, 0x0d, 0x0e, 0x11, 0x0e, 0x0b, 0x0b, 0x10, 0x16, 0x10, 0x11, 0x13, 0x14,
        0x15, 0x15, 0x15, 0x0c, 0x0f, 0x17, 0x18, 0x16, 0x14, 0x18, 0x12, 0x14, 0x15, 0x14, 0xff,
        0xdb, 0x00, 0x43, 0x01, 0x03, 0x04, 0x04, 0x05, 0x04, 0x05, 0x09, 0x05, 0x05, 0x09, 0x14,
        0x0d, 0x0b, 0x0d, 0x14, 0x14, 0x14, 0x14, 0x14, 0x14, 0x14, 0x14, 0x14, 0x14, 0x14, 0x14,
        0x14, 0x14, 0x14, 0x14, 0x14, 0x14, 0x14, 0x14, 0x14, 0x14, 0x14, 0x14, 0x14, 0x14, 0x14,
        0x14, 0x14, 0x14, 0x14, 0x14, 0x14, 0x14, 0x14, 0x14, 0x14, 0x14, 0x14, 0x14, 0x14, 0x14,
        0x14, 0x14, 0x14, 0x14, 0x14, 0x14, 0x14, 0x14, 0xff, 0xc0, 0x00, 0x11, 0x08, 0x00, 0x08,
        0x00, 0x10, 0x03, 0x01, 0x11, 0x00, 0x02, 0x11, 0x01, 0x03, 0x11, 0x01, 0xff, 0xc4, 0x00,
        0x15, 0x00, 0x01, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
        0x00, 0x00, 0x00, 0x00, 0x04, 0xff, 0xc4, 0x00, 0x14, 0x10, 0x01, 0x00, 0x00, 0x00, 0x00,
        0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xff, 0xc4, 0x00,
        0x16, 0x01, 0x01, 0x01, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
        0x00, 0x00, 0x00, 0x00, 0x07, 0x08, 0xff, 0xc4, 0x00, 0x14, 0x11, 0x01, 0x00, 0x00, 0x00,
        0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xff, 0xda,
        0x00, 0x0c, 0x03, 0x01, 0x00, 0x02, 0x11, 0x03, 0x11, 0x00, 0x3f, 0x00, 0x91, 0x0f, 0x69,
        0x00, 0x1f, 0xff, 0xd9,
    };
    return Bytes(std::begin(data), std::end(data));
}

} // namespace fixtures
