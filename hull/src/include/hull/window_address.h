#pragma once

#include "hull/app_config.h"
#include "hull/origin.h"
#include "hull/url.h"

#include <string_view>

namespace hull {

// The address a window's web view opens: an absolute `url` as it stands; the page path
// "index.html" as the front-end address unchanged; any other path joined onto it.
Url resolve_window_address(std::string_view window_url, const FrontendLocation& frontend,
                           const AssetOrigin& assets);

// The asset origin one window's pages are served on: the platform's secure scheme when the
// window asks for it and the platform has one, the platform's asset origin otherwise.
AssetOrigin window_asset_origin(const AssetOrigin& platform, const WindowSettings& window);

} // namespace hull
