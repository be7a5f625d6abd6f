#pragma once

#include "hull/app_context.h"
#include "hull/resource_table.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace hull {

// The largest image the platform makes or decodes: so many pixels a side, and so many in all
// (64 MiB of RGBA), so that no page can make the program hold more.
inline constexpr std::uint32_t max_image_side = 16384;
inline constexpr std::uint64_t max_image_pixels = std::uint64_t(1) << 24;

// An image a page made: RGBA pixels that never change once made, so any thread may read them.
class Image final : public Resource {
  public:
    static constexpr std::string_view kind_name_of = "an image";
    explicit Image(RgbaImage pixels) : pixels(std::move(pixels)) {}
    std::string_view kind_name() const override { return kind_name_of; }
    std::uint64_t held_bytes() const override { return pixels.pixels.size(); }

    const RgbaImage pixels;
};

// Why an image of that size cannot be made; none when it can.
std::optional<std::string> image_size_problem(std::uint64_t width, std::uint64_t height);

// The encoded formats the platform decodes, told by their first bytes so that no other decoder
// of the system ever sees a page's data.
enum class ImageFormat { png, jpeg, ico, bmp };
std::optional<ImageFormat> sniff_image_format(std::span<const std::uint8_t> data);

// The size of each picture the data's headers declare (an icon holds several), read without
// decoding; none when the headers are cut short or malformed.
struct ImageSize {
    std::uint64_t width = 0;
    std::uint64_t height = 0;
};
std::optional<std::vector<ImageSize>> declared_sizes(ImageFormat format,
                                                     std::span<const std::uint8_t> data);

// Why a decoder must not be given the data: a declared picture over the size limits, or
// headers that do not read. Every codec asks before any of its decoders sees the data, because
// a decoder allocates the whole picture as soon as it knows its size.
std::optional<std::string> declared_size_problem(ImageFormat format,
                                                 std::span<const std::uint8_t> data);

// The texts every decoder gives: for data that is none of those formats, and for data that
// starts as one but does not decode.
inline constexpr std::string_view not_an_image = "the data is not a PNG, JPEG, ICO or BMP image";
std::string undecodable(ImageFormat format);

} // namespace hull
