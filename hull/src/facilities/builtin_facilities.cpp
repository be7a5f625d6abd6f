#include "builtin_facilities.h"

#include "hull/bridge.h"

namespace hull {
namespace {

// A facility whose commands this build does not serve: a call that the permission decision lets
// through is declined ("Command {} not found").
class UnservedFacility final : public Facility {
  public:
    explicit UnservedFacility(std::string name) : name_(std::move(name)) {}
    std::string_view name() const override { return name_; }
    CommandTable commands() const override { return {}; }

  private:
    std::string name_;
};

} // namespace

std::vector<std::unique_ptr<Facility>> builtin_facilities() {
    std::vector<std::unique_ptr<Facility>> list;
    list.push_back(path_facility());
    list.push_back(event_facility());
    list.push_back(window_facility());
    list.push_back(webview_facility());
    list.push_back(app_facility());
    list.push_back(resources_facility());
    list.push_back(image_facility());
    list.push_back(menu_facility());
    return list;
}

std::unique_ptr<Facility> channel_facility() {
    return std::make_unique<UnservedFacility>(std::string(channel_facility_name));
}

} // namespace hull
