/*
 * Answers application information commands by name, resolving the request's reply from the
 * AppContext. handle resolves the reply and returns true for a known name; for any other name it
 * returns false and leaves the reply unresolved.
 */
#include "hull/package_type.h"
#include "hull/version.h"

#include "builtin_facilities.h"

namespace hull {
namespace {

// Application information: name, version and identifier of the program, the platform's own
// version and the installation package type.
class AppFacility final : public Facility {
  public:
    std::string_view name() const override { return "app"; }

    bool handle(std::string_view command, InvokeRequest&& request,
                FacilityContext& context) override {
        const AppContext& app = context.app();
        if (command == "name")
            request.reply.resolve(app.package.name);
        else if (command == "version")
            request.reply.resolve(app.package.version.to_string());
        else if (command == "identifier")
            request.reply.resolve(app.config.identifier);
        else if (command == "hull_version")
            request.reply.resolve(std::string(hull_version));
        else if (command == "bundle_type")
            request.reply.resolve(std::string(package_type()));
        else if (command == "supports_multiple_windows")
            request.reply.resolve(true);
        else
            return false;
        // True tells the caller that the reply has been resolved.
        return true;
    }
};

} // namespace

std::unique_ptr<Facility> app_facility() {
    return std::make_unique<AppFacility>();
}

} // namespace hull
