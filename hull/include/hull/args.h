#pragma once

#include "hull/invoke.h"
#include "hull/result.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The argument decoder shared by every command: each function reads one named argument from
// a call's payload and, on failure, gives the complete text that the page receives.
namespace hull::args {

// How an error names a value of the wrong type ("integer `42`", "sequence", ...).
std::string describe(const nlohmann::json& value);

struct Key {
    std::string_view command;
    std::string_view key;
};

// A required string, read in place. `expected` names the wanted type ("a string").
Result<std::string_view> string(const Payload& payload, Key key, std::string_view expected);

// An optional string: a missing member and null both give none.
Result<std::optional<std::string>> optional_string(const Payload& payload, Key key,
                                                   std::string_view expected);

// A required array of strings.
Result<std::vector<std::string>> string_list(const Payload& payload, Key key,
                                             std::string_view expected,
                                             std::string_view expected_element);

} // namespace hull::args
