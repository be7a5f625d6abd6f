// Images made, decoded by the system's own decoders, read back and closed, with every refusal.
#include "builtin_facility_calls.h"

#include "hull/args.h"
#include "image_fixtures.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

namespace {

using hull::Bytes;
using nlohmann::json;
namespace fs = std::filesystem;

// Four pixels with every channel different, two of them translucent.
const Bytes square = {255, 0, 0, 255, 0, 255, 0, 128, 0, 0, 255, 255, 10, 20, 30, 40};

// Sets the fourth byte of each pixel, its alpha, to 255; the BMP case expects this copy of
// `square`, because the BMP fixture stores no alpha.
Bytes opaque(Bytes rgba) {
    for (std::size_t i = 3; i < rgba.size(); i += 4)
        rgba[i] = 255;
    return rgba;
}

class ImageFacility : public testing::Test, public BuiltinFacilityCalls {
  protected:
    void SetUp() override {
        // Each test gets a fresh folder. The process id in its name keeps test processes that run
        // at once apart, and TearDown deletes the folder with everything in it.
        folder = fs::temp_directory_path() / ("solvane-images-" + std::to_string(::getpid()));
        fs::create_directories(folder);
    }
    void TearDown() override { fs::remove_all(folder); }

    std::string file(const char* name, const Bytes& content) {
        // Writes `content` under `name` in the folder and returns the full path. The stream is a
        // temporary that closes at the end of this statement, so the file is complete before any
        // decoder opens it.
        std::ofstream(folder / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(content.data()),
                   static_cast<std::streamsize>(content.size()));
        return (folder / name).string();
    }

    // The id of a new image, or the rejection.
    Answer make(const std::string& command, json args, hull::PageRef page = {"main", 1, 1}) {
        // Images are made for page {"main", 1, 1} unless a test passes another page; the ownership
        // test varies exactly this.
        return call("plugin:image|" + command, std::move(args), std::move(page));
    }
    // {width, height, rgba} of an image the page owns.
    json read(const json& id, hull::PageRef page = {"main", 1, 1}) {
        // The two answers are joined in the same {size, rgba} shape that `image` builds, so one
        // EXPECT_EQ compares a whole decoded image.
        Answer size = call("plugin:image|size", json{{"rid", id}}, page);
        Answer rgba = call("plugin:image|rgba", json{{"rid", id}}, page);
        EXPECT_TRUE(size.ok && rgba.ok) << size << rgba;
        EXPECT_TRUE(rgba.value.is_binary()) << "pixels come back as bytes";
        return json{{"size", size.value}, {"rgba", rgba.value}};
    }
    static json image(std::uint32_t width, std::uint32_t height, const Bytes& rgba) {
        return json{{"size", {{"width", width}, {"height", height}}}, {"rgba", json::binary(rgba)}};
    }

