#pragma once

#include "hull/app_context.h"
#include "hull/command.h"
#include "hull/permission_gate.h"
#include "hull/result.h"
#include "hull/task_pool.h"

#include <string>
#include <string_view>
#include <vector>

namespace hull {

class EventHub;
namespace platform {
class Windows;
class Desktop;
} // namespace platform

// What the platform lends a facility while it serves calls. The windows, the desktop and the
// event hub belong to the UI thread.
class FacilityContext {
  public:
    virtual ~FacilityContext() = default;
    virtual TaskPool& async_pool() = 0;
    virtual TaskPool& blocking_pool() = 0;
    virtual const AppContext& app() const = 0;
    virtual const PermissionGate& permissions() const = 0;
    virtual platform::Windows& windows() = 0;
    virtual platform::Desktop& desktop() = 0;
    virtual EventHub& events() = 0;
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

    // Read once, when the application is built.
    virtual CommandTable commands() const = 0;
};

} // namespace hull
