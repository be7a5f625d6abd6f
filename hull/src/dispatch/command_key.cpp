/*
 * Splits a command key into facility and command views over the caller's text, and builds the
 * facility form from its two parts.
 */
#include "command_key.h"

namespace hull {
namespace {

constexpr std::string_view facility_prefix = "plugin:";

} // namespace

CommandKey CommandKey::parse(std::string_view key) {
    if (!key.starts_with(facility_prefix))
        return {Kind::application, {}, key, key};
    std::string_view rest = key.substr(facility_prefix.size());
    std::string_view facility = rest.substr(0, rest.find('|'));
    // With no "|" the facility is all the rest and the command is empty: "plugin:fs" gives "fs"
    // and "". "plugin:fs|read|x" gives "fs" and "read".
    std::string_view command =
        facility.size() < rest.size() ? rest.substr(facility.size() + 1) : std::string_view{};
    return {Kind::facility, facility, command.substr(0, command.find('|')), key};
}

std::string facility_command_key(std::string_view facility, std::string_view command) {
    std::string key(facility_prefix);
    key.append(facility).append("|").append(command);
    return key;
}

} // namespace hull
