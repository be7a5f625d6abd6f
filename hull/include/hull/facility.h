#pragma once

#include "hull/app_context.h"
#include "hull/invoke.h"
#include "hull/permission_gate.h"
#include "hull/result.h"
#include "hull/task_pool.h"

#include <string>
#include <string_view>
#include <vector>

namespace hull {

// What the platform lends a facility while it serves calls.
class FacilityContext {
  public:
    virtual ~FacilityContext() = default;
    virtual TaskPool& async_pool() = 0;
    virtual TaskPool& blocking_pool() = 0;
    virtual const AppContext& app() const = 0;
    virtual const PermissionGate& permissions() const = 0;
};

// A named group of page-callable commands ("plugin:<name>|<command>").
class Facility {
  public:
    virtual ~Facility() = default;
    virtual std::string_view name() const = 0;

    // Scripts every page receives at document start, before its own scripts.
    virtual std::vector<std::string> page_scripts() const { return {}; }

    // Runs once at build, with the facility's own section of the per-facility settings.
    virtual Status init(const nlohmann::json& settings) {
        (void)settings;
        return success();
    }

    // True when the facility claimed the call; false leaves `request` untouched.
    virtual bool handle(std::string_view command, InvokeRequest&& request,
                        FacilityContext& context) = 0;
};

} // namespace hull
