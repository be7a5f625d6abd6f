#pragma once

#include <optional>
#include <string_view>
#include <vector>

namespace hull {

// What a page can ask the user for. Each is kept under its name: in the profile's answers, and
// in the configuration's `app.security.sitePermissions`.
enum class SitePermission {
    geolocation,
    notifications,
    camera,
    microphone,
    display_capture,
    device_info,
    pointer_lock,
    media_key_system,
    clipboard_read,
    storage_access, // another site's cookies, kept as "storage-access <that site>"
};

std::string_view site_permission_name(SitePermission permission);

// The permissions a configuration may decide for the application's own pages, by name. Not
// screen sharing, which is asked each time, nor another site's cookies, which name a site.
std::optional<SitePermission> configurable_site_permission(std::string_view name);
std::vector<std::string_view> configurable_site_permission_names();

} // namespace hull
