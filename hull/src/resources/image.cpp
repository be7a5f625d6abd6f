/*
 * Checks image dimensions against the side and pixel limits, words the error for undecodable data,
 * and recognises PNG, JPEG, ICO and BMP data by its leading bytes.
 */
#include "hull/image.h"

#include <algorithm>

namespace hull {

std::optional<std::string> image_size_problem(std::uint64_t width, std::uint64_t height) {
    std::string size = std::to_string(width) + " × " + std::to_string(height) + " pixels";
    // Zero or oversized sides are reported before the total, so a 0 × 5 image gets the side
    // message.
    if (width == 0 || height == 0 || width > max_image_side || height > max_image_side)
        return size + ": each side must be 1 to " + std::to_string(max_image_side) + " pixels";
    if (width * height > max_image_pixels)
        return size + " is more than the " + std::to_string(max_image_pixels) +
               " pixels an image may hold";
    return std::nullopt;
}

std::string undecodable(ImageFormat format) {
    // The array is indexed by the enumerator's value, so this order must match ImageFormat's.
    static constexpr std::string_view names[] = {"PNG", "JPEG", "ICO", "BMP"};
    return "the " + std::string(names[static_cast<int>(format)]) + " data is damaged or incomplete";
}

std::optional<ImageFormat> sniff_image_format(std::span<const std::uint8_t> data) {
    struct Signature {
        ImageFormat format;
        std::string_view start;
    };
    // The lengths are given explicitly because the ICO signature contains zero bytes, which would
    // cut the text short if it were measured as a C string. The first signature that fits wins.
    static constexpr Signature signatures[] = {
        {ImageFormat::png, {"\x89PNG\r\n\x1a\n", 8}},
        {ImageFormat::jpeg, {"\xff\xd8\xff", 3}},
        {ImageFormat::ico, {"\0\0\1\0", 4}},
        {ImageFormat::bmp, {"BM", 2}},
    };
    for (const Signature& signature : signatures)
        if (data.size() >= signature.start.size() &&
            std::equal(signature.start.begin(), signature.start.end(), data.begin(),
                       [](char a, std::uint8_t b) { return static_cast<std::uint8_t>(a) == b; }))
            return signature.format;
    return std::nullopt;
}

} // namespace hull
