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
    // The scheme a window that asks for a secure one is served on instead; empty where the
    // platform has the one scheme only.
    std::string secure_scheme{};
};

// Decides a call's origin from the security origin of the calling document, serialised as the
// engine computes it ("scheme://host[:port]", or "null" for an opaque origin). Local when that
// origin is the front end's (scheme, host and port), the asset origin or a custom protocol's
// host under it (scheme and host, and no port: only the web view answers those, while a port
// names some server on the machine); remote otherwise, carrying the document's address.
// Opaque is never local.
Origin decide_origin(std::string_view document_origin, std::string_view document_url,
                     const std::optional<Url>& frontend, const AssetOrigin& assets);

// The serialised origin of an address, for transports that know only the caller's address:
// "null" for an address that has no host.
std::string origin_of(std::string_view url);

} // namespace hull
