#pragma once

#include "hull/app_config.h"
#include "hull/app_context.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace hull {

// An answer to a request on the asset origin, ready for any web view to send.
struct AssetResponse {
    int status = 404;
    std::string_view reason;
    std::string content_type; // also among `headers`
    std::vector<std::pair<std::string, std::string>> headers;
    // Views the executable's own bytes, or `owned` when they had to be unpacked; a moved
    // response keeps it valid, because a moved vector keeps its buffer.
    std::span<const std::uint8_t> body;
    std::vector<std::uint8_t> owned;
};

// Answers requests for the application's own page files from the table compiled into the
// executable, with the configuration's content security policy and headers. Only files in the
// table are ever answered: a path that is malformed, names a parent, or is not there is 404.
class AssetServer {
public:
    AssetServer(AssetTable assets, const SecuritySettings& security);

    // `path` is the request address's path as sent (percent-encoded, without the query);
    // `range` is the request's Range header, if any.
    AssetResponse serve(std::string_view path, std::optional<std::string_view> range) const;

private:
    const Asset* find(std::string_view path) const;

    AssetTable assets_;
    std::optional<std::string> csp_;
    std::vector<std::pair<std::string, std::string>> headers_;
};

// The media type a browser expects for a file, from its name; binary data when unknown.
std::string_view media_type_of(std::string_view path);

} // namespace hull
