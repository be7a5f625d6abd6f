// Images through the Windows Imaging Component, with only the decoder of the format the data
// starts with.
#include "hull/image.h"
#include "hull/platform/image_codec.h"

#include "com_ref.h"

#include <windows.h>
#include <wincodec.h>

namespace hull {
namespace {

// COM for the calling thread while decoding; a thread that has it already keeps its own.
class ComScope {
  public:
    ComScope() : started_(SUCCEEDED(CoInitializeEx(nullptr, COINIT_MULTITHREADED))) {}
    ComScope(const ComScope&) = delete;
    ComScope& operator=(const ComScope&) = delete;
    ~ComScope() {
        if (started_)
            CoUninitialize();
    }

  private:
    bool started_;
};

const GUID& decoder_of(ImageFormat format) {
    switch (format) {
    case ImageFormat::png:
        return CLSID_WICPngDecoder;
    case ImageFormat::jpeg:
        return CLSID_WICJpegDecoder;
    case ImageFormat::ico:
        return CLSID_WICIcoDecoder;
    case ImageFormat::bmp:
        break;
    }
    return CLSID_WICBmpDecoder;
}

// The frame with the most pixels: an icon holds one picture for each size. None when a frame
// does not read.
ComRef<IWICBitmapFrameDecode> largest_frame(IWICBitmapDecoder* decoder) {
    UINT count = 0;
    if (FAILED(decoder->GetFrameCount(&count)))
        return nullptr;
    ComRef<IWICBitmapFrameDecode> largest;
    std::uint64_t most = 0;
    for (UINT i = 0; i < count; ++i) {
        ComRef<IWICBitmapFrameDecode> frame;
        UINT width = 0, height = 0;
        if (FAILED(decoder->GetFrame(i, frame.put())) || FAILED(frame->GetSize(&width, &height)))
            return nullptr;
        if (std::uint64_t(width) * height > most) {
            most = std::uint64_t(width) * height;
            largest = frame;
        }
    }
    return largest;
}

Result<RgbaImage> decode(std::span<const std::uint8_t> data) {
    auto format = sniff_image_format(data);
    if (!format)
        return Error{std::string(not_an_image)};
    // Some decoders read every frame when asked for one, so the declared size is checked
    // before any of them sees the data; the frame's own size is checked again below.
    if (auto problem = declared_size_problem(*format, data))
        return Error{*problem};
    if (data.size() > MAXDWORD)
        return Error{undecodable(*format)};
    ComScope com;
    ComRef<IWICImagingFactory> factory;
    ComRef<IWICStream> stream;
    ComRef<IWICBitmapDecoder> decoder;
    HRESULT result = CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                                      IID_PPV_ARGS(factory.put()));
    if (FAILED(result))
        return Error{"the system's image decoders are not available"};
    result = factory->CreateStream(stream.put());
    if (SUCCEEDED(result))
        result = stream->InitializeFromMemory(const_cast<BYTE*>(data.data()),
                                              static_cast<DWORD>(data.size()));
    if (SUCCEEDED(result))
        result = CoCreateInstance(decoder_of(*format), nullptr, CLSCTX_INPROC_SERVER,
                                  IID_PPV_ARGS(decoder.put()));
    if (SUCCEEDED(result))
        result = decoder->Initialize(stream.get(), WICDecodeMetadataCacheOnDemand);
    ComRef<IWICBitmapFrameDecode> frame;
    if (SUCCEEDED(result))
        frame = largest_frame(decoder.get());
    UINT width = 0, height = 0;
    if (FAILED(result) || !frame || FAILED(frame->GetSize(&width, &height)))
        return Error{undecodable(*format)};
    // The size is known before CopyPixels decodes any pixel.
    if (auto problem = image_size_problem(width, height))
        return Error{"the image is " + *problem};

    ComRef<IWICFormatConverter> converter;
    result = factory->CreateFormatConverter(converter.put());
    if (SUCCEEDED(result))
        result = converter->Initialize(frame.get(), GUID_WICPixelFormat32bppRGBA,
                                       WICBitmapDitherTypeNone, nullptr, 0.0,
                                       WICBitmapPaletteTypeCustom);
    RgbaImage image;
    image.width = width;
    image.height = height;
    image.pixels.resize(std::size_t(width) * height * 4);
    if (SUCCEEDED(result))
        result = converter->CopyPixels(nullptr, width * 4, static_cast<UINT>(image.pixels.size()),
                                       image.pixels.data());
    if (FAILED(result))
        return Error{undecodable(*format)};
    return image;
}

class WicCodec final : public platform::ImageCodec {
  public:
    Result<RgbaImage> decode_image(std::span<const std::uint8_t> data) const override {
        return decode(data);
    }
};

} // namespace

const platform::ImageCodec& platform::system_image_codec() {
    static const WicCodec codec;
    return codec;
}

} // namespace hull
