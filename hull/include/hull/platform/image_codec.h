#pragma once

#include "hull/app_context.h"
#include "hull/result.h"

#include <cstdint>
#include <span>

namespace hull::platform {

// The system's image decoders. Any thread.
class ImageCodec {
  public:
    virtual ~ImageCodec() = default;
    // PNG, JPEG, ICO or BMP data as RGBA rows, the largest picture an icon holds; an image over
    // the platform's size limits is refused before its pixels are decoded. Errors say what is
    // wrong without quoting the data.
    virtual Result<RgbaImage> decode_image(std::span<const std::uint8_t> data) const = 0;
};

// The decoders of the system this program was built for (gdk-pixbuf, or the Windows Imaging
// Component), which keep no state between calls.
const ImageCodec& system_image_codec();

} // namespace hull::platform
