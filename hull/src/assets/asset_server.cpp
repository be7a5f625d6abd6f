/*
 * Answers HTTP-style requests for files from an in-memory asset table. serve maps the request path
 * to a table name with table_path, finds the entry by binary search, inflates compressed entries
 * with zlib and narrows the body to one byte range when a Range header asks for it. It then adds
 * headers in a fixed order: range headers, Accept-Ranges, CSP for HTML, the configured security
 * headers, then Content-Type and Content-Length. Configured headers that would contradict the
 * framing this server computes are dropped once, in the constructor.
 */
#include "hull/asset_server.h"

#include <zlib.h>

#include <algorithm>
#include <cctype>
#include <charconv>

namespace hull {
namespace {

// Longer request paths are refused before they are read; no bundle holds one.
constexpr std::size_t longest_path = 4096;

// ASCII equality that ignores case; strings of different lengths are never equal.
bool same_name(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) ==
               std::tolower(static_cast<unsigned char>(y));
    });
}

// Headers whose value only this server can know.
bool framing_header(std::string_view name) {
    for (std::string_view framing : {"Content-Type", "Content-Length", "Content-Range",
                                     "Content-Encoding", "Transfer-Encoding", "Accept-Ranges"})
        if (same_name(name, framing))
            return true;
    return false;
}

// Returns -1 for anything that is not a hex digit, which table_path treats as a malformed escape.
int hex_value(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    c = char(std::tolower(static_cast<unsigned char>(c)));
    return c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
}

// The table's name for a request path, or none when the path is malformed or leaves the
// table: a NUL, a backslash, an empty, "." or ".." name, before or after percent-decoding.
std::optional<std::string> table_path(std::string_view raw) {
    if (raw.size() > longest_path)
        return std::nullopt;
    std::string path;
    path.reserve(raw.size() + 10);
    for (std::size_t i = 0; i < raw.size(); ++i) {
        char c = raw[i];
        if (c == '%') {
            // A '%' needs two more characters, so "%4" at the end or "%zz" gives none. high is
            // tested first, so raw[i + 2] is read only when it exists.
            int high = i + 2 < raw.size() ? hex_value(raw[i + 1]) : -1;
            int low = high >= 0 ? hex_value(raw[i + 2]) : -1;
            if (low < 0)
                return std::nullopt;
            // A decoded '/' becomes a separator. Decoding happens before the name checks below, so
            // "%2e%2e" is refused as "..".
            c = char(high * 16 + low);
            i += 2;
        }
        if (c == '\0' || c == '\\')
            return std::nullopt;
        path += c;
    }
    // Only one leading slash is dropped, so "//a" leaves an empty first name and is refused.
    if (!path.empty() && path.front() == '/')
        path.erase(0, 1);
    // Directory requests get their index: "" and "/" become "index.html", and "docs/" becomes
    // "docs/index.html". The reserve above leaves room for this suffix.
    if (path.empty() || path.back() == '/')
        path += "index.html";
    // Walks every '/'-separated name; the loop ends when start moves one past the end, after the
    // last name.
    for (std::size_t start = 0; start <= path.size();) {
        std::size_t end = std::min(path.find('/', start), path.size());
        std::string_view name(path.data() + start, end - start);
        if (name.empty() || name == "." || name == "..")
            return std::nullopt;
        start = end + 1;
    }
    return path;
}

// Accepts only a whole string of decimal digits: empty text, signs, spaces or trailing characters
// give none, and values past 64 bits fail in from_chars.
std::optional<std::uint64_t> number(std::string_view text) {
    std::uint64_t value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

struct ByteRange {
    std::uint64_t first = 0, last = 0;
};

// whole means ignore the header and send everything, part means the range was filled in, and
// unsatisfiable means answer 416.
enum class RangeKind { whole, part, unsatisfiable };

// One "bytes=" range of a Range header. Anything else (several ranges, another unit, a
// malformed one) is answered with the whole file, as a server may.
RangeKind read_range(std::string_view header, std::uint64_t size, ByteRange& range) {
    constexpr std::string_view unit = "bytes=";
    if (header.substr(0, unit.size()) != unit)
        return RangeKind::whole;
    std::string_view spec = header.substr(unit.size());
    std::size_t dash = spec.find('-');
    if (dash == std::string_view::npos || spec.find(',') != std::string_view::npos)
        return RangeKind::whole;
    std::string_view first_text = spec.substr(0, dash), last_text = spec.substr(dash + 1);
    auto first = number(first_text);
    auto last = number(last_text);
    // Refuses a malformed number on either side, and the bare "bytes=-".
    if ((!first && !first_text.empty()) || (!last && !last_text.empty()) || (!first && !last))
        return RangeKind::whole;
    // With size 1000, "bytes=-100" gives 900 to 999 and "bytes=-5000" gives 0 to 999. "bytes=-0",
    // or any suffix on an empty file, cannot be satisfied.
    if (!first) { // the last N bytes
        if (*last == 0 || size == 0)
            return RangeKind::unsatisfiable;
        range = {size - std::min(*last, size), size - 1};
        return RangeKind::part;
    }
    // A reversed range such as "bytes=9-3" falls back to the whole file.
    if (last && *last < *first)
        return RangeKind::whole;
    if (*first >= size)
        return RangeKind::unsatisfiable;
    // An open or too-large end is clamped to the last byte: with size 1000, "bytes=500-" and
    // "bytes=500-5000" both give 500 to 999, while "bytes=1000-" is unsatisfiable.
    range = {*first, last ? std::min(*last, size - 1) : size - 1};
    return RangeKind::part;
}

// Only a 404 gets a body. It views a static array, so the span stays valid after return, and its
// size leaves out the terminating NUL.
AssetResponse plain(int status, std::string_view reason) {
    static constexpr unsigned char text[] = "not found";
    AssetResponse response;
    response.status = status;
    response.reason = reason;
    response.content_type = "text/plain";
    if (status == 404)
        response.body = std::span(text, sizeof text - 1);
    return response;
}

} // namespace

