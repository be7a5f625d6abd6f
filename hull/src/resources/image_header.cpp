// The sizes an encoded image declares, read from its headers alone: the decoders allocate as
// soon as they know a size and go on decoding, so the limits are applied before any of them
// sees the data.
#include "hull/image.h"

#include <algorithm>

namespace hull {
namespace {

// Bounds-checked little- and big-endian fields; a field past the end reads as none.
class Fields {
  public:
    explicit Fields(std::span<const std::uint8_t> data) : data_(data) {}

    std::optional<std::uint32_t> big(std::size_t at, std::size_t width) const {
        return field(at, width, true);
    }
    std::optional<std::uint32_t> little(std::size_t at, std::size_t width) const {
        return field(at, width, false);
    }
    std::size_t size() const { return data_.size(); }
    std::span<const std::uint8_t> from(std::size_t at) const {
        return at < data_.size() ? data_.subspan(at) : std::span<const std::uint8_t>{};
    }

  private:
    std::optional<std::uint32_t> field(std::size_t at, std::size_t width, bool big_end) const {
        if (at > data_.size() || data_.size() - at < width)
            return std::nullopt;
        std::uint32_t value = 0;
        for (std::size_t i = 0; i < width; ++i)
            value |= std::uint32_t(data_[at + i]) << (8 * (big_end ? width - 1 - i : i));
        return value;
    }

    std::span<const std::uint8_t> data_;
};

using Sizes = std::optional<std::vector<ImageSize>>;

// The first chunk after the signature is IHDR: width and height, four bytes each.
Sizes png_size(Fields bytes) {
    auto length = bytes.big(8, 4), type = bytes.big(12, 4);
    auto width = bytes.big(16, 4), height = bytes.big(20, 4);
    if (!width || !height || length != 13u || type != 0x49484452u) // "IHDR"
        return std::nullopt;
    return std::vector<ImageSize>{{*width, *height}};
}

// The frame header (any SOF marker) follows a chain of segments, each with its length.
Sizes jpeg_size(Fields bytes) {
    std::size_t at = 2;
    while (at < bytes.size()) {
        if (bytes.big(at, 1) != 0xffu)
            return std::nullopt;
        auto marker = bytes.big(at + 1, 1);
        if (!marker)
            return std::nullopt;
        if (*marker == 0xff) { // fill byte
            ++at;
            continue;
        }
        // Markers that stand alone, without a length: restarts, TEM; SOI or EOI here ends it.
        if ((*marker >= 0xd0 && *marker <= 0xd7) || *marker == 0x01) {
            at += 2;
            continue;
        }
        if (*marker == 0xd8 || *marker == 0xd9 || *marker == 0xda)
            return std::nullopt;
        auto length = bytes.big(at + 2, 2);
        if (!length || *length < 2)
            return std::nullopt;
        bool frame = *marker >= 0xc0 && *marker <= 0xcf && *marker != 0xc4 && *marker != 0xc8 &&
                     *marker != 0xcc;
        if (frame) {
            auto height = bytes.big(at + 5, 2), width = bytes.big(at + 7, 2);
            if (!height || !width)
                return std::nullopt;
            return std::vector<ImageSize>{{*width, *height}};
        }
        at += 2 + *length;
    }
    return std::nullopt;
}

// A DIB header: the old core header has 16-bit sides; every later one signed 32-bit sides,
// a negative height meaning rows top down. In an icon the height counts the mask too.
std::optional<ImageSize> dib_size(Fields bytes, std::size_t at, bool in_icon) {
    auto header = bytes.little(at, 4);
    if (!header)
        return std::nullopt;
    std::optional<std::uint32_t> width, height;
    if (*header == 12) {
        width = bytes.little(at + 4, 2);
        height = bytes.little(at + 6, 2);
    } else if (*header >= 16) {
        width = bytes.little(at + 4, 4);
        height = bytes.little(at + 8, 4);
    }
    if (!width || !height)
        return std::nullopt;
    auto side = [&](std::uint32_t value) -> std::uint64_t {
        if (*header == 12)
            return value;
        auto signed_value = static_cast<std::int64_t>(static_cast<std::int32_t>(value));
        return static_cast<std::uint64_t>(signed_value < 0 ? -signed_value : signed_value);
    };
    std::uint64_t rows = side(*height);
    return ImageSize{side(*width), in_icon ? rows / 2 : rows};
}

Sizes bmp_size(Fields bytes) {
    auto size = dib_size(bytes, 14, false);
    if (!size)
        return std::nullopt;
    return std::vector<ImageSize>{*size};
}

// Every picture of an icon, each a PNG or a DIB at the offset its directory entry gives.
Sizes ico_sizes(Fields bytes) {
    auto count = bytes.little(4, 2);
    if (!count || *count == 0)
        return std::nullopt;
    std::vector<ImageSize> sizes;
    for (std::size_t entry = 0; entry < *count; ++entry) {
        auto offset = bytes.little(6 + entry * 16 + 12, 4);
        if (!offset)
            return std::nullopt;
        Fields picture(bytes.from(*offset));
        std::optional<ImageSize> size;
        if (sniff_image_format(bytes.from(*offset)) == ImageFormat::png) {
            if (auto png = png_size(picture))
                size = png->front();
        } else {
            size = dib_size(picture, 0, true);
        }
        if (!size)
            return std::nullopt;
        sizes.push_back(*size);
    }
    return sizes;
}

} // namespace

std::optional<std::vector<ImageSize>> declared_sizes(ImageFormat format,
                                                     std::span<const std::uint8_t> data) {
    Fields bytes(data);
    switch (format) {
    case ImageFormat::png:
        return png_size(bytes);
    case ImageFormat::jpeg:
        return jpeg_size(bytes);
    case ImageFormat::ico:
        return ico_sizes(bytes);
    case ImageFormat::bmp:
        break;
    }
    return bmp_size(bytes);
}

std::optional<std::string> declared_size_problem(ImageFormat format,
                                                 std::span<const std::uint8_t> data) {
    auto sizes = declared_sizes(format, data);
    if (!sizes)
        return undecodable(format);
    for (const ImageSize& size : *sizes)
        if (auto problem = image_size_problem(size.width, size.height))
            return "the image is " + *problem;
    return std::nullopt;
}

} // namespace hull
