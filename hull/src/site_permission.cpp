/*
 * Maps each site permission to its name through one table, whose configurable flag decides which
 * names the app's configuration may set; display-capture and storage-access are named but not
 * configurable.
 */
#include "hull/site_permission.h"

#include <algorithm>
#include <iterator>

namespace hull {
namespace {

struct Named {
    SitePermission permission;
    std::string_view name;
    bool configurable;
};

constexpr Named names[] = {
    {SitePermission::geolocation, "geolocation", true},
    {SitePermission::notifications, "notifications", true},
    {SitePermission::camera, "camera", true},
    {SitePermission::microphone, "microphone", true},
    {SitePermission::display_capture, "display-capture", false},
    {SitePermission::device_info, "device-info", true},
    {SitePermission::pointer_lock, "pointer-lock", true},
    {SitePermission::media_key_system, "media-key-system", true},
    {SitePermission::clipboard_read, "clipboard-read", true},
    {SitePermission::storage_access, "storage-access", false},
};

} // namespace

// Linear search of names by enumerator.
std::string_view site_permission_name(SitePermission permission) {
    auto found = std::find_if(std::begin(names), std::end(names),
                              [&](const Named& each) { return each.permission == permission; });
    return found->name;
}

// Gives nullopt both for unknown names and for the two names that are not configurable.
std::optional<SitePermission> configurable_site_permission(std::string_view name) {
    for (const Named& each : names)
        if (each.configurable && each.name == name)
            return each.permission;
    return std::nullopt;
}

// Returned in table order.
std::vector<std::string_view> configurable_site_permission_names() {
    std::vector<std::string_view> found;
    for (const Named& each : names)
        if (each.configurable)
            found.push_back(each.name);
    return found;
}

} // namespace hull