    fs::path folder;
};

TEST_F(ImageFacility, MakesImagesFromPixelsBytesAndFilesAndReadsThemBack) {
    // 3 × 1 × 4 = 12 bytes, each 7.
    Bytes wide(3 * 1 * 4, 7);
    json array_rgba = json::array();
    for (std::uint8_t byte : square)
        array_rgba.push_back(byte);
    // The icon case lists a 1 × 1 picture before the 2 × 2 one and expects the 2 × 2, so what
    // comes back is not simply the first picture. `file` in the last case writes the PNG while the
    // array is being built.
    struct Case {
        const char* label;
        std::string command;
        json args;
        json expected;
    } cases[] = {
        {"pixels",
         "new",
         {{"rgba", json::binary(square)}, {"width", 2u}, {"height", 2u}},
         image(2, 2, square)},
        {"pixels as numbers",
         "new",
         {{"rgba", array_rgba}, {"width", 2u}, {"height", 2u}},
         image(2, 2, square)},
        {"one row",
         "new",
         {{"rgba", json::binary(wide)}, {"width", 3u}, {"height", 1u}},
         image(3, 1, wide)},
        {"png",
         "from_bytes",
         {{"bytes", json::binary(fixtures::png(2, 2, square))}},
         image(2, 2, square)},
        {"bmp",
         "from_bytes",
         {{"bytes", json::binary(fixtures::bmp(2, 2, square))}},
         image(2, 2, opaque(square))},
        {"ico",
         "from_bytes",
         {{"bytes", json::binary(fixtures::ico({{1, 1, {9, 9, 9, 255}}, {2, 2, square}}))}},
         image(2, 2, square)},
        {"png file",
         "from_path",
         {{"path", file("a.png", fixtures::png(2, 2, square))}},
         image(2, 2, square)},
    };
    for (const auto& c : cases) {
        Answer made = make(c.command, c.args);
        // Ids are unsigned numbers and a refusal's value is a string, so this stops before `read`
        // is handed a refusal.
        ASSERT_TRUE(made.ok && made.value.is_number_unsigned()) << c.label << made;
        EXPECT_EQ(read(made.value), c.expected) << c.label;
    }
}

// A lossy format: every pixel near the colour it was made of, and opaque.
TEST_F(ImageFacility, DecodesJpegFromBytesAndFiles) {
    // A refused call's value is a string rather than an unsigned id, which the ASSERT in the loop
    // catches.
    const json made[] = {
        make("from_bytes", {{"bytes", json::binary(fixtures::jpeg_16x8())}}).value,
        make("from_path", {{"path", file("a.jpg", fixtures::jpeg_16x8())}}).value,
    };
    for (const json& id : made) {
        ASSERT_TRUE(id.is_number_unsigned()) << id;
        json image = read(id);
        EXPECT_EQ(image["size"], json({{"width", 16u}, {"height", 8u}}));
        const Bytes& rgba = image["rgba"].get_binary();
        ASSERT_EQ(rgba.size(), 16u * 8u * 4u);
        for (std::size_t i = 0; i < rgba.size(); i += 4) {
            // The tolerance of 3 covers only the colour channels; the fourth byte is alpha.
            for (std::size_t channel = 0; channel < 3; ++channel)
                EXPECT_NEAR(rgba[i + channel], fixtures::jpeg_colour[channel], 3) << i;
            EXPECT_EQ(rgba[i + 3], 255) << i;
        }
    }
}

TEST_F(ImageFacility, RefusesWhatCannotBeAnImageWithoutQuotingIt) {
    // Text stored under a `.png` name: the bytes decide, not the name, and the refusal quotes the
    // path but not the content.
    std::string text = file("notes.png", Bytes{'s', 'e', 'c', 'r', 'e', 't', '\n'});
    std::string missing = (folder / "missing.png").string();
    Bytes truncated = fixtures::png(2, 2, square);
    // The 2 × 2 PNG is 86 bytes (8 signature, 25 IHDR, 41 IDAT, 12 IEND); dropping 30 leaves 56,
    // which ends 15 bytes into IDAT's 29 data bytes.
    truncated.resize(truncated.size() - 30);
    // A BMP, whose size every decoder reads from its header before any pixel (Wine's PNG
    // decoder fails on so wide a PNG before it tells the size).
    Bytes huge = fixtures::bmp(16385, 1, Bytes(16385 * 4));
    // Bombs: a small PNG and icon whose headers declare 16384 × 16384 pixels (1 GiB of RGBA),
    // refused by every system's codec from the headers alone.
    Bytes bomb = fixtures::png(2, 2, square);
    // Offsets 16 and 20 come after the 8-byte signature and IHDR's length and type; the big-endian
    // bytes 0, 0, 0x40, 0 make 16384.
    for (std::size_t at : {16u, 20u}) // IHDR's width and height
        std::copy_n(Bytes{0, 0, 0x40, 0}.begin(), 4,
                    bomb.begin() + static_cast<std::ptrdiff_t>(at));
    Bytes icon_bomb = fixtures::ico({{1, 1, {1, 2, 3, 255}}});
    // The icon's one picture starts after the 6-byte directory header and its one 16-byte entry.
    // Its width is 4 bytes in and its height 8, both little-endian.
    const std::size_t dib = 6 + 16;
    std::copy_n(Bytes{0, 0x40, 0, 0}.begin(), 4, icon_bomb.begin() + dib + 4); // width
    // 0x8000 is 32768: 16384 colour rows plus as many mask rows.
    std::copy_n(Bytes{0, 0x80, 0, 0}.begin(), 4, icon_bomb.begin() + dib + 8); // twice the height
    const std::string bomb_problem =
        "the image is 16384 × 16384 pixels is more than the 16777216 pixels an image may hold";
    // Builds the argument error for `new`: the key, the command, then the detail.
    auto for_new = [&](const char* key, const std::string& detail) {
        return rejected("invalid args `" + std::string(key) + "` for command `new`: " + detail);
    };
    // For `new`, sizes are checked before the byte count, as the empty `rgba` in the size cases
    // shows. 16384 × 16384 passes each side's limit but not the 16777216-pixel total, and is
    // reported against `width`. A GIF is refused as no supported format, while a bare PNG
    // signature is refused as damaged PNG data.
    struct Case {
        std::string command;
        json args;
        Answer expected;
    } cases[] = {
        {"new",
         {{"rgba", json::binary(Bytes(15))}, {"width", 2u}, {"height", 2u}},
         for_new("rgba", "15 bytes are not the 2 × 2 × 4 = 16 an RGBA image holds")},
        {"new",
         {{"rgba", json::binary({})}, {"width", 0u}, {"height", 2u}},
         for_new("width", "0 × 2 pixels: each side must be 1 to 16384 pixels")},
        {"new",
         {{"rgba", json::binary({})}, {"width", 16385u}, {"height", 1u}},
         for_new("width", "16385 × 1 pixels: each side must be 1 to 16384 pixels")},
        {"new",
         {{"rgba", json::binary({})}, {"width", 16384u}, {"height", 16384u}},
         for_new("width", "16384 × 16384 pixels is more than the 16777216 pixels an image may "
                          "hold")},
        {"new", json::parse(R"({"rgba": [1, 256], "width": 1, "height": 1})"),
         for_new("rgba", "invalid value: integer `256`, expected a byte (an integer from 0 to "
                         "255)")},
        {"new",
         {{"rgba", "abc"}, {"width", 1u}, {"height", 1u}},
         for_new("rgba", "invalid type: string \"abc\", expected bytes (an ArrayBuffer, a typed "
                         "array or an array of integers from 0 to 255)")},
        {"new",
         {{"rgba", json::binary({1, 2, 3, 4})}, {"width", -1}, {"height", 1u}},
         for_new("width", "invalid type: integer `-1`, expected a width in pixels")},
        {"from_bytes",
         {{"bytes", json::binary({'G', 'I', 'F', '8', '9', 'a'})}},
         rejected("the data is not a PNG, JPEG, ICO or BMP image")},
        {"from_bytes",
         {{"bytes", json::binary(truncated)}},
         rejected("the PNG data is damaged or incomplete")},
        {"from_bytes",
         {{"bytes", json::binary(huge)}},
         rejected("the image is 16385 × 1 pixels: each side must be 1 to 16384 pixels")},
        {"from_bytes",
         {{"bytes", json::binary({0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'})}},
         rejected("the PNG data is damaged or incomplete")},
        {"from_bytes", {{"bytes", json::binary(bomb)}}, rejected(bomb_problem)},
        {"from_bytes", {{"bytes", json::binary(icon_bomb)}}, rejected(bomb_problem)},
        {"from_path",
         {{"path", text}},
         rejected("`" + text + "`: the data is not a PNG, JPEG, ICO or BMP image")},
        // Cut at the NUL, the path would name the text file.
        {"from_path",
         {{"path", text + std::string("\0.png", 5)}},
         rejected("invalid args `path` for command `from_path`: " +
                  hull::args::describe(text + std::string("\0.png", 5)) +
                  " contains the control character U+0000, which no path may contain")},
    };
    // Only the first 80 characters of the arguments are printed, so the large BMP and the bombs do
    // not flood a failure message.
    for (const auto& c : cases)
        EXPECT_EQ(make(c.command, c.args), c.expected)
            << c.command << " " << c.args.dump().substr(0, 80);
    // The system's own reason follows, in the system's words.
    for (const std::string& unreadable : {missing, folder.string()}) {
        // A missing file and a directory both fail to read. Only the prefix is fixed, because the
        // rest is the system's own text.
        Answer refused = make("from_path", {{"path", unreadable}});
        EXPECT_FALSE(refused.ok);
        EXPECT_TRUE(
            refused.value.get<std::string>().starts_with("cannot read `" + unreadable + "`: "))
            << refused;
    }
    // No refusal left a resource behind.
    EXPECT_EQ(resources().size(), 0u);
}

TEST_F(ImageFacility, ImagesBelongToTheirWebViewUntilClosedOrItsPagesEnd) {
    auto made = [&](hull::PageRef page) {
        return make("new", {{"rgba", json::binary(square)}, {"width", 2u}, {"height", 2u}}, page)
            .value;
    };
    json mine = made({"main", 1, 1});
    // Same web view as `mine`, but the other two values of the page differ; `theirs` belongs to a
    // second web view.
    json other_frame = made({"main", 2, 5});
    json theirs = made({"other", 1, 1});
    auto size = [&](const json& id, hull::PageRef page = {"main", 1, 1}) {
        return call("plugin:image|size", json{{"rid", id}}, std::move(page));
    };
    auto close = [&](const json& id) { return call("plugin:resources|close", json{{"rid", id}}); };
    const Answer two_by_two = resolved({{"width", 2u}, {"height", 2u}});
    EXPECT_EQ(size(mine), two_by_two);
    EXPECT_EQ(size(other_frame), two_by_two) << "any page of the web view may use it";
    // Another web view's image gets the same message as an id that was never issued, such as 4000.
    EXPECT_EQ(size(theirs), rejected("resource " + theirs.dump() + " not found"));
    // Closing it from outside its web view is refused as well, and the next check shows it still
    // works in its own web view.
    EXPECT_EQ(close(theirs), rejected("resource " + theirs.dump() + " not found"));
    EXPECT_EQ(size(theirs, {"other", 1, 1}), two_by_two);
    EXPECT_EQ(size(4000u), rejected("resource 4000 not found"));
    // A negative id fails as an argument type error, before any lookup.
    EXPECT_EQ(size(-1), rejected("invalid args `rid` for command `size`: invalid type: integer "
                                 "`-1`, expected a resource id"));

    // Close resolves to null; after that, the id is not found for close or size.
    EXPECT_EQ(close(mine), resolved(nullptr));
    EXPECT_EQ(close(mine), rejected("resource " + mine.dump() + " not found"));
    EXPECT_EQ(size(mine), rejected("resource " + mine.dump() + " not found"));
    EXPECT_EQ(resources().size(), 2u);

    // Forgetting a web view drops each image it owns, whichever of its pages made it, and keeps
    // the other web view's image.
    resources().forget_webview("main");
    EXPECT_EQ(size(other_frame), rejected("resource " + other_frame.dump() + " not found"));
    EXPECT_EQ(size(theirs, {"other", 1, 1}), two_by_two);
    EXPECT_EQ(resources().size(), 1u);
}

} // namespace
