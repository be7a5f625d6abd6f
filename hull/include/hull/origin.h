#pragma once

#include "hull/permissions.h"
#include "hull/url.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace hull {

// The shell's own origin for its pages, and the custom protocols registered beside it.
struct AssetOrigin {
    std::string scheme;
    std::string host;
    std::vector<std::string> protocols;
};

// Local when the calling frame is on the front-end origin (scheme, host and port), on the
// asset origin, or on a custom protocol's host under it; remote otherwise.
Origin decide_origin(std::string_view frame_url, const std::optional<Url>& frontend,
                     const AssetOrigin& assets);

} // namespace hull
