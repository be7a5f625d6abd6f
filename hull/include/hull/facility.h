#pragma once

#include "hull/app_context.h"
#include "hull/command.h"
#include "hull/permission_gate.h"
#include "hull/result.h"
#include "hull/task_pool.h"
#include "hull/window_settings.h"

#include <string>
#include <string_view>
#include <vector>

namespace hull {

class EventHub;
class ResourceTable;
class WindowMenus;
namespace platform {
class ImageCodec;
class Menus;
class Windows;
class Desktop;
class Folders;
} // namespace platform

// What the platform lends a facility while it serves calls. The windows, the desktop, the menus
// and the event hub belong to the UI thread; the folders, the image codec and the resource table
// may be used on any thread.
class FacilityContext {
  public:
    virtual ~FacilityContext() = default;
    virtual TaskPool& async_pool() = 0;
    virtual TaskPool& blocking_pool() = 0;
    virtual const AppContext& app() const = 0;
    virtual const PermissionGate& permissions() const = 0;
    virtual platform::Windows& windows() = 0;
    virtual platform::Desktop& desktop() = 0;
    virtual const platform::Folders& folders() = 0;
    virtual const platform::ImageCodec& image_codec() = 0;
    virtual ResourceTable& resources() = 0;
    virtual platform::Menus& menus() = 0;
    virtual WindowMenus& window_menus() = 0;
    virtual EventHub& events() = 0;
    // Opens a window a page asked for, as the configured windows open: with every page script,
    // at its address among the application's pages or on the web. UI thread.
    virtual Status open_window(const WindowSettings& settings) = 0;
    // The address of one of the application's schemes that started it (`app.deepLinks`).
    virtual const std::optional<std::string>& start_url() const = 0;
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
