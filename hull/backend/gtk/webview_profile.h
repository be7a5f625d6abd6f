#pragma once

#include "hull/app_context.h"
#include "hull/result.h"
#include "hull/window_settings.h"

#include <webkit2/webkit2.h>

#include <map>
#include <string>

namespace hull {

// The engine's web contexts: one per profile folder, shared by the windows that use it, and a
// fresh ephemeral one for each private window. Each loads the bridge's web-process extension
// and serves the asset origin from `assets`, which outlives the profile.
class WebviewProfile {
  public:
    explicit WebviewProfile(const AssetTable& assets) : assets_(assets) {}
    WebviewProfile(const WebviewProfile&) = delete;
    WebviewProfile& operator=(const WebviewProfile&) = delete;
    ~WebviewProfile();

    Result<WebKitWebContext*> context_for(const WindowSettings& settings,
                                          const std::string& identifier);

  private:
    WebKitWebContext* new_context(WebKitWebsiteDataManager* data);

    const AssetTable& assets_;
    std::map<std::string, WebKitWebContext*> contexts_;
};

} // namespace hull
