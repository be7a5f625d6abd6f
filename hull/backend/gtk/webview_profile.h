#pragma once

#include "hull/result.h"
#include "hull/window_settings.h"

#include <webkit2/webkit2.h>

#include <map>
#include <string>

namespace hull {

// The engine's web contexts: one per profile folder, shared by the windows that use it, and a
// fresh ephemeral one for each private window. Each loads the bridge's web-process extension.
class WebviewProfile {
  public:
    WebviewProfile() = default;
    WebviewProfile(const WebviewProfile&) = delete;
    WebviewProfile& operator=(const WebviewProfile&) = delete;
    ~WebviewProfile();

    Result<WebKitWebContext*> context_for(const WindowSettings& settings,
                                          const std::string& identifier);

  private:
    std::map<std::string, WebKitWebContext*> contexts_;
};

} // namespace hull
