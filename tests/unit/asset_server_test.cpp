/*
 * Tests the asset server, which answers a front end's requests from an in-memory table of files.
 * The tests cover which paths reach a file and with which media type, which paths get a 404, how
 * one byte range cuts the body, and which security headers each answer carries. Each test builds a
 * fresh Fixture, hands its table to an AssetServer and checks the status, body and headers that
 * serve returns. media_type_of is tested on its own.
 */
#include "hull/asset_server.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <string>

namespace {

// Views the string's characters as bytes in place, so the view is only usable while the string
// lives.
std::span<const std::uint8_t> bytes_of(std::string_view text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

std::string text_of(std::span<const std::uint8_t> bytes) {
    return {bytes.begin(), bytes.end()};
}

// Returns the first header whose name matches exactly, case included, or the marker "(none)", so a
// missing header can be checked with EXPECT_EQ like any value.
std::string header(const hull::AssetResponse& response, std::string_view name) {
    for (const auto& [key, value] : response.headers)
        if (key == name)
            return value;
    return "(none)";
}

// A small front end: a page, a script kept compressed, a file in a folder, and a folder page.
struct Fixture {
    std::string page = "<!doctype html><p>hello</p>";
    // The 400 filler bytes let the range test start at byte 400 of the unpacked script and get
    // exactly "console.log(1)".
    std::string script = std::string(400, 'a') + "console.log(1)";
    std::vector<std::uint8_t> packed;
    std::string font = "0123456789";
    std::vector<hull::Asset> table;

    Fixture() {
        // compressBound is the worst-case output size of compress, so the buffer is sized for that
        // first and then shrunk to the length compress wrote back into size.
        uLongf size = compressBound(uLong(script.size()));
        packed.resize(size);
        compress(packed.data(), &size, bytes_of(script).data(), uLong(script.size()));
        packed.resize(size);
        // Paths carry no leading slash, and app.js alone is stored zlib-packed while its size is
        // given as the unpacked script's length.
        table = {
            {"app.js", packed, script.size(), true},
            {"docs/index.html", bytes_of("<p>docs</p>"), 11, false},
            {"fonts/a b.woff2", bytes_of(font), font.size(), false},
            {"index.html", bytes_of(page), page.size(), false},
        };
    }
};

TEST(AssetServer, AnswersTheTablesFilesWithTheirTypes) {
    Fixture fixture;
    hull::SecuritySettings security;
    hull::AssetServer server(fixture.table, security);
    // The root, an empty path and the full name all reach index.html, and /docs/ reaches
    // docs/index.html. The %20 decodes to the space in the font's name. app.js comes back
    // unpacked, so its Content-Length is 414 (400 + 14), not the packed size.
    struct Case {
        const char* path;
        const char* type;
        std::string body;
    } cases[] = {
        {"/", "text/html", fixture.page},
        {"", "text/html", fixture.page},
        {"/index.html", "text/html", fixture.page},
        {"/app.js", "text/javascript", fixture.script},
        {"/docs/", "text/html", "<p>docs</p>"},
        {"/fonts/a%20b.woff2", "font/woff2", fixture.font},
    };
    for (const auto& c : cases) {
        auto response = server.serve(c.path, std::nullopt);
        EXPECT_EQ(response.status, 200) << c.path;
        EXPECT_EQ(response.content_type, c.type) << c.path;
        EXPECT_EQ(text_of(response.body), c.body) << c.path;
        EXPECT_EQ(header(response, "Content-Length"), std::to_string(c.body.size())) << c.path;
    }
}

// Climbing out with .. in plain or encoded form, . segments, an encoded or real NUL, a doubled
// slash, backslashes, a broken escape, an unknown name, /docs without its slash and a 100 KiB path
// must all get the same 404.
TEST(AssetServer, AnswersNothingOutsideTheTable) {
    Fixture fixture;
    hull::AssetServer server(fixture.table, {});
    std::string long_path = "/" + std::string(100 * 1024, 'a');
    for (const std::string& path : std::vector<std::string>{"/../index.html", "/%2e%2e/index.html", "/%2E%2E/index.html", "/docs/../index.html",
          "/./index.html", "/index.html%00", std::string("/index.html\0", 12), "/docs//index.html",
          "/%5c..%5cindex.html", "/fonts\\a b.woff2", "/missing.js", "/docs", "/%zz", "/%4",
          "//index.html", long_path}) {
        auto response = server.serve(path, std::nullopt);
        EXPECT_EQ(response.status, 404) << path.substr(0, 40);
        // The refusal body is the nine bytes "not found", hence Content-Length 9.
        EXPECT_EQ(text_of(response.body), "not found");
        EXPECT_EQ(header(response, "Content-Length"), "9");
    }
}

TEST(AssetServer, AnswersOneByteRange) {
    Fixture fixture;
    hull::AssetServer server(fixture.table, {});
    struct Case {
        const char* range;
        int status;
        std::string body;
        const char* content_range;
    } cases[] = {
        {"bytes=0-3", 206, "0123", "bytes 0-3/10"},
        {"bytes=8-", 206, "89", "bytes 8-9/10"},
        {"bytes=-3", 206, "789", "bytes 7-9/10"},
        {"bytes=-30", 206, "0123456789", "bytes 0-9/10"},
        {"bytes=5-100", 206, "56789", "bytes 5-9/10"},
        {"bytes=10-", 416, "", "bytes */10"},
        {"bytes=-0", 416, "", "bytes */10"},
        // What a server may answer with the whole file.
        {"bytes=0-1,4-5", 200, "0123456789", "(none)"},
        {"bytes=5-2", 200, "0123456789", "(none)"},
        {"items=0-1", 200, "0123456789", "(none)"},
        {"bytes=x-1", 200, "0123456789", "(none)"},
        {"bytes=99999999999999999999-", 200, "0123456789", "(none)"},
    };
    for (const auto& c : cases) {
        auto response = server.serve("/fonts/a%20b.woff2", c.range);
        EXPECT_EQ(response.status, c.status) << c.range;
        EXPECT_EQ(text_of(response.body), c.body) << c.range;
        EXPECT_EQ(header(response, "Content-Range"), c.content_range) << c.range;
        EXPECT_EQ(header(response, "Content-Length"), std::to_string(c.body.size())) << c.range;
    }
    // A compressed file is cut after it is unpacked.
    auto script = server.serve("/app.js", "bytes=400-");
    // Only the code after the filler comes back, so the range is applied to the unpacked text and
    // not to the packed bytes.
    EXPECT_EQ(script.status, 206);
    EXPECT_EQ(text_of(script.body), "console.log(1)");
}

// The policy goes on the HTML page but not on the script, while the extra headers go on every
// answer, the 404 included. The exact-case lookup of "content-length" finding nothing shows that a
// configured header clashing with the server's own is not added.
TEST(AssetServer, AddsThePolicyToPagesAndTheHeadersToEverything) {
    Fixture fixture;
    hull::SecuritySettings security;
    security.csp = "default-src 'self'";
    security.headers = {{"Cross-Origin-Opener-Policy", "same-origin"},
                        {"content-length", "1"}}; // the server's own header is not replaced
    hull::AssetServer server(fixture.table, security);
    auto page = server.serve("/", std::nullopt);
    EXPECT_EQ(header(page, "Content-Security-Policy"), "default-src 'self'");
    EXPECT_EQ(header(page, "Cross-Origin-Opener-Policy"), "same-origin");
    EXPECT_EQ(header(page, "content-length"), "(none)");
    auto script = server.serve("/app.js", std::nullopt);
    EXPECT_EQ(header(script, "Content-Security-Policy"), "(none)");
    EXPECT_EQ(header(script, "Cross-Origin-Opener-Policy"), "same-origin");
    EXPECT_EQ(header(server.serve("/missing", std::nullopt), "Cross-Origin-Opener-Policy"),
              "same-origin");
}

// The body is read as a byte view, so this passes only if the unpacked bytes go with the moved
// response.
TEST(AssetServer, AMovedResponseKeepsItsUnpackedBody) {
    Fixture fixture;
    hull::AssetServer server(fixture.table, {});
    auto first = server.serve("/app.js", std::nullopt);
    hull::AssetResponse moved = std::move(first);
    EXPECT_EQ(text_of(moved.body), fixture.script);
}

// The type follows the last extension, with case ignored. A dot in a folder name does not count,
// and a missing or unknown extension gives application/octet-stream.
TEST(MediaType, NamesTheUsualWebFiles) {
    struct Case {
        const char* path;
        const char* type;
    } cases[] = {
        {"index.html", "text/html"},        {"a/b.MJS", "text/javascript"},
        {"s.css", "text/css"},              {"d.json", "application/json"},
        {"m.wasm", "application/wasm"},     {"i.svg", "image/svg+xml"},
        {"p.png", "image/png"},             {"j.jpg", "image/jpeg"},
        {"w.webp", "image/webp"},           {"f.woff2", "font/woff2"},
        {"favicon.ico", "image/x-icon"},    {"app.js.map", "application/json"},
        {"v.webm", "video/webm"},           {"x.webmanifest", "application/manifest+json"},
        {"README", "application/octet-stream"}, {"dir.d/file", "application/octet-stream"},
        {"a.unknown", "application/octet-stream"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(hull::media_type_of(c.path), c.type) << c.path;
}

} // namespace
