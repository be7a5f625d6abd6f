#include "opener/facility.h"

#include "opener/scripts.h"

namespace opener {
namespace {

class OpenerFacility final : public hull::Facility {
  public:
    std::string_view name() const override { return "opener"; }

    std::vector<std::string> page_scripts() const override {
        return {std::string(scripts::link_click)};
    }

    bool handle(std::string_view, hull::InvokeRequest&&, hull::FacilityContext&) override {
        return false;
    }
};

} // namespace

std::unique_ptr<hull::Facility> facility() { return std::make_unique<OpenerFacility>(); }

} // namespace opener
