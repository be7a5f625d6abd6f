/*
 * Test doubles for facilities. FakePlatform implements the window, desktop, folder, menu and page
 * interfaces over public data. Queries answer from fields a test fills in, while calls that change
 * something are recorded rather than acted on. GeneratedFacilityContext hands facilities that
 * fake, together with a permission gate, event hub, resource table, menus and task pools, all
 * built from the generated context.
 */
#pragma once

#include "generated_context.h"

#include "hull/event_hub.h"
#include "hull/facility.h"
#include "hull/platform/desktop.h"
#include "hull/platform/folders.h"
#include "hull/menu.h"
#include "hull/platform/image_codec.h"
#include "hull/platform/menus.h"
#include "hull/resource_table.h"
#include "hull/platform/pages.h"
#include "hull/platform/windows.h"

#include <map>
#include <utility>
#include <vector>

// The operating system as the platform's facilities see it, held in plain data: windows with
// a state each, monitors, a pointer, folders, and the pages that received native messages.
class FakePlatform : public hull::platform::Windows,
                     public hull::platform::Desktop,
                     public hull::platform::Folders,
                     public hull::platform::Menus,
                     public hull::platform::Pages {
  public:
    // Windows are kept as label and state pairs in insertion order; window_state returns the first
    // entry whose label matches.
    std::vector<std::pair<std::string, hull::platform::WindowState>> windows;
    std::vector<hull::platform::Monitor> screens;
    // Returned as is by primary_monitor, with empty meaning no primary monitor.
    std::optional<std::size_t> primary;
    hull::platform::Position pointer;
    hull::Theme desktop_theme = hull::Theme::light;
    std::vector<std::string> toggled;
    std::vector<std::string> brought_forward;
    std::vector<std::pair<hull::PageRef, nlohmann::json>> delivered;
    std::map<hull::platform::Folder, std::string> folders;
    // Holds the last menu passed for each window, an empty optional included, while
    // menu_bar_updates counts every call.
    std::map<std::string, std::optional<hull::platform::MenuView>> menu_bars; // by window
    std::size_t menu_bar_updates = 0;
    struct Popup {
        std::string window;
        hull::platform::MenuView menu;
        std::optional<hull::platform::Position> at;
    };
    std::vector<Popup> popups;

    std::vector<std::string> window_labels() const override {
        std::vector<std::string> labels;
        for (const auto& [label, state] : windows)
            labels.push_back(label);
        return labels;
    }
    std::optional<hull::platform::WindowState> window_state(std::string_view label) const override {
        for (const auto& [name, state] : windows)
            if (name == label)
                return state;
        return std::nullopt;
    }
    void toggle_maximize(std::string_view label) override { toggled.emplace_back(label); }
    std::vector<std::pair<std::string, hull::platform::WindowChange>> window_changes;
    std::vector<std::pair<std::string, hull::platform::WebviewChange>> webview_changes;
    std::optional<int> ended_with;
    // Refuses a label that has no window state and otherwise records the change, so a test must
    // add a window before changing it.
    hull::Status change_window(std::string_view label,
                               const hull::platform::WindowChange& change) override {
        if (!window_state(label))
            return hull::Error{"window `" + std::string(label) + "` not found"};
        window_changes.emplace_back(label, change);
        return hull::success();
    }
    // Web views share the window labels here, so the same lookup decides whether the web view
    // exists.
    hull::Status change_webview(std::string_view label,
                                const hull::platform::WebviewChange& change) override {
        if (!window_state(label))
            return hull::Error{"web view `" + std::string(label) + "` not found"};
        webview_changes.emplace_back(label, change);
        return hull::success();
    }
    void end_loop(int code) override { ended_with = code; }
    void bring_forward(std::string_view label) override { brought_forward.emplace_back(label); }
    // Each window is reported as one web view, with its label used for both fields.
    std::vector<hull::platform::WebviewInfo> webviews() const override {
        std::vector<hull::platform::WebviewInfo> list;
        for (const auto& [label, state] : windows)
            list.push_back({label, label});
        return list;
    }
    // The web view fills the window's inner area from the origin; an unknown label has no bounds.
    std::optional<hull::platform::Rect> webview_bounds(std::string_view label) const override {
        auto state = window_state(label);
        if (!state)
            return std::nullopt;
        return hull::platform::Rect{{0, 0}, state->inner.size};
    }
    // Always refuses, so facilities only meet the error path for developer tools.
    hull::Status toggle_devtools(std::string_view label) override {
        return hull::Error{"developer tools are not enabled for the web view `" +
                           std::string(label) + "`"};
    }
    std::vector<hull::platform::Monitor> monitors() const override { return screens; }
    std::optional<std::size_t> primary_monitor() const override { return primary; }
    hull::platform::Position cursor_position() const override { return pointer; }
    hull::Theme theme() const override { return desktop_theme; }
    // Only folders a test put in the map are known; any other comes back empty.
    std::optional<std::string> folder(hull::platform::Folder which) const override {
        auto found = folders.find(which);
        return found == folders.end() ? std::nullopt : std::optional<std::string>(found->second);
    }
    hull::Status show_window_menu(std::string_view window,
                                  const std::optional<hull::platform::MenuView>& menu) override {
        menu_bars.insert_or_assign(std::string(window), menu);
        ++menu_bar_updates;
        return hull::success();
    }
    hull::Status popup_menu(std::string_view window, const hull::platform::MenuView& menu,
                            std::optional<hull::platform::Position> at) override {
        popups.push_back({std::string(window), menu, at});
        return hull::success();
    }
    // Parses each delivery as JSON, so a non-JSON text throws inside the test.
    void deliver(const hull::PageRef& page, std::string json) override {
        delivered.emplace_back(page, nlohmann::json::parse(json));
    }
};

