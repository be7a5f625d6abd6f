/*
 * Decides whether a frame's URL belongs to the application. A URL counts as local if it shares the
 * asset scheme and host, shares the frontend's origin, or has a "<protocol>.localhost" host under
 * the asset scheme. Anything else is foreign and keeps its text, including a URL that does not
 * parse.
 */
#include "hull/origin.h"

#include <algorithm>

namespace hull {

Origin decide_origin(std::string_view frame_url, const std::optional<Url>& frontend,
                     const AssetOrigin& assets) {
    auto page = Url::parse(frame_url);
    if (page) {
        bool local = (page->scheme == assets.scheme && page->host == assets.host) ||
                     (frontend && page->same_origin(*frontend)) ||
                     (page->scheme == assets.scheme &&
                      std::any_of(assets.protocols.begin(), assets.protocols.end(),
                                  [&](const std::string& protocol) {
                                      return page->host == protocol + ".localhost";
                                  }));
        if (local)
            return Origin{true, {}};
    }
    return Origin{false, std::string(frame_url)};
}

} // namespace hull
