// The default window icon on Windows: the executable's own icon group at the system's large
// icon size.
#include "default_icon.h"

#include <algorithm>
#include <limits>

namespace hull {
namespace {

// Top-down, 32 bits a pixel, blue-green-red-alpha; absent unless every scan line was copied.
std::optional<std::vector<std::uint8_t>> read_bitmap(HDC dc, HBITMAP bitmap, int width,
                                                     int height) {
    // The pixel count is taken in size_t so that width times height cannot overflow int, and the
    // check below makes sure the four bytes a pixel still fit; a 32 × 32 icon gives 1024 pixels
    // and a 4096-byte buffer.
    std::size_t pixels = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    if (pixels > std::numeric_limits<std::size_t>::max() / 4)
        return std::nullopt; // size overflows
    std::vector<std::uint8_t> buffer(pixels * 4);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    // A negative height asks GetDIBits for a top-down bitmap, so the first scan line in the buffer
    // is the icon's top row.
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    int copied =
        GetDIBits(dc, bitmap, 0, static_cast<UINT>(height), buffer.data(), &info, DIB_RGB_COLORS);
    // GetDIBits returns the number of scan lines it copied; anything short of the full height
    // counts as a failure, so a partly filled buffer is never returned.
    if (copied != height)
        return std::nullopt;
    return buffer;
}

std::optional<std::vector<std::uint8_t>> icon_pixels(const ICONINFO& parts, int width, int height) {
    if (!parts.hbmColor)
        return std::nullopt; // monochrome icons are not supported
    HDC dc = GetDC(nullptr);
    auto colour = read_bitmap(dc, parts.hbmColor, width, height);
    if (colour) {
        bool has_alpha = false;
        // Byte 3 of each blue-green-red-alpha pixel is its alpha; the scan stops at the first
        // pixel with any alpha at all.
        for (std::size_t i = 3; i < colour->size() && !has_alpha; i += 4)
            has_alpha = (*colour)[i] != 0;
        // When every alpha is zero, opacity comes from the mask instead: a mask pixel whose first
        // byte is 0 makes that pixel fully opaque (255), and any other value makes it fully
        // transparent. If the mask cannot be read, the whole result is dropped.
        if (!has_alpha) {
            auto mask = read_bitmap(dc, parts.hbmMask, width, height);
            if (!mask)
                colour.reset();
            else
                for (std::size_t i = 0; i + 3 < std::min(colour->size(), mask->size()); i += 4)
                    (*colour)[i + 3] = (*mask)[i] == 0 ? 255 : 0;
        }
    }
    // The screen device context is released on every path, because the failures above only reset
    // `colour` and never return early.
    ReleaseDC(nullptr, dc);
    return colour;
}

} // namespace

// For example, a metric of 0 or -1 gives 32, and 48 stays 48.
int icon_size_or_default(int metric) {
    return metric < 1 ? 32 : metric;
}

std::optional<RgbaImage> read_icon(HMODULE module, int resource, int width, int height) {
    auto icon = static_cast<HICON>(
        LoadImageW(module, MAKEINTRESOURCEW(resource), IMAGE_ICON, width, height, LR_DEFAULTCOLOR));
    if (!icon)
        return std::nullopt;
    ICONINFO parts{};
    std::optional<std::vector<std::uint8_t>> pixels;
    // The two bitmaps GetIconInfo hands back belong to the caller, so they are deleted here once
    // the pixels have been read, whether or not reading worked.
    if (GetIconInfo(icon, &parts)) {
        pixels = icon_pixels(parts, width, height);
        if (parts.hbmColor)
            DeleteObject(parts.hbmColor);
        if (parts.hbmMask)
            DeleteObject(parts.hbmMask);
    }
    DestroyIcon(icon);
    if (!pixels)
        return std::nullopt;
    // Swapping bytes 0 and 2 of each pixel turns blue-green-red-alpha into red-green-blue-alpha.
    for (std::size_t i = 0; i + 3 < pixels->size(); i += 4)
        std::swap((*pixels)[i], (*pixels)[i + 2]);
    return RgbaImage{std::move(*pixels), static_cast<std::uint32_t>(width),
                     static_cast<std::uint32_t>(height)};
}

// The size is the system's large icon metric in each direction, and the icon comes from the
// running executable's module.
std::optional<RgbaImage> load_default_window_icon(std::span<const std::uint8_t>) {
    int width = icon_size_or_default(GetSystemMetrics(SM_CXICON));
    int height = icon_size_or_default(GetSystemMetrics(SM_CYICON));
    HMODULE module = GetModuleHandleW(nullptr);
    if (!module)
        return std::nullopt;
    return read_icon(module, application_icon_resource, width, height);
}

} // namespace hull
