// Prints the commands as the program holds them (the tray's too, which an application with a
// tray icon serves), for the page API's agreement test: what each
// facility's table serves, what the permission catalogue names and what the grants allow, as
// {"served"|"catalogued"|"granted"|"unsupported": {facility: [command, ...]}}, where the
// unsupported ones are those served with the fixed answer that this system has no such thing.
#include "generated_context.h"

#include "opener/facility.h"

#include "facilities/builtin_facilities.h"
#include "facilities/unsupported_commands.h"
#include "hull/os.h"
#include "facilities/opt_in_facilities.h"

#include <nlohmann/json.hpp>

#include <iostream>
#include <set>

// The tray facility's table, which needs no tray to be listed.
class NoTray final : public hull::platform::TrayIcons {
  public:
    hull::Result<std::unique_ptr<hull::platform::TrayIcon>>
    add(std::string_view, const hull::platform::TrayLook&,
        hull::platform::TrayIconOwner&) override {
        return hull::Error{"no tray"};
    }
};

int main() {
    using Commands = std::map<std::string, std::set<std::string>>;
    const hull::AppContext context = solvane::generated::context();

    Commands served, unsupported;
    std::vector<std::unique_ptr<hull::Facility>> facilities = hull::builtin_facilities();
    facilities.push_back(hull::channel_facility());
    facilities.push_back(opener::facility());
    NoTray no_tray;
    facilities.push_back(hull::tray_facility(no_tray, {}, nullptr, {}));
    // Every facility an application may turn on, served as any application that did would.
    std::map<std::string, nlohmann::json> all_on;
    for (std::string_view name : hull::opt_in_facility_names())
        all_on.emplace(name, nlohmann::json::object());
    // Their commands are listed, never run: no dialog is ever asked for, no clipboard read.
    class NoDialogs final : public hull::platform::Dialogs {
        void choose_files(std::string_view, const hull::platform::FileDialogRequest&,
                          FilesDone) override {}
        void show_message(std::string_view, const hull::platform::MessageRequest&,
                          MessageDone) override {}
    } no_dialogs;
    class NoClipboard final : public hull::platform::Clipboard {
        hull::Result<std::optional<std::string>> read_text() override {
            return std::optional<std::string>();
        }
        hull::Status write_text(std::string_view) override { return hull::success(); }
    } no_clipboard;
    for (auto& facility : hull::opt_in_facilities(all_on, {no_dialogs, no_clipboard, nullptr}))
        facilities.push_back(std::move(facility));
    for (const auto& facility : facilities) {
        auto& names = served[std::string(facility->name())];
        for (const auto& entry : facility->commands())
            names.insert(std::string(entry.name));
        for (std::string_view name : hull::unsupported_commands(facility->name(), hull::os_name()))
            unsupported[std::string(facility->name())].insert(std::string(name));
    }

    Commands catalogued;
    for (const auto& [facility, manifest] : context.authority.catalogue)
        for (const auto& [id, permission] : manifest.permissions)
            for (const auto& command : permission.allowed_commands)
                catalogued[facility.starts_with("core:") ? facility.substr(5) : facility].insert(
                    command);

    // Granted keys are "plugin:<facility>|<command>".
    Commands granted;
    for (const auto& [key, grants] : context.authority.allowed) {
        auto bar = key.find('|');
        granted[key.substr(7, bar - 7)].insert(key.substr(bar + 1));
    }

    std::cout << nlohmann::json{{"served", served},
                                {"catalogued", catalogued},
                                {"granted", granted},
                                {"unsupported", unsupported}}
                     .dump(1)
              << "\n";
}