// Keeps the configured headers in order, except framing ones, which are matched without regard to
// case.
AssetServer::AssetServer(AssetTable assets, const SecuritySettings& security)
    : assets_(assets), csp_(security.csp) {
    for (const auto& [name, value] : security.headers)
        if (!framing_header(name))
            headers_.emplace_back(name, value);
}

// Requires assets_ to be sorted by path in the ordering of <. Returns the exact match or null, and
// names are compared with case.
const Asset* AssetServer::find(std::string_view path) const {
    auto found = std::lower_bound(assets_.begin(), assets_.end(), path,
                                  [](const Asset& asset, std::string_view key) {
                                      return asset.path < key;
                                  });
    return found != assets_.end() && found->path == path ? &*found : nullptr;
}

AssetResponse AssetServer::serve(std::string_view request_path,
                                 std::optional<std::string_view> range_header) const {
    auto path = table_path(request_path);
    // A malformed path and a path with no entry both end as 404.
    const Asset* asset = path ? find(*path) : nullptr;
    AssetResponse response;
    if (!asset) {
        response = plain(404, "Not Found");
    } else {
        response.status = 200;
        response.reason = "OK";
        response.content_type = media_type_of(asset->path);
        response.body = asset->stored;
        // asset->size is the unpacked size. The body is inflated into the response's own buffer
        // and must come out at exactly that size, or the request fails with 500.
        if (asset->compressed) {
            response.owned.resize(asset->size);
            uLongf unpacked = uLongf(asset->size);
            if (uncompress(response.owned.data(), &unpacked, asset->stored.data(),
                           uLong(asset->stored.size())) != Z_OK ||
                unpacked != asset->size)
                return plain(500, "Internal Server Error");
            // body now views owned, so it stays valid only while the response keeps that buffer.
            response.body = response.owned;
        }
        ByteRange range;
        // Ranges are measured against the unpacked size, which is the length of body at this
        // point.
        RangeKind kind = range_header ? read_range(*range_header, asset->size, range)
                                      : RangeKind::whole;
        if (kind == RangeKind::unsatisfiable) {
            response.status = 416;
            response.reason = "Range Not Satisfiable";
            response.headers.emplace_back("Content-Range",
                                          "bytes */" + std::to_string(asset->size));
            // A 416 carries no body but still reports the full size in Content-Range.
            response.body = {};
        } else if (kind == RangeKind::part) {
            response.status = 206;
            response.reason = "Partial Content";
            response.headers.emplace_back("Content-Range",
                                          "bytes " + std::to_string(range.first) + "-" +
                                              std::to_string(range.last) + "/" +
                                              std::to_string(asset->size));
            // read_range's clamping keeps first and last inside the body, so the subspan cannot
            // run past it.
            response.body = response.body.subspan(range.first, range.last - range.first + 1);
        }
        response.headers.emplace_back("Accept-Ranges", "bytes");
        if (csp_ && response.content_type == "text/html")
            response.headers.emplace_back("Content-Security-Policy", *csp_);
    }
    // Security headers go on every response, including 404s, after the headers computed above.
    response.headers.insert(response.headers.end(), headers_.begin(), headers_.end());
    response.headers.emplace_back("Content-Type", response.content_type);
    // The length of what is sent: the range for a 206, zero for a 416.
    response.headers.emplace_back("Content-Length", std::to_string(response.body.size()));
    return response;
}

} // namespace hull
