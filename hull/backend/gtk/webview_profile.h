#pragma once

#include "gtk_downloads.h"

#include "hull/asset_server.h"
#include "hull/result.h"
#include "hull/site_prompts.h"
#include "hull/window_settings.h"

#include <webkit2/webkit2.h>

#include <map>
#include <string>

namespace hull {

// The engine's web contexts: one per profile folder, shared by the windows that use it, and a
// fresh ephemeral one for each private window. Each loads the bridge's web-process extension
// and serves the application's own pages from `assets`; each saves its downloads
// safely, and a profile folder also keeps the cookies that outlive the session.
class WebviewProfile {
  public:
    // `application` names the program in the notices it shows; `site_grants` are the
    // configuration's answers to site questions.
    WebviewProfile(AssetServer assets, std::string application, DownloadReport downloads,
                   SiteGrants site_grants)
        : assets_(std::move(assets)), application_(std::move(application)),
          downloads_(std::move(downloads)), site_grants_(std::move(site_grants)) {}
    WebviewProfile(const WebviewProfile&) = delete;
    WebviewProfile& operator=(const WebviewProfile&) = delete;
    ~WebviewProfile();

    Result<WebKitWebContext*> context_for(const WindowSettings& settings,
                                          const std::string& identifier);

  private:
    // `data_folder` holds the profile's files; none for a private context.
    WebKitWebContext* new_context(WebKitWebsiteDataManager* data,
                                  std::optional<std::string> data_folder, bool sandboxed);

    AssetServer assets_;
    std::string application_;
    DownloadReport downloads_;
    SiteGrants site_grants_;
    std::map<std::string, WebKitWebContext*> contexts_;
};

} // namespace hull
