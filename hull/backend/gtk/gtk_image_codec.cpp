// Images through gdk-pixbuf, with only the loader of the format the data starts with.
#include "hull/image.h"
#include "hull/platform/image_codec.h"

#include <gdk-pixbuf/gdk-pixbuf.h>

#include <algorithm>

namespace hull {
namespace {

const char* loader_name(ImageFormat format) {
    switch (format) {
    case ImageFormat::png:
        return "png";
    case ImageFormat::jpeg:
        return "jpeg";
    case ImageFormat::ico:
        return "ico";
    case ImageFormat::bmp:
        break;
    }
    return "bmp";
}

// What the loader told while it read: the size (and whether it is over the limits), and how
// far down it has decoded. A loader may hand out a picture whose data ended early, so the rows
// it reported tell whether the picture is whole.
struct Progress {
    std::optional<std::string> problem;
    int decoded_to = 0;
};

void on_size_prepared(GdkPixbufLoader*, int width, int height, gpointer data) {
    static_cast<Progress*>(data)->problem =
        image_size_problem(static_cast<std::uint64_t>(std::max(width, 0)),
                           static_cast<std::uint64_t>(std::max(height, 0)));
}

void on_area_updated(GdkPixbufLoader*, int, int y, int, int height, gpointer data) {
    auto* progress = static_cast<Progress*>(data);
    progress->decoded_to = std::max(progress->decoded_to, y + height);
}

RgbaImage rgba_of(GdkPixbuf* decoded) {
    // Every row as four bytes a pixel, with no padding.
    GdkPixbuf* pixbuf = gdk_pixbuf_add_alpha(decoded, FALSE, 0, 0, 0);
    RgbaImage image;
    image.width = static_cast<std::uint32_t>(gdk_pixbuf_get_width(pixbuf));
    image.height = static_cast<std::uint32_t>(gdk_pixbuf_get_height(pixbuf));
    const std::size_t row = std::size_t(image.width) * 4;
    const auto stride = static_cast<std::size_t>(gdk_pixbuf_get_rowstride(pixbuf));
    const guint8* pixels = gdk_pixbuf_read_pixels(pixbuf);
    image.pixels.resize(row * image.height);
    for (std::size_t y = 0; y < image.height; ++y)
        std::copy_n(pixels + y * stride, row, image.pixels.data() + y * row);
    g_object_unref(pixbuf);
    return image;
}

Result<RgbaImage> decode(std::span<const std::uint8_t> data) {
    auto format = sniff_image_format(data);
    if (!format)
        return Error{std::string(not_an_image)};
    // A loader allocates the whole picture as soon as it reads the size and goes on decoding
    // whatever its size-prepared handler says, so the declared size is checked first.
    if (auto problem = declared_size_problem(*format, data))
        return Error{*problem};
    GdkPixbufLoader* loader = gdk_pixbuf_loader_new_with_type(loader_name(*format), nullptr);
    if (!loader)
        return Error{"this system has no decoder for " + std::string(loader_name(*format))};
    Progress progress;
    g_signal_connect(loader, "size-prepared", G_CALLBACK(on_size_prepared), &progress);
    g_signal_connect(loader, "area-updated", G_CALLBACK(on_area_updated), &progress);

    // Small pieces, so that a picture the loader sees larger than its header declared is given
    // no more data once its size is known.
    constexpr std::size_t piece = 4096;
    bool written = true;
    for (std::size_t at = 0; at < data.size() && written && !progress.problem; at += piece)
        written = gdk_pixbuf_loader_write(loader, data.data() + at,
                                          std::min(piece, data.size() - at), nullptr);
    bool closed = gdk_pixbuf_loader_close(loader, nullptr);
    GdkPixbuf* pixbuf = gdk_pixbuf_loader_get_pixbuf(loader);
    Result<RgbaImage> result = Error{undecodable(*format)};
    if (progress.problem)
        result = Error{"the image is " + *progress.problem};
    else if (written && closed && pixbuf && progress.decoded_to >= gdk_pixbuf_get_height(pixbuf))
        result = rgba_of(pixbuf);
    g_signal_handlers_disconnect_by_data(loader, &progress);
    g_object_unref(loader);
    return result;
}

class PixbufCodec final : public platform::ImageCodec {
  public:
    Result<RgbaImage> decode_image(std::span<const std::uint8_t> data) const override {
        return decode(data);
    }
};

} // namespace

const platform::ImageCodec& platform::system_image_codec() {
    static const PixbufCodec codec;
    return codec;
}

} // namespace hull
