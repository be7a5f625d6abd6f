// Images through the Windows Imaging Component, with only the decoder of the format the data
// starts with.
#include "hull/image.h"
#include "hull/platform/image_codec.h"

#include <windows.h>
#include <wincodec.h>

namespace hull {
namespace {

// Releases a COM interface when it goes out of scope.
template <class T> class Com {
  public:
    Com() = default;
    Com(const Com&) = delete;
    Com& operator=(const Com&) = delete;
    ~Com() {
        if (pointer_)
            pointer_->Release();
    }
    T** out() { return &pointer_; }
    T* operator->() const { return pointer_; }
    T* get() const { return pointer_; }

  private:
    T* pointer_ = nullptr;
};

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

// The frame with the most pixels: an icon holds one picture for each size.
HRESULT largest_frame(IWICBitmapDecoder* decoder, IWICBitmapFrameDecode** out) {
    UINT count = 0;
    HRESULT result = decoder->GetFrameCount(&count);
    std::uint64_t best = 0;
    for (UINT i = 0; SUCCEEDED(result) && i < count; ++i) {
        Com<IWICBitmapFrameDecode> frame;
        UINT width = 0, height = 0;
        result = decoder->GetFrame(i, frame.out());
        if (SUCCEEDED(result))
            result = frame->GetSize(&width, &height);
        if (SUCCEEDED(result) && std::uint64_t(width) * height > best) {
            best = std::uint64_t(width) * height;
            if (*out)
                (*out)->Release();
            *out = frame.get();
            (*out)->AddRef();
        }
    }
    return SUCCEEDED(result) && !*out ? E_FAIL : result;
}

Result<RgbaImage> decode(std::span<const std::uint8_t> data) {
    auto format = sniff_image_format(data);
    if (!format)
        return Error{std::string(not_an_image)};
    if (data.size() > MAXDWORD)
        return Error{undecodable(*format)};
    ComScope com;
    Com<IWICImagingFactory> factory;
    Com<IWICStream> stream;
    Com<IWICBitmapDecoder> decoder;
    Com<IWICBitmapFrameDecode> frame;
    HRESULT result = CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                                      IID_PPV_ARGS(factory.out()));
    if (FAILED(result))
        return Error{"the system's image decoders are not available"};
    result = factory->CreateStream(stream.out());
    if (SUCCEEDED(result))
        result = stream->InitializeFromMemory(const_cast<BYTE*>(data.data()),
                                              static_cast<DWORD>(data.size()));
    if (SUCCEEDED(result))
        result = CoCreateInstance(decoder_of(*format), nullptr, CLSCTX_INPROC_SERVER,
                                  IID_PPV_ARGS(decoder.out()));
    if (SUCCEEDED(result))
        result = decoder->Initialize(stream.get(), WICDecodeMetadataCacheOnDemand);
    if (SUCCEEDED(result))
        result = largest_frame(decoder.get(), frame.out());
    UINT width = 0, height = 0;
    if (SUCCEEDED(result))
        result = frame->GetSize(&width, &height);
    if (FAILED(result))
        return Error{undecodable(*format)};
    // The size is known before any pixel is decoded.
    if (auto problem = image_size_problem(width, height))
        return Error{"the image is " + *problem};

    Com<IWICFormatConverter> converter;
    result = factory->CreateFormatConverter(converter.out());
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
