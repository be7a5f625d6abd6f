#pragma once

#include "hull/asset_server.h"
#include "hull/origin.h"

#include "webview2_sdk.h"

#include <string>

namespace hull {

// The web view's request filter that covers the whole asset origin.
std::wstring asset_request_filter(const AssetOrigin& assets);

// Answers one request the filter let through from `server` when it is for the asset origin
// itself; any other request is left to the runtime untouched.
void answer_asset_request(ICoreWebView2Environment& environment, const AssetServer& server,
                          const AssetOrigin& assets, ICoreWebView2WebResourceRequestedEventArgs& args);

} // namespace hull
