// The default window icon on Linux: the application's PNG icon embedded in the executable.
#include "hull/app_context.h"

#include <gdk-pixbuf/gdk-pixbuf.h>

namespace hull {

// Decodes with a PNG loader, then copies the pixels row by row into a tightly packed four-channel
// buffer. Empty input or any decoding failure gives nullopt, not an error.
std::optional<RgbaImage> load_default_window_icon(std::span<const std::uint8_t> embedded_png) {
    if (embedded_png.empty())
        return std::nullopt;
    GdkPixbufLoader* loader = gdk_pixbuf_loader_new_with_type("png", nullptr);
    if (!loader)
        return std::nullopt;
    bool written =
        gdk_pixbuf_loader_write(loader, embedded_png.data(), embedded_png.size(), nullptr);
    bool closed = gdk_pixbuf_loader_close(loader, nullptr);
    // The loader owns the decoded image, so it is read only after both the write and the close
    // succeed; the close finishes the decoding, so a truncated file gives nothing.
    GdkPixbuf* decoded = written && closed ? gdk_pixbuf_loader_get_pixbuf(loader) : nullptr;
    std::optional<RgbaImage> icon;
    if (decoded) {
        // Always four channels, whatever the file stored.
        GdkPixbuf* rgba = gdk_pixbuf_add_alpha(decoded, FALSE, 0, 0, 0);
        int width = gdk_pixbuf_get_width(rgba);
        int height = gdk_pixbuf_get_height(rgba);
        int stride = gdk_pixbuf_get_rowstride(rgba);
        const guint8* pixels = gdk_pixbuf_read_pixels(rgba);
        RgbaImage image{{}, static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height)};
        image.pixels.reserve(std::size_t(width) * height * 4);
        // Row padding is dropped: for a 3-pixel row with a stride of 16, only 3 * 4 = 12 bytes are
        // copied.
        for (int row = 0; row < height; ++row)
            image.pixels.insert(image.pixels.end(), pixels + row * stride,
                                pixels + row * stride + width * 4);
        g_object_unref(rgba);
        icon = std::move(image);
    }
    // This also releases the decoded image the loader owns, so it comes after the copy.
    g_object_unref(loader);
    return icon;
}

} // namespace hull
