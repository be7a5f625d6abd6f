// The permission catalogue, the facilities' command tables and the page API name the same
// commands.
#include "generated_context.h"

#include "opener/facility.h"

#include "facilities/builtin_facilities.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>

namespace {

using Commands = std::map<std::string, std::set<std::string>>; // facility -> command names

// Granted today without a facility that serves them: the tray has none at all.
const std::set<std::string> unserved = {"tray"};

// Builds facility -> commands from the keys of the generated authority's allowed map. Each key
// skips a seven-character prefix, and the facility runs from there to the first '|', with the
// command after it. For example "plugin:window|inner_size" gives window -> inner_size.
Commands granted() {
    Commands out;
    for (const auto& [key, grants] : solvane::generated::context().authority.allowed) {
        auto bar = key.find('|');
        out[key.substr(7, bar - 7)].insert(key.substr(bar + 1));
    }
    return out;
}

// Gathers every command that any permission of each catalogued manifest allows. A leading "core:"
// is dropped from the facility, so "core:window" and "window" fall under one key.
Commands catalogued() {
    Commands out;
    for (const auto& [facility, manifest] : solvane::generated::context().authority.catalogue)
        for (const auto& [id, permission] : manifest.permissions)
            for (const auto& command : permission.allowed_commands)
                out[facility.starts_with("core:") ? facility.substr(5) : facility].insert(command);
    return out;
}

// Takes the command tables of the built-in facilities plus the opener's, keyed by facility name. A
// facility that serves no commands still gets an empty entry.
Commands served() {
    std::vector<std::unique_ptr<hull::Facility>> facilities = hull::builtin_facilities();
    facilities.push_back(opener::facility());
    Commands out;
    for (const auto& facility : facilities) {
        auto& names = out[std::string(facility->name())];
        for (const auto& entry : facility->commands())
            names.insert(std::string(entry.name));
    }
    return out;
}

std::string read(const char* path) {
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// The page API's `commands` table (`facility: { pageName: 'command', ... }`), and the keys
// that the other page scripts call.
Commands page_api() {
    // The table runs from "const commands = {" to the first following line that is just "  };".
    // facility_block matches each `name: { ... }` that holds no nested brace, and command takes
    // the quoted value of each `key: 'value'` inside it. So `window: { innerSize: 'inner_size' }`
    // gives window -> inner_size.
    std::string script = read(HULL_GLOBAL_INTERFACE_SCRIPT);
    auto start = script.find("const commands = {");
    auto end = script.find("\n  };", start);
    std::string table = script.substr(start, end - start);
    Commands out;
    std::regex facility_block(R"((\w+): \{([^}]*)\})");
    std::regex command(R"(\w+: '(\w+)')");
    for (std::sregex_iterator it(table.begin(), table.end(), facility_block), done; it != done;
         ++it) {
        std::string body = (*it)[2];
        for (std::sregex_iterator c(body.begin(), body.end(), command); c != done; ++c)
            out[(*it)[1]].insert((*c)[1]);
    }
    // The event system and the opener name their commands in full.
    std::regex full_key(R"('plugin:(\w+)\|(\w+)')");
    // These two scripts are searched for quoted full keys instead, so 'plugin:x|y' adds x -> y.
    for (const char* path : {HULL_EVENT_SCRIPT, OPENER_GLOBAL_SCRIPT}) {
        std::string text = read(path);
        for (std::sregex_iterator c(text.begin(), text.end(), full_key), done; c != done; ++c)
            out[(*c)[1]].insert((*c)[2]);
    }
    return out;
}

// A facility listed in unserved must serve nothing. Every other granted command must be both in
// its facility's table and called by the page API. operator[] adds an empty set for a facility
// that is missing, so such a facility fails once per command rather than throwing.
TEST(CommandAgreement, EveryGrantedCommandIsServedAndCalledByThePageApi) {
    Commands tables = served();
    Commands api = page_api();
    for (const auto& [facility, commands] : granted()) {
        if (unserved.contains(facility)) {
            EXPECT_TRUE(tables[facility].empty()) << facility << " serves commands now";
            continue;
        }
        for (const auto& command : commands) {
            EXPECT_TRUE(tables[facility].contains(command)) << facility << "|" << command;
            EXPECT_TRUE(api[facility].contains(command)) << facility << "|" << command;
        }
    }
    // Calls served() again because tables[facility] above may have added an empty tray entry to
    // tables.
    EXPECT_FALSE(served().contains("tray"));
}

// This is the reverse check: anything a table or the page API names must appear in the catalogue
// under the same facility.
TEST(CommandAgreement, TablesAndThePageApiNameOnlyCataloguedCommands) {
    Commands catalogue = catalogued();
    for (const Commands& named : {served(), page_api()})
        for (const auto& [facility, commands] : named)
            for (const auto& command : commands)
                EXPECT_TRUE(catalogue[facility].contains(command)) << facility << "|" << command;
}

} // namespace
