/*
 * Lets the page make images from raw RGBA pixels, from encoded bytes or from a file, and read
 * their pixels and size back. Each decoder takes the calling web view's resource owner as the call
 * arrives, and the runner adds the image under that owner, even when the runner runs later on a
 * worker. Later commands find an image by its id, looked up as an `Image` among that web view's
 * resources. Raw pixels are checked against their width and height before an image is made.
 * Encoded input goes to the platform image codec.
 */
#include "hull/args.h"
#include "hull/image.h"
#include "hull/platform/image_codec.h"

#include "builtin_facilities.h"

#include <filesystem>
#include <fstream>

namespace hull {
namespace {

// The largest file `from_path` reads: far more than any image within the size limits needs.
constexpr std::uintmax_t max_image_file_bytes = 64u * 1024 * 1024;

// Makes an image resource for the page whose claim the call took when it arrived.
Answer add_image(Result<RgbaImage>&& pixels, const ResourceTable::Owner& owner, Call& call) {
    // A decoding error is answered as it stands; only a decoded image reaches the resource table.
    if (!pixels)
        return Error{pixels.error()};
    HULL_TRY(id, call.platform.resources().add(owner, std::make_shared<Image>(std::move(*pixels))));
    return nlohmann::json(*id);
}

struct NewArgs {
    std::shared_ptr<Image> image;
    ResourceTable::Owner owner;
};

// The decoder builds the image itself, so `make_image` only has to add it.
Result<NewArgs> read_new(const Payload& payload, std::string_view command, Call& call) {
    HULL_TRY(rgba, args::bytes(payload, {command, "rgba"}));
    HULL_TRY(width, args::unsigned_integer(payload, {command, "width"}, "a width in pixels"));
    HULL_TRY(height, args::unsigned_integer(payload, {command, "height"}, "a height in pixels"));
    // Size limits are checked before the byte count. A problem with either dimension is reported
    // under `width`.
    if (auto problem = image_size_problem(*width, *height))
        return args::invalid({command, "width"}, *problem);
    // Four bytes per pixel: a 2 × 3 image needs 2 × 3 × 4 = 24 bytes, and any other length is
    // refused with that sum written out.
    std::uint64_t expected = *width * *height * 4;
    if (rgba->size() != expected)
        return args::invalid({command, "rgba"},
                             std::to_string(rgba->size()) + " bytes are not the " +
                                 std::to_string(*width) + " × " + std::to_string(*height) +
                                 " × 4 = " + std::to_string(expected) + " an RGBA image holds");
    return NewArgs{
        std::make_shared<Image>(RgbaImage{std::move(*rgba), static_cast<std::uint32_t>(*width),
                                          static_cast<std::uint32_t>(*height)}),
        call.platform.resources().owner(call.page.webview)};
}

Answer make_image(const NewArgs& args, Call& call) {
    // The id answered is how later commands name this image.
    HULL_TRY(id, call.platform.resources().add(args.owner, args.image));
    return nlohmann::json(*id);
}

struct BytesArgs {
    Bytes data;
    ResourceTable::Owner owner;
};

Result<BytesArgs> read_bytes(const Payload& payload, std::string_view command, Call& call) {
    HULL_TRY(data, args::bytes(payload, {command, "bytes"}));
    // Only the bytes and the owner are taken here; decoding waits for `from_bytes` on a worker.
    return BytesArgs{std::move(*data), call.platform.resources().owner(call.page.webview)};
}

Answer from_bytes(const BytesArgs& args, Call& call) {
    return add_image(call.platform.image_codec().decode_image(args.data), args.owner, call);
}

struct PathArgs {
    std::string path;
    ResourceTable::Owner owner;
};

Result<PathArgs> read_path(const Payload& payload, std::string_view command, Call& call) {
    // The path is read as given; no grants are consulted.
    HULL_TRY(path, args::path(payload, {command, "path"}, "a path"));
    return PathArgs{std::string(*path), call.platform.resources().owner(call.page.webview)};
}

// The file's bytes; errors name the file and the system's reason, never its content.
Result<Bytes> read_file(const std::string& path) {
    namespace fs = std::filesystem;
    // Building the path from a `char8_t` string makes its bytes count as UTF-8.
    fs::path file(std::u8string(reinterpret_cast<const char8_t*>(path.data()), path.size()));
    std::error_code failed;
    // Reading the size first refuses a missing or oversized file before it is opened, and gives
    // the buffer its length.
    std::uintmax_t size = fs::file_size(file, failed);
    if (failed)
        return Error{"cannot read `" + path + "`: " + failed.message()};
    if (size > max_image_file_bytes)
        return Error{"`" + path + "` is larger than the " + std::to_string(max_image_file_bytes) +
                     " bytes an image file may have"};
    std::ifstream stream(file, std::ios::binary);
    Bytes data(static_cast<std::size_t>(size));
    // A short read, such as from a file that shrank after its size was taken, fails here with a
    // text that names only the path.
    if (!stream.read(reinterpret_cast<char*>(data.data()), static_cast<std::streamsize>(size)))
        return Error{"cannot read `" + path + "`"};
    return data;
}

Answer from_path(const PathArgs& args, Call& call) {
    HULL_TRY(data, read_file(args.path));
    // A decoding error is prefixed with the path, so the page can tell which file failed.
    auto pixels = call.platform.image_codec().decode_image(*data);
    if (!pixels)
        return Error{"`" + args.path + "`: " + pixels.error()};
    return add_image(std::move(pixels), args.owner, call);
}

struct ImageId {
    ResourceId id = 0;
};

Result<ImageId> read_id(const Payload& payload, std::string_view command) {
    // `rid` names the image among the calling web view's resources.
    HULL_TRY(id, args::resource_id(payload, {command, "rid"}));
    return ImageId{*id};
}

Result<std::shared_ptr<Image>> image_of(const ImageId& args, Call& call) {
    return call.platform.resources().get<Image>(call.page.webview, args.id);
}

// The pixels cross to the page as bytes, not as JSON.
Answer rgba(const ImageId& args, Call& call) {
    HULL_TRY(image, image_of(args, call));
    // The pixels are copied into the binary answer, so the image itself stays unchanged.
    return nlohmann::json::binary((*image)->pixels.pixels);
}

Answer size(const ImageId& args, Call& call) {
    HULL_TRY(image, image_of(args, call));
    // Width and height are read from the stored pixels, the values checked when the image was
    // made.
    return nlohmann::json{{"width", (*image)->pixels.width}, {"height", (*image)->pixels.height}};
}

// Images the page makes from pixels, encoded bytes or a file, owned by its web view. Decoding
// and copying pixels out run on workers; reading a file on a blocking worker.
class ImageFacility final : public Facility {
  public:
    std::string_view name() const override { return "image"; }

    CommandTable commands() const override {
        // `new` and `size` run on the UI thread; `new` has already built its image while decoding.
        return {
            command("new", RunsOn::ui, read_new, make_image),
            command("from_bytes", RunsOn::worker, read_bytes, from_bytes),
            command("from_path", RunsOn::blocking, read_path, from_path),
            command("rgba", RunsOn::worker, read_id, rgba),
            command("size", RunsOn::ui, read_id, size),
        };
    }
};

} // namespace

std::unique_ptr<Facility> image_facility() {
    return std::make_unique<ImageFacility>();
}

} // namespace hull
