/*
 * Decides whether a calling document counts as local: served from the application's assets, a
 * custom protocol's host, or the configured frontend. A non-local call keeps the address it came
 * from. Also reduces a URL to its serialised origin.
 */
#include "hull/origin.h"

#include <algorithm>

namespace hull {

Origin decide_origin(std::string_view document_origin, std::string_view document_url,
                     const std::optional<Url>& frontend, const AssetOrigin& assets) {
    auto origin = Url::parse(document_origin);
    // A serialised origin is scheme, host and port only: anything more is not one.
    if (origin && origin->has_authority && !origin->host.empty() && origin->userinfo.empty() &&
        (origin->path.empty() || origin->path == "/") && !origin->query && !origin->fragment) {
        // served needs the asset scheme and no explicit port; under it, the asset host or any
        // "<protocol>.localhost" host counts as local.
        bool served = origin->scheme == assets.scheme && !origin->port;
        bool local = (served && origin->host == assets.host) ||
                     (frontend && origin->same_origin(*frontend)) ||
                     (served &&
                      std::any_of(assets.protocols.begin(), assets.protocols.end(),
                                  [&](const std::string& protocol) {
                                      return origin->host == protocol + ".localhost";
                                  }));
        if (local)
            return Origin{true, {}};
    }
    // A non-local call carries the document's full URL when one is known, and its origin
    // otherwise.
    return Origin{false, std::string(document_url.empty() ? document_origin : document_url)};
}

std::string origin_of(std::string_view url) {
    auto parsed = Url::parse(url);
    // An address without an authority or a host gives "null", the serialisation of an opaque
    // origin.
    if (!parsed || !parsed->has_authority || parsed->host.empty())
        return "null";
    std::string origin = parsed->scheme + "://" + parsed->host;
    if (parsed->port)
        origin += ":" + std::to_string(*parsed->port);
    return origin;
}

} // namespace hull
