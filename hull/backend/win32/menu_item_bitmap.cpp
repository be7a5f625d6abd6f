/*
 * Scales an RGBA image to a square 32-bit bitmap for a menu item. It averages each block of source
 * pixels that an output pixel covers, and writes the result premultiplied in the byte order a DIB
 * section uses.
 */
#include "menu_item_bitmap.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace hull::win32_menus {

HBITMAP menu_item_bitmap(const RgbaImage& image, int size) {
    // Rejects an empty image, a non-positive size, and a pixel buffer shorter than width × height
    // × 4 bytes, so the reads below stay in bounds.
    if (image.width == 0 || image.height == 0 || size <= 0 ||
        image.pixels.size() < std::size_t{image.width} * image.height * 4)
        return nullptr;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = size;
    info.bmiHeader.biHeight = -size; // rows top-down, as the image's
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    // With DIB_RGB_COLORS no device context is needed; `bits` receives the pixel memory, which
    // belongs to the bitmap and is freed with it.
    HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!bitmap)
        return nullptr;
    auto* out = static_cast<std::uint8_t*>(bits);
    // Each pixel is the average of the image's pixels it covers, in premultiplied colour so
    // that transparent pixels lend no colour to their neighbours.
    for (int y = 0; y < size; ++y) {
        // Source rows for output row y run from top to bottom, exclusive. For a 48-row image at
        // size 16, y = 0 covers rows 0 to 3. When the image is smaller than `size`, max keeps one
        // row: for 8 rows at size 16, y = 3 gives top 1 and bottom 2.
        std::uint32_t top = y * image.height / size;
        std::uint32_t bottom = std::max(top + 1, (y + 1) * image.height / size);
        for (int x = 0; x < size; ++x) {
            std::uint32_t left = x * image.width / size;
            std::uint32_t right = std::max(left + 1, (x + 1) * image.width / size);
            std::uint64_t red = 0, green = 0, blue = 0, alpha = 0;
            for (std::uint32_t row = top; row < bottom; ++row)
                for (std::uint32_t column = left; column < right; ++column) {
                    const std::uint8_t* pixel =
                        &image.pixels[(std::size_t{row} * image.width + column) * 4];
                    red += pixel[0] * pixel[3];
                    green += pixel[1] * pixel[3];
                    blue += pixel[2] * pixel[3];
                    alpha += pixel[3];
                }
            // The number of source pixels averaged is never zero, because each span is at least
            // one pixel.
            std::uint64_t count = std::uint64_t{bottom - top} * (right - left);
            std::uint8_t* target = &out[(static_cast<std::size_t>(y) * size + x) * 4];
            // A 32-bit DIB stores blue, green, red, alpha. Dividing the premultiplied sums by 255
            // and then by the count gives the average premultiplied channel, and alpha is a plain
            // average.
            target[0] = static_cast<std::uint8_t>(blue / 255 / count);
            target[1] = static_cast<std::uint8_t>(green / 255 / count);
            target[2] = static_cast<std::uint8_t>(red / 255 / count);
            target[3] = static_cast<std::uint8_t>(alpha / count);
        }
    }
    return bitmap;
}

} // namespace hull::win32_menus
