#pragma once

#include "hull/asset_server.h"

#include <webkit2/webkit2.h>

namespace hull {

// Serves the application's own pages on the asset origin from the asset table, so that a
// navigation there completes like any other; what the table lacks is a plain 404.
void serve_assets(WebKitWebContext* context, const AssetServer& server);

} // namespace hull
