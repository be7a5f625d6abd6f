#include "unsupported_commands.h"

#include "hull/os.h"

#include <algorithm>

namespace hull {
namespace {

struct Unsupported {
    std::string_view facility, command;
    bool on_linux, on_windows;
};

// Kept in step with the list in docs/page-api.md.
constexpr Unsupported unsupported[] = {
    // Another system's, on both.
    {"window", "set_badge_count", true, true},
    {"window", "set_badge_label", true, true},
    {"window", "set_title_bar_style", true, true},
    {"window", "set_simple_fullscreen", true, true},
    {"app", "app_hide", true, true},
    {"app", "app_show", true, true},
    {"app", "set_dock_visibility", true, true},
    {"app", "fetch_data_store_identifiers", true, true},
    {"app", "remove_data_store", true, true},
    // A taskbar button's overlay and progress, backdrop materials, a window shadow of
    // one's own and capture protection: the Windows taskbar's and compositor's; GTK has none.
    {"window", "set_overlay_icon", true, false},
    {"window", "set_progress_bar", true, false},
    {"window", "set_effects", true, false},
    {"window", "set_shadow", true, false},
    {"window", "set_content_protected", true, false},
    // Windows has no public interface to a window on every virtual desktop.
    {"window", "set_visible_on_all_workspaces", false, true},
};

} // namespace

std::vector<std::string_view> unsupported_commands(std::string_view facility, std::string_view os) {
    std::vector<std::string_view> names;
    for (const Unsupported& entry : unsupported)
        if (entry.facility == facility && (os == "linux" ? entry.on_linux : entry.on_windows))
            names.push_back(entry.command);
    return names;
}

Error unsupported_error(std::string_view command, std::string_view os) {
    return Error{"Command " + std::string(command) + " is not supported on " + std::string(os)};
}

CommandTable with_unsupported(std::string_view facility, CommandTable table) {
    for (std::string_view name : unsupported_commands(facility, os_name())) {
        CommandEntry refusing{name, RunsOn::ui, [name](const Payload&, Call&&) {
                                  return Result<CommandEntry::Work>(
                                      unsupported_error(name, os_name()));
                              }};
        auto found = std::find_if(table.begin(), table.end(),
                                  [&](const CommandEntry& entry) { return entry.name == name; });
        if (found == table.end())
            table.push_back(std::move(refusing));
        else
            *found = std::move(refusing);
    }
    return table;
}

} // namespace hull
