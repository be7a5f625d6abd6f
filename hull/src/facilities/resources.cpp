#include "hull/args.h"
#include "hull/resource_table.h"

#include "builtin_facilities.h"

namespace hull {
namespace {

struct CloseArgs {
    ResourceId id = 0;
};

Result<CloseArgs> read_close(const Payload& payload, std::string_view command) {
    HULL_TRY(id, args::resource_id(payload, {command, "rid"}));
    return CloseArgs{*id};
}

Answer close(const CloseArgs& args, Call& call) {
    HULL_TRY(closed, call.platform.resources().close(call.page.webview, args.id));
    return nlohmann::json(nullptr);
}

// Frees any resource of the calling page's web view. On the UI thread, where menus live.
class ResourcesFacility final : public Facility {
  public:
    std::string_view name() const override { return "resources"; }

    CommandTable commands() const override {
        return {command("close", RunsOn::ui, read_close, close)};
    }
};

} // namespace

std::unique_ptr<Facility> resources_facility() {
    return std::make_unique<ResourcesFacility>();
}

} // namespace hull
