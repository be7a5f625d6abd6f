/*
 * Turns a window's configured address into a URL: an absolute address is kept as it is, and a
 * relative one resolves against the remote frontend, where "index.html" means that address itself,
 * or else against the root of the asset origin, which switches to the secure scheme when the
 * window asks for it.
 */
#include "hull/window_address.h"

namespace hull {

Url resolve_window_address(std::string_view window_url, const FrontendLocation& frontend,
                           const AssetOrigin& assets) {
    if (auto absolute = Url::parse(window_url))
        return *absolute;
    Url base;
    if (const Url* remote = std::get_if<Url>(&frontend)) {
        if (window_url == "index.html")
            return *remote;
        base = *remote;
    } else {
        base = *Url::parse(assets.scheme + "://" + assets.host + "/");
    }
    return base.resolve(window_url);
}

AssetOrigin window_asset_origin(const AssetOrigin& platform, const WindowSettings& window) {
    AssetOrigin assets = platform;
    if (window.use_https_scheme && !platform.secure_scheme.empty())
        assets.scheme = platform.secure_scheme;
    return assets;
}

} // namespace hull
