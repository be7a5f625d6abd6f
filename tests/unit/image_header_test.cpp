// The sizes read from encoded images' headers, which decide a refusal before any decoder runs.
#include "hull/image.h"

#include "image_fixtures.h"

#include <gtest/gtest.h>

namespace {

using hull::Bytes;
using hull::ImageFormat;

// The data with a big-endian field rewritten: a bomb is a small image that declares a big one.
Bytes with_big(Bytes data, std::size_t at, std::size_t width, std::uint32_t value) {
    // Writes `width` bytes of `value`, high byte first, starting at `at`; `at()` throws if the
    // field would run past the data.
    for (std::size_t i = 0; i < width; ++i)
        data.at(at + i) = static_cast<std::uint8_t>(value >> (8 * (width - 1 - i)));
    return data;
}
// Four bytes, little-endian, as BMP and ICO store their fields.
Bytes with_little(Bytes data, std::size_t at, std::uint32_t value) {
    for (std::size_t i = 0; i < 4; ++i)
        data.at(at + i) = static_cast<std::uint8_t>(value >> (8 * i));
    return data;
}

Bytes cut(Bytes data, std::size_t size) {
    data.resize(size);
    return data;
}

// Where the 16 × 8 JPEG's frame header (FF C0) starts.
std::size_t jpeg_frame() {
    Bytes data = fixtures::jpeg_16x8();
    for (std::size_t i = 0; i + 1 < data.size(); ++i)
        if (data[i] == 0xff && data[i + 1] == 0xc0)
            return i;
    // 0 means not found; the bomb test asserts the offset is not 0 before rewriting fields after
    // it.
    return 0;
}

// A PNG as the second picture of a two-picture icon, whose first picture is a 1 × 1 DIB.
Bytes icon_with_png(const Bytes& png) {
    // Two 1 × 1 pictures. The second entry's offset field, 12 bytes into the entry that follows
    // the 6-byte header and the first 16-byte entry, is pointed at the PNG appended at the end,
    // which leaves the second DIB in place but unused.
    Bytes icon = fixtures::ico({{1, 1, {1, 2, 3, 255}}, {1, 1, {1, 2, 3, 255}}});
    std::uint32_t offset = static_cast<std::uint32_t>(icon.size());
    icon = with_little(icon, 6 + 16 + 12, offset);
    icon.insert(icon.end(), png.begin(), png.end());
    return icon;
}

// Each declared size as "WxH ", trailing space included, or "none" when no sizes come back.
std::string sizes_of(ImageFormat format, const Bytes& data) {
    auto sizes = hull::declared_sizes(format, data);
    if (!sizes)
        return "none";
    std::string text;
    for (const auto& size : *sizes)
        text += std::to_string(size.width) + "x" + std::to_string(size.height) + " ";
    return text;
}

TEST(ImageHeader, ReadsTheDeclaredSizeOfEachFormatAndEachPictureOfAnIcon) {
    const Bytes pixel = {1, 2, 3, 255};
    // Offset 22 is the BMP height (the 14-byte file header, then the 4-byte info size and the
    // 4-byte width); -2 declares 2 rows stored top-down, still read as 3x2.
    Bytes top_down = with_little(fixtures::bmp(3, 2, Bytes(3 * 2 * 4)), 22, std::uint32_t(-2));
    // The `none` cases: a bare PNG signature; data cut inside the PNG height (which starts at 20),
    // the JPEG frame height, or the BMP height (which starts at 22); a first PNG chunk whose type
    // is no longer IHDR; a JPEG that ends inside its first segment, one with a scan before any
    // frame header, and one whose first segment length at offset 4 is 1; a four-byte BMP; an icon
    // of zero pictures; and an icon whose only entry points 2^30 bytes in.
    struct Case {
        ImageFormat format;
        Bytes data;
        std::string sizes;
    } cases[] = {
        {ImageFormat::png, fixtures::png(5, 3, Bytes(5 * 3 * 4)), "5x3 "},
        {ImageFormat::jpeg, fixtures::jpeg_16x8(), "16x8 "},
        {ImageFormat::bmp, fixtures::bmp(3, 2, Bytes(3 * 2 * 4)), "3x2 "},
        {ImageFormat::bmp, top_down, "3x2 "},
        {ImageFormat::ico, fixtures::ico({{1, 1, pixel}, {2, 2, Bytes(16)}}), "1x1 2x2 "},
        {ImageFormat::ico, icon_with_png(fixtures::png(7, 4, Bytes(7 * 4 * 4))), "1x1 7x4 "},
        // Cut short, or not what the format's first bytes promise.
        {ImageFormat::png, Bytes{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'}, "none"},
        {ImageFormat::png, cut(fixtures::png(5, 3, Bytes(60)), 20), "none"},
        {ImageFormat::jpeg, cut(fixtures::jpeg_16x8(), jpeg_frame() + 6), "none"},
        {ImageFormat::bmp, cut(fixtures::bmp(3, 2, Bytes(24)), 24), "none"},
        {ImageFormat::png, with_big(fixtures::png(5, 3, Bytes(60)), 12, 4, 0x49444154), "none"},
        {ImageFormat::jpeg, Bytes{0xff, 0xd8, 0xff, 0xe0, 0x00, 0x10}, "none"},
        {ImageFormat::jpeg, Bytes{0xff, 0xd8, 0xff, 0xda, 0x00, 0x02, 0xff, 0xc0}, "none"},
        {ImageFormat::jpeg, with_big(fixtures::jpeg_16x8(), 4, 2, 1), "none"},
        {ImageFormat::bmp, Bytes{'B', 'M', 0, 0}, "none"},
        {ImageFormat::ico, Bytes{0, 0, 1, 0, 0, 0}, "none"},
        {ImageFormat::ico, with_little(fixtures::ico({{1, 1, pixel}}), 6 + 12, 1u << 30), "none"},
    };
    int row = 0;
    for (const auto& c : cases)
        EXPECT_EQ(sizes_of(c.format, c.data), c.sizes) << "case " << row++;
}

TEST(ImageHeader, RefusesBombsOfEveryFormatFromTheHeaderAlone) {
    const std::size_t frame = jpeg_frame();
    ASSERT_NE(frame, 0u);
    const Bytes png = fixtures::png(2, 2, Bytes(16));
    const Bytes icon = fixtures::ico({{1, 1, {1, 2, 3, 255}}, {2, 2, Bytes(16)}});
    // The second picture's DIB header follows the first picture's 4 + 4-byte mask.
    const std::size_t second_dib = 6 + 2 * 16 + 40 + 4 + 4;
    const std::string sides = " pixels: each side must be 1 to 16384 pixels";
    // Fields are rewritten at the offsets used above: PNG width at 16 and height at 20, JPEG
    // height at frame + 5 and width at frame + 7, BMP width at 18 and height at 22. A side over
    // 16384, or of 0, is a side problem. 16384 × 16384 and 9000 × 9000 pass each side's limit but
    // exceed 16777216 pixels. The BMP height 0x80000000 is reported as 2147483648.
    struct Case {
        ImageFormat format;
        Bytes data;
        std::string problem;
    } cases[] = {
        {ImageFormat::png, with_big(with_big(png, 16, 4, 50000), 20, 4, 50000),
         "the image is 50000 × 50000" + sides},
        {ImageFormat::png, with_big(with_big(png, 16, 4, 16384), 20, 4, 16384),
         "the image is 16384 × 16384 pixels is more than the 16777216 pixels an image may hold"},
        {ImageFormat::png, with_big(png, 16, 4, 0xffffffff), "the image is 4294967295 × 2" + sides},
        {ImageFormat::jpeg,
         with_big(with_big(fixtures::jpeg_16x8(), frame + 5, 2, 65535), frame + 7, 2, 65535),
         "the image is 65535 × 65535" + sides},
        {ImageFormat::jpeg, with_big(fixtures::jpeg_16x8(), frame + 5, 2, 0),
         "the image is 16 × 0" + sides},
        {ImageFormat::bmp, with_little(fixtures::bmp(2, 2, Bytes(16)), 18, 40000),
         "the image is 40000 × 2" + sides},
        {ImageFormat::bmp, with_little(fixtures::bmp(2, 2, Bytes(16)), 22, 0x80000000u),
         "the image is 2 × 2147483648" + sides},
        {ImageFormat::ico, with_little(icon, second_dib + 4, 30000),
         "the image is 30000 × 2" + sides},
        {ImageFormat::ico, icon_with_png(with_big(with_big(png, 16, 4, 9000), 20, 4, 9000)),
         "the image is 9000 × 9000 pixels is more than the 16777216 pixels an image may hold"},
        // Headers that do not read are refused before a decoder sees them.
        {ImageFormat::ico, Bytes{0, 0, 1, 0, 1, 0}, "the ICO data is damaged or incomplete"},
    };
    int row = 0;
    for (const auto& c : cases)
        EXPECT_EQ(hull::declared_size_problem(c.format, c.data).value_or("none"), c.problem)
            << "case " << row++;
    // The unmodified 2 × 2 PNG has no problem.
    EXPECT_EQ(hull::declared_size_problem(ImageFormat::png, png), std::nullopt);
}

} // namespace
