/*
 * Translates platform notifications into named events with JSON payloads and passes them to emit_.
 * These cover window size, position, focus, scale and theme, close requests, window destruction,
 * web view crashes, menu clicks, file drags and downloads. Most events target the window
 * concerned; destruction, crashes and application-level events go to every page. Window state from
 * windows_ and menus from menus_ decide which windows hear a theme change, when an exit is
 * requested and which menu item was clicked.
 */
#include "hull/platform_events.h"

#include "hull/menu.h"
#include "hull/platform/windows.h"

#include "../facilities/geometry_json.h"

namespace hull {
namespace {

std::string_view drag_event(FileDrag::Phase phase) {
    switch (phase) {
    case FileDrag::Phase::enter:
        return drag_enter_event;
    case FileDrag::Phase::over:
        return drag_over_event;
    case FileDrag::Phase::drop:
        return drag_drop_event;
    case FileDrag::Phase::leave:
        // Leave shares the fall-through return, which also catches any phase not listed.
        break;
    }
    return drag_leave_event;
}

std::string_view download_event(DownloadProgress::Stage stage) {
    switch (stage) {
    case DownloadProgress::Stage::started:
        return download_started_event;
    case DownloadProgress::Stage::progress:
        return download_progress_event;
    case DownloadProgress::Stage::finished:
        return download_finished_event;
    case DownloadProgress::Stage::failed:
        // Failed shares the fall-through return, which also catches any stage not listed.
        break;
    }
    return download_failed_event;
}

nlohmann::json optional_json(const auto& value) {
    // An empty optional becomes JSON null.
    return value ? nlohmann::json(*value) : nlohmann::json();
}

} // namespace

void PlatformEvents::window_resized(std::string_view window, platform::Size inner) {
    emit_(window_resized_event, EventTarget::window(std::string(window)), to_json(inner));
}

void PlatformEvents::window_moved(std::string_view window, platform::Position outer) {
    emit_(window_moved_event, EventTarget::window(std::string(window)), to_json(outer));
}

void PlatformEvents::focus_changed(std::string_view window, bool focused) {
    emit_(focused ? window_focus_event : window_blur_event,
          EventTarget::window(std::string(window)), nullptr);
}

void PlatformEvents::scale_changed(std::string_view window, double scale_factor,
                                   platform::Size inner) {
    emit_(window_scale_factor_changed_event, EventTarget::window(std::string(window)),
          {{"scaleFactor", scale_factor}, {"size", to_json(inner)}});
}

void PlatformEvents::theme_changed(Theme desktop) {
    const char* theme = theme_name(desktop);
    for (const std::string& window : windows_.window_labels())
        if (auto state = windows_.window_state(window); state && !state->theme_fixed)
            emit_(window_theme_changed_event, EventTarget::window(window), theme);
    emit_(app_theme_changed_event, EventTarget::any(), theme);
}

void PlatformEvents::window_theme_set(std::string_view window) {
    if (auto state = windows_.window_state(window))
        emit_(window_theme_changed_event, EventTarget::window(std::string(window)),
              theme_name(state->theme));
}

void PlatformEvents::close_requested(std::string_view window) {
    emit_(window_close_requested_event, EventTarget::window(std::string(window)), nullptr);
    // When the last listed window asks to close, pages also hear an exit request.
    if (windows_.window_labels().size() == 1)
        emit_(app_exit_requested_event, EventTarget::any(), nullptr);
}

bool PlatformEvents::window_destroyed(std::string_view window) {
    // Every page hears of a closed window, so the window is named in the payload.
    emit_(window_destroyed_event, EventTarget::any(), {{"label", window}});
    menus_.forget_window(window);
    // Signals an exit only while the loop still runs and no window remains; exit_requested_ is
    // called only in that case, and its answer decides.
    return !loop_ended_ && windows_.window_labels().empty() && exit_requested_();
}

void PlatformEvents::webview_crashed(std::string_view webview, std::string_view reason) {
    emit_(webview_crashed_event, EventTarget::any(), {{"label", webview}, {"reason", reason}});
}

int PlatformEvents::quit_chosen() {
    loop_ended();
    return 0;
}

void PlatformEvents::menu_item_activated(std::string_view window, ResourceId id) {
    // Menus shown in the window are searched first; the loop below ends as soon as an item is
    // found.
    std::shared_ptr<MenuNode> item = menus_.shown_item(window, id);
    // Otherwise a context menu's item, which a page of the window still has.
    for (const auto& webview : windows_.webviews()) {
        if (item)
            break;
        if (webview.window_label == window)
            if (auto found = resources_.get<MenuNode>(webview.label, id))
                item = std::move(*found);
    }
    // A check item toggles here, before the event, so the page hears of the click after the new
    // state has been applied.
    if (item && item->kind == MenuNode::Kind::check) {
        item->checked = !item->checked;
        menus_.refresh(*item);
    }
    emit_(menu_item_activated_event, EventTarget::window(std::string(window)), {{"id", id}});
}

void PlatformEvents::file_drag(std::string_view window, const FileDrag& drag) {
    nlohmann::json payload;
    // Leave carries no position; enter and drop also carry the paths, while over carries only the
    // position.
    if (drag.phase != FileDrag::Phase::leave)
        payload["position"] = to_json(drag.position);
    if (drag.phase == FileDrag::Phase::enter || drag.phase == FileDrag::Phase::drop)
        payload["paths"] = drag.paths;
    emit_(drag_event(drag.phase), EventTarget::window(std::string(window)), payload);
}

void PlatformEvents::download_changed(std::optional<std::string_view> webview,
                                      const DownloadProgress& state) {
    nlohmann::json payload{{"name", state.name}, {"path", optional_json(state.path)}};
    // Progress gives name, path, received and size; started and finished give name, path and size;
    // failed gives name, path and error.
    switch (state.stage) {
    case DownloadProgress::Stage::progress:
        payload["received"] = state.received;
        [[fallthrough]];
    case DownloadProgress::Stage::started:
    case DownloadProgress::Stage::finished:
        payload["size"] = optional_json(state.size);
        break;
    case DownloadProgress::Stage::failed:
        payload["error"] = state.error;
        break;
    }
    // With no web view, every page hears the download event.
    emit_(download_event(state.stage),
          webview ? EventTarget::webview(std::string(*webview)) : EventTarget::any(), payload);
}

} // namespace hull