// What the platform lends facilities, built from the generated context: its permission data,
// task pools of the platform's kind, and a fake operating system.
class GeneratedFacilityContext : public hull::FacilityContext {
  public:
    hull::TaskPool& async_pool() override { return async_; }
    hull::TaskPool& blocking_pool() override { return blocking_; }
    const hull::AppContext& app() const override { return context_; }
    const hull::PermissionGate& permissions() const override { return gate_; }
    hull::platform::Windows& windows() override { return platform_; }
    // Opening a window only records its settings; no state is added to the fake's windows, so
    // later window queries do not find it.
    hull::Status open_window(const hull::WindowSettings& settings) override {
        opened.push_back(settings);
        return hull::success();
    }
    std::vector<hull::WindowSettings> opened;
    hull::platform::Desktop& desktop() override { return platform_; }
    const hull::platform::Folders& folders() override { return platform_; }
    // Uses the real system image codec rather than a fake one.
    const hull::platform::ImageCodec& image_codec() override {
        return hull::platform::system_image_codec();
    }
    hull::ResourceTable& resources() override { return resources_; }
    hull::platform::Menus& menus() override { return platform_; }
    hull::WindowMenus& window_menus() override { return window_menus_; }
    hull::EventHub& events() override { return events_; }
    // start_url_ stays empty unless a derived test sets it, as the member is protected.
    const std::optional<std::string>& start_url() const override { return start_url_; }

  protected:
    std::optional<std::string> start_url_;
    // context_ is declared before gate_, which reads its authority, and platform_ before events_
    // and window_menus_, which take it by reference. Members are built in declaration order, so
    // reordering them would hand over objects not yet built.
    hull::AppContext context_ = solvane::generated::context();
    hull::PermissionGate gate_{context_.authority};
    FakePlatform platform_;
    hull::EventHub events_{platform_};
    hull::ResourceTable resources_;
    hull::WindowMenus window_menus_{platform_};
    hull::TaskPool async_{"test-async", 2};
    hull::TaskPool blocking_{"test-blocking", 2};
};
